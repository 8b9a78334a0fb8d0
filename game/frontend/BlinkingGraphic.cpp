/*
 * Flashes a graphic by running one sequence of colour tweens that alternate between BlinkColor and
 * the colour the graphic had when StartBlink was called. Awake must have found a Graphic on the
 * same object first; otherwise StartBlink does nothing.
 */
#include "game/frontend/BlinkingGraphic.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::BlinkingGraphic, "Kovrail.UI.BlinkingGraphic", void)

namespace Kovrail::UI {

void BlinkingGraphic::Reflect(engine::TypeBuilder<BlinkingGraphic>& type) {
  type.Field("BlinkColor", &BlinkingGraphic::BlinkColor)
      .Field("BlinkTime", &BlinkingGraphic::BlinkTime)
      .Field("BlinkCount", &BlinkingGraphic::BlinkCount);
}

void BlinkingGraphic::Awake() { TargetGraphic = GetGameObject().GetComponent<engine::Graphic>(); }

void BlinkingGraphic::StartBlink() {
  engine::Ref<engine::Graphic> graphic = TargetGraphic;
  // The count check also keeps zero out of the division below.
  if (!graphic || BlinkCount <= 0) return;
  const engine::Color original = graphic->GetColor();
  const float each = BlinkTime * 0.5f / static_cast<float>(BlinkCount);
  auto& tweens = GetWorld().GetService<engine::TweenManager>();
  auto colourTo = [&tweens, graphic, each](engine::Color target) {
    return tweens.To<engine::Vector4>(
        [graphic] { return graphic ? graphic->GetColor() : engine::Color(1.0f); },
        [graphic](engine::Vector4 c) {
          if (graphic) graphic->SetColor(c);
        },
        target, each);
  };
  engine::Sequence sequence = tweens.CreateSequence();
  // Each pass adds two tweens, there and back, so 8 gives four flashes; an odd count rounds up, 7
  // also giving four, and the last tween always leads back to the original colour.
  for (int i = 0; i < BlinkCount; i += 2)
    sequence.Append(colourTo(BlinkColor)).Append(colourTo(original));
  sequence.SetLink(AliveToken());
}

}  // namespace Kovrail::UI
