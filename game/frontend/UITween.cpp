/*
 * Plays a single eased change of one number, either a canvas group's alpha or an image's fill
 * amount. Awake settles the target, OnEnable starts the run when asked to, and Run picks the
 * variant by tween type. Both variants write the starting value at once and then hand a getter, a
 * setter and the end value to the world's tween manager, linked to this component's alive token.
 */
#include "game/frontend/UITween.h"

#include <stdexcept>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::UITween, "Kovrail.UI.UITween", void)

namespace Kovrail::UI {

void UITween::Reflect(engine::TypeBuilder<UITween>& type) {
  type.Field("TargetObject", &UITween::TargetObject)
      .Field("TweenType", &UITween::TweenType)
      .Field("EaseType", &UITween::EaseType)
      .Field("Duration", &UITween::Duration)
      .Field("Delay", &UITween::Delay)
      .Field("FromPosition", &UITween::FromPosition)
      .Field("ToPosition", &UITween::ToPosition)
      .Field("RunOnEnable", &UITween::RunOnEnable);
}

void UITween::Awake() {
  if (!TargetObject) TargetObject = &GetGameObject();
}

void UITween::OnEnable() {
  if (RunOnEnable) Run();
}

void UITween::Run() {
  engine::GameObject* target = TargetObject.Get();
  if (!target) return;
  switch (TweenType) {
    case UI::TweenType::Fade:
      return RunFade(*target);
    case UI::TweenType::FillAmount:
      return RunFill(*target);
    case UI::TweenType::Color:
      return;  // authored scenes use it as a placeholder; it has no target colour
  }
  // Reached only by a value outside the three enumerators, since each case above returns.
  throw std::out_of_range("UITween: unknown tween type");
}

void UITween::RunFade(engine::GameObject& target) {
  auto* group = target.GetComponent<engine::CanvasGroup>();
  if (!group) group = target.AddComponent<engine::CanvasGroup>();
  // Written before the delay begins: with a Delay of 0.5 the group already sits at FromPosition.x
  // for that half second. The defaults then run from 0 to 1 in 0.3 seconds.
  group->SetAlpha(FromPosition.x);
  engine::Ref<engine::CanvasGroup> ref(group);
  GetWorld()
      .GetService<engine::TweenManager>()
      .To<float>([ref] { return ref ? ref->GetAlpha() : 0.0f; },
                 [ref](float alpha) {
                   if (ref) ref->SetAlpha(alpha);
                 },
                 ToPosition.x, Duration)
      .SetEase(EaseType)
      .SetDelay(Delay)
      .SetLink(AliveToken());
}

void UITween::RunFill(engine::GameObject& target) {
  auto* image = target.GetComponent<engine::Image>();
  if (!image) {
    engine::Log::Error("Target Object has no Image component attached!");
    return;
  }
  image->SetFillAmount(FromPosition.x);
  // The image may belong to another object and disappear before this component does, so the tween
  // holds a Ref and tests it on each access.
  engine::Ref<engine::Image> ref(image);
  GetWorld()
      .GetService<engine::TweenManager>()
      .To<float>([ref] { return ref ? ref->GetFillAmount() : 0.0f; },
                 [ref](float fill) {
                   if (ref) ref->SetFillAmount(fill);
                 },
                 ToPosition.x, Duration)
      .SetEase(EaseType)
      .SetDelay(Delay)
      .SetLink(AliveToken());
}

}  // namespace Kovrail::UI
