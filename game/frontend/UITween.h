#pragma once

#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/Easing.h"

namespace Kovrail::UI {

enum class TweenType { Fade = 0, Color = 1, FillAmount = 2 };

// A one-shot fade of a widget group or fill of an image, from FromPosition.x to ToPosition.x.
class UITween : public engine::Behaviour {
  KOVRAIL_TYPE(UITween)

  engine::Ref<engine::GameObject> TargetObject;  // own object when unset
  UI::TweenType TweenType = UI::TweenType::Fade;
  engine::Ease EaseType = engine::Ease::OutQuad;
  float Duration = 0.3f;
  float Delay = 0.0f;
  glm::vec3 FromPosition{0.0f};
  glm::vec3 ToPosition{1.0f};
  bool RunOnEnable = false;

  void Awake() override;
  void OnEnable() override;
  void Run();

 private:
  void RunFade(engine::GameObject& target);
  void RunFill(engine::GameObject& target);
};

}  // namespace Kovrail::UI
