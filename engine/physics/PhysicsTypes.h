#pragma once

#include <cstdint>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

class Collider;

// Whether a query reports trigger volumes as well as solid colliders.
enum class QueryTriggers { Ignore = 0, Include = 1 };

// Where a CharacterController touched something during its last move.
enum class CollisionFlags : std::uint32_t { None = 0, Sides = 1, Above = 2, Below = 4 };

constexpr CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
  return static_cast<CollisionFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr CollisionFlags& operator|=(CollisionFlags& a, CollisionFlags b) { return a = a | b; }
constexpr bool HasFlag(CollisionFlags flags, CollisionFlags flag) {
  return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(flag)) != 0;
}

// Axis-aligned box in world space, for culling before the exact tests.
struct Aabb {
  glm::vec3 min{0.0f};
  glm::vec3 max{0.0f};

  bool Overlaps(const Aabb& other) const {
    return min.x <= other.max.x && max.x >= other.min.x && min.y <= other.max.y &&
           max.y >= other.min.y && min.z <= other.max.z && max.z >= other.min.z;
  }
  Aabb Expanded(float amount) const { return {min - glm::vec3(amount), max + glm::vec3(amount)}; }
};

// A collider's volume in world space. Spheres and capsules are a core (a point or a
// segment) grown by a radius; boxes are oriented boxes.
struct ColliderShape {
  enum class Kind { Sphere, Capsule, Box };

  Kind kind = Kind::Sphere;
  glm::vec3 center{0.0f};
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // box axes
  glm::vec3 halfExtents{0.0f};                 // box, metres
  glm::vec3 axis{0.0f, 1.0f, 0.0f};            // capsule: unit direction of the core segment
  float halfLength = 0.0f;                     // capsule: half the core segment, metres
  float radius = 0.0f;                         // sphere and capsule, metres

  static ColliderShape Sphere(const glm::vec3& center, float radius);
  static ColliderShape Capsule(const glm::vec3& center, const glm::vec3& axis, float halfLength,
                               float radius);
  static ColliderShape Box(const glm::vec3& center, const glm::quat& rotation,
                           const glm::vec3& halfExtents);

  // Ends of the core segment (both the centre for a sphere).
  glm::vec3 SegmentStart() const { return center - axis * halfLength; }
  glm::vec3 SegmentEnd() const { return center + axis * halfLength; }
};

inline ColliderShape ColliderShape::Sphere(const glm::vec3& center, float radius) {
  ColliderShape shape;
  shape.kind = Kind::Sphere;
  shape.center = center;
  shape.radius = radius;
  return shape;
}

inline ColliderShape ColliderShape::Capsule(const glm::vec3& center, const glm::vec3& axis,
                                            float halfLength, float radius) {
  ColliderShape shape;
  shape.kind = Kind::Capsule;
  shape.center = center;
  shape.axis = axis;
  shape.halfLength = halfLength;
  shape.radius = radius;
  return shape;
}

inline ColliderShape ColliderShape::Box(const glm::vec3& center, const glm::quat& rotation,
                                        const glm::vec3& halfExtents) {
  ColliderShape shape;
  shape.kind = Kind::Box;
  shape.center = center;
  shape.rotation = rotation;
  shape.halfExtents = halfExtents;
  return shape;
}

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;  // metres along the ray
};

}  // namespace engine
