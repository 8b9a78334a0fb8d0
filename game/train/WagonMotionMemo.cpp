/*
 * Holds one remembered answer each for the last step, the look rotation, the roll and the point
 * ahead. An answer is reused only while its inputs match those it was made from; otherwise it is
 * worked out again and replaced. StandsAsBefore can only say yes after RememberStep has recorded a
 * step that changed nothing, and Forget clears all four.
 */
#include "game/train/WagonMotionMemo.h"

#include "engine/math/MathUtils.h"
#include "engine/math/SameBits.h"
#include "game/route/Route.h"
#include "game/route/RoutePoint.h"

namespace Kovrail {

using engine::SameBits;

void WagonMotionMemo::Forget() {
  m_hasLook = false;
  m_hasRoll = false;
  m_still = false;
  // No real point has a null address, so the next See is bound to read afresh.
  m_seen.point = nullptr;
}

void WagonMotionMemo::RememberStep(const Step& before, bool unchangedAfter,
                                   const glm::vec3& direction) {
  m_still = unchangedAfter && before.topLevel;
  m_step = before;
  m_direction = direction;
}

// Position and rotation are compared too, so a wagon moved by other code since its last step gets
// a full one.
bool WagonMotionMemo::StandsAsBefore(const Step& now) const {
  return m_still && SameBits(m_step.deltaTime, now.deltaTime) &&
         SameBits(m_step.speed, now.speed) && m_step.first == now.first &&
         m_step.second == now.second && m_step.moveCount == now.moveCount &&
         SameBits(m_step.bogeyDistance, now.bogeyDistance) && m_step.reversed == now.reversed &&
         m_step.trainId == now.trainId && SameBits(m_step.position, now.position) &&
         SameBits(m_step.rotation, now.rotation) && now.topLevel;
}

// The reference is to the single stored rotation: a later call with another axis overwrites it, so
// copy it to keep it.
const glm::quat& WagonMotionMemo::LookAlong(const glm::vec3& axis) {
  if (!m_hasLook || !SameBits(axis, m_lookAxis)) {
    m_look = engine::MathUtils::LookRotation(axis, glm::vec3(0, 1, 0));
    m_lookAxis = axis;
    m_hasLook = true;
  }
  return m_look;
}

const glm::quat& WagonMotionMemo::Roll(float degrees) {
  if (!m_hasRoll || !SameBits(degrees, m_rollAngle)) {
    // MathUtils::AngleAxis about the unit z axis, which it would normalise to itself.
    m_roll = glm::angleAxis(degrees * engine::MathUtils::Deg2Rad, glm::vec3(0.0f, 0.0f, 1.0f));
    m_rollAngle = degrees;
    m_hasRoll = true;
  }
  return m_roll;
}

const WagonMotionMemo::PointSeen& WagonMotionMemo::See(const RoutePoint& point,
                                                       const Route* route) {
  // Without a route there is no move count to tell whether the point has moved, so it is read on
  // every call.
  if (&point != m_seen.point || !route || m_seen.moveCount != route->MoveCount()) {
    m_seen.point = &point;
    m_seen.moveCount = route ? route->MoveCount() : 0;
    m_seen.id = point.Id;
    m_seen.position = point.GetPosition();
  }
  return m_seen;
}

}  // namespace Kovrail
