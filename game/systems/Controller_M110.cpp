/*
 * Places the lever from the controller position by linear interpolation between two authored end
 * points, and leaves it alone when its cab is not active.
 */
#include "game/systems/Controller_M110.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/math/MathUtils.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Controller_M110, "Kovrail.Controller_M110",
                      Kovrail::Controller_Visual)

namespace Kovrail {

namespace {

constexpr float PositionSpan = 20.0f;  // -10 .. +10
constexpr float FirstPosition = -10.0f;

}  // namespace

void Controller_M110::Reflect(engine::TypeBuilder<Controller_M110>& type) {
  type.Field("_maxForwardDistance", &Controller_M110::_maxForwardDistance)
      .Field("_maxBackwardDistance", &Controller_M110::_maxBackwardDistance);
}

void Controller_M110::OnPositionChanged(int, int newPosition) {
  if (!InActiveCab()) return;
  engine::Transform* lever = _ControllerObject.Get();
  if (!lever) return;
  // Position 5 gives 15 / 20 = 0.75, three quarters of the way from the backward end to the
  // forward one; positions outside the span stop at an end.
  const float t =
      engine::MathUtils::Clamp01((static_cast<float>(newPosition) - FirstPosition) / PositionSpan);
  // Only X is replaced, so the lever keeps its authored Y and Z.
  glm::vec3 position = lever->GetLocalPosition();
  position.x = _maxBackwardDistance + t * (_maxForwardDistance - _maxBackwardDistance);
  lever->SetLocalPosition(position);
}

}  // namespace Kovrail
