#include "game/rules/Messager.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::Messager, "Kovrail.UI.Messager", void)

namespace Kovrail::UI {

void Messager::Reflect(engine::TypeBuilder<Messager>& type) {
  type.Field("MessagerText", &Messager::MessagerText)
      .Field("MessageShowTime", &Messager::MessageShowTime)
      .Field("OpenDuration", &Messager::OpenDuration);
}

void Messager::Start() {
  // The strip is a hint: hidden until a message comes, and never in the way of a touch.
  engine::CanvasGroup* group = GetGameObject().AddComponent<engine::CanvasGroup>();
  group->SetAlpha(0.0f);
  group->SetBlocksRaycasts(false);
  group->SetInteractable(false);
  Target = group;
  ShowNextMessage();
}

void Messager::AppendMessage(const std::string& message) {
  _messageQueue.push(message);
  ShowNextMessage();
}

void Messager::ShowNextMessage() {
  if (_messageQueue.empty() || _sequence.IsPlaying()) return;
  // A message appended before the strip has started waits for its fading group.
  engine::CanvasGroup* group = Target.Get();
  if (!group) return;

  if (MessagerText) MessagerText->SetText(_messageQueue.front());
  _messageQueue.pop();

  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  auto fade = [&tweens, group](float alpha, float seconds) {
    return tweens.To<float>([group] { return group->GetAlpha(); },
                            [group](float value) { group->SetAlpha(value); }, alpha, seconds);
  };
  _sequence = tweens.CreateSequence();
  _sequence.Append(fade(1.0f, OpenDuration))
      .AppendInterval(MessageShowTime)
      .Append(fade(0.0f, OpenDuration))
      .OnComplete([this] {
        // The finished sequence still counts as playing while it calls back.
        _sequence = engine::Sequence();
        ShowNextMessage();
      })
      .SetLink(AliveToken());
}

}  // namespace Kovrail::UI
