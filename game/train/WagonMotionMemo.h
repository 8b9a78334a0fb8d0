#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace Kovrail {

class Route;
class RoutePoint;

// What a wagon's motion remembers between frames so that it need not work out again what
// it worked out on the last one: a step that changed nothing, the rotations last looked up,
// the point ahead as last read. Every answer is the one the full work would give, bit for
// bit; the wagon's motion reads the same with or without it.
class WagonMotionMemo {
 public:
  // What decides a step of the wagon: its place, the frame time, the speed, the bogies'
  // points and the route's version of their places.
  struct Step {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    float deltaTime = 0.0f;
    float speed = 0.0f;
    const RoutePoint* first = nullptr;
    const RoutePoint* second = nullptr;
    std::uint32_t moveCount = 0;
    float bogeyDistance = 0.0f;
    bool reversed = false;
    std::uint8_t trainId = 0;
    // At the top of its hierarchy: below a parent a set goes through the parent's inverse,
    // which need not give back the local values it had.
    bool topLevel = false;
  };
  // The point ahead of the leading bogie as last read.
  struct PointSeen {
    const RoutePoint* point = nullptr;
    std::uint32_t moveCount = 0;
    std::uint16_t id = 0;
    glm::vec3 position{0.0f};
  };

  // A new start (the wagon placed on the route): nothing remembered holds.
  void Forget();

  // The last step, made from `before`, left everything as it was (`unchangedAfter`), and went
  // in `direction`.
  void RememberStep(const Step& before, bool unchangedAfter, const glm::vec3& direction);
  // The last step changed nothing and `now` gives it exactly the same inputs, so it would
  // change nothing again: it can be left out, going in StillDirection.
  bool StandsAsBefore(const Step& now) const;
  const glm::vec3& StillDirection() const { return m_direction; }

  // The rotation looking along `axis` (world up kept): a wagon standing still asks the same.
  const glm::quat& LookAlong(const glm::vec3& axis);
  // The body's roll of `degrees` about its forward axis, which stays at zero while the train
  // stands.
  const glm::quat& Roll(float degrees);
  // `point`'s id and place, read again only when it is another point or the points moved.
  const PointSeen& See(const RoutePoint& point, const Route* route);

 private:
  bool m_still = false;
  Step m_step;
  glm::vec3 m_direction{0.0f};

  bool m_hasLook = false;
  glm::vec3 m_lookAxis{0.0f};
  glm::quat m_look{1.0f, 0.0f, 0.0f, 0.0f};

  bool m_hasRoll = false;
  float m_rollAngle = 0.0f;
  glm::quat m_roll{1.0f, 0.0f, 0.0f, 0.0f};

  PointSeen m_seen;
};

}  // namespace Kovrail
