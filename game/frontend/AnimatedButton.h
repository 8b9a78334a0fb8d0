#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/math/MathTypes.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/Image.h"

namespace Kovrail::UI {

// A menu button whose fill grows under the pointer and whose colour marks the selection.
// Its animations run on unscaled time, so they move while the game is paused.
class AnimatedButton : public engine::Behaviour,
                       public engine::IPointerEnterHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerClickHandler {
  KOVRAIL_TYPE(AnimatedButton)

  enum class AnimationType { Fill = 0, Fade = 1 };

  engine::Ref<engine::Image> FilImage;
  AnimationType _AnimationType = AnimationType::Fill;
  engine::Color NormalColor{1.0f};
  engine::Color SelectedColor{1.0f};
  float ColorTransitionSpeed = 0.2f;
  float NormallFillValue = 0.0f;
  float HoverFillValue = 1.0f;
  float TransitionSpeed = 0.2f;
  engine::Event<> OnClick;

  bool IsSelected() const { return _IsSelected; }
  void Select();
  void Deselect();

  void OnPointerEnter(engine::PointerEventData& eventData) override;
  void OnPointerExit(engine::PointerEventData& eventData) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

 private:
  void FillTransition(float value);
  void ColorTransition(const engine::Color& color);

  bool _IsSelected = false;
};

}  // namespace Kovrail::UI
