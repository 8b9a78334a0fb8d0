/*
 * Drives a button's fill from the pointer and its colour from the selection, both through tweens
 * on the same image. Pointer enter and exit start a fill tween only while the button is
 * unselected; after a click or Select they have no effect until Deselect. The tween callbacks hold
 * their own reference to the image and test it on each call, and the tweens are linked to the
 * component's alive token.
 */
#include "game/frontend/AnimatedButton.h"

#include <stdexcept>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::AnimatedButton, "Kovrail.UI.AnimatedButton", void)

namespace Kovrail::UI {

void AnimatedButton::Reflect(engine::TypeBuilder<AnimatedButton>& type) {
  type.Field("FilImage", &AnimatedButton::FilImage)
      .Field("_AnimationType", &AnimatedButton::_AnimationType)
      .Field("NormalColor", &AnimatedButton::NormalColor)
      .Field("SelectedColor", &AnimatedButton::SelectedColor)
      .Field("ColorTransitionSpeed", &AnimatedButton::ColorTransitionSpeed)
      .Field("NormallFillValue", &AnimatedButton::NormallFillValue)
      .Field("HoverFillValue", &AnimatedButton::HoverFillValue)
      .Field("TransitionSpeed", &AnimatedButton::TransitionSpeed);
}

void AnimatedButton::FillTransition(float value) {
  // While selected the hover no longer drives the fill, so a pointer leaving the button does not
  // empty it.
  if (_IsSelected) return;
  switch (_AnimationType) {
    case AnimationType::Fade:
      return;
    case AnimationType::Fill: {
      engine::Ref<engine::Image> image = FilImage;
      if (!image) return;
      GetWorld()
          .GetService<engine::TweenManager>()
          .To<float>([image] { return image ? image->GetFillAmount() : 0.0f; },
                     [image](float fill) {
                       if (image) image->SetFillAmount(fill);
                     },
                     value, TransitionSpeed)
          .SetUpdate(true)
          .SetLink(AliveToken());
      return;
    }
  }
  // Both cases return, so only a value outside the enum gets here.
  throw std::out_of_range("AnimatedButton: unknown animation type");
}

void AnimatedButton::ColorTransition(const engine::Color& color) {
  engine::Ref<engine::Image> image = FilImage;
  if (!image) return;
  GetWorld()
      .GetService<engine::TweenManager>()
      .To<engine::Vector4>([image] { return image ? image->GetColor() : engine::Color(1.0f); },
                           [image](engine::Vector4 c) {
                             if (image) image->SetColor(c);
                           },
                           color, ColorTransitionSpeed)
      .SetUpdate(true)
      .SetLink(AliveToken());
}

void AnimatedButton::OnPointerEnter(engine::PointerEventData&) { FillTransition(HoverFillValue); }

void AnimatedButton::OnPointerExit(engine::PointerEventData&) { FillTransition(NormallFillValue); }

void AnimatedButton::OnPointerClick(engine::PointerEventData&) {
  // Handlers already see the button selected.
  _IsSelected = true;
  OnClick.Raise();
  ColorTransition(SelectedColor);
}

void AnimatedButton::Select() {
  _IsSelected = true;
  // Set directly because FillTransition returns early once _IsSelected is true; this applies to
  // Fade buttons too.
  if (engine::Image* image = FilImage.Get()) image->SetFillAmount(HoverFillValue);
  ColorTransition(SelectedColor);
}

void AnimatedButton::Deselect() {
  // Cleared first, or FillTransition would return without moving the fill.
  _IsSelected = false;
  FillTransition(NormallFillValue);
  ColorTransition(NormalColor);
}

}  // namespace Kovrail::UI
