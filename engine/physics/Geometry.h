#pragma once

#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>

#include "engine/physics/PhysicsTypes.h"

// Exact tests between collider shapes in world space. Touching counts as overlapping.
namespace engine::geometry {

Aabb Bounds(const ColliderShape& shape);

bool Overlaps(const ColliderShape& a, const ColliderShape& b);
bool OverlapsSphere(const ColliderShape& shape, const glm::vec3& center, float radius);

// Nearest point of a shape's surface or inside to `point` (the point itself when inside).
glm::vec3 ClosestPoint(const ColliderShape& shape, const glm::vec3& point);

// Where a ray first enters the shape, within maxDistance. `direction` must be of unit length.
// A ray that starts inside a shape does not hit it.
bool Raycast(const ColliderShape& shape, const glm::vec3& origin, const glm::vec3& direction,
             float maxDistance, float& distance, glm::vec3& normal);

// How far a capsule (segment start..end grown by radius) sinks into a shape, and the
// direction that pushes it out (away from the shape).
struct Penetration {
  float depth = 0.0f;  // metres; 0 or less when apart
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
};
Penetration CapsulePenetration(const glm::vec3& start, const glm::vec3& end, float radius,
                               const ColliderShape& shape);

// Parameter in [0, 1] of the point of segment a..b nearest to p.
float ClosestSegmentParameter(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p);
// Squared distance between segments p1..q1 and p2..q2; c1 and c2 receive the nearest points.
float SegmentSegmentDistanceSquared(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                                    const glm::vec3& q2, glm::vec3& c1, glm::vec3& c2);
// Squared distance between segment a..b and an oriented box; t receives the parameter of
// the segment point nearest to the box (inside it when they intersect).
float SegmentBoxDistanceSquared(const glm::vec3& a, const glm::vec3& b, const ColliderShape& box,
                                float& t);
// The same distance, for callers that do not need the parameter.
float SegmentBoxDistanceSquared(const glm::vec3& a, const glm::vec3& b, const ColliderShape& box);
bool BoxesOverlap(const ColliderShape& a, const ColliderShape& b);
// The same for callers that keep a box's axes (glm::mat3_cast of its rotation) with it.
Aabb BoxBounds(const ColliderShape& box, const glm::mat3& axes);
bool BoxesOverlap(const ColliderShape& a, const glm::mat3& axesA, const ColliderShape& b,
                  const glm::mat3& axesB);

}  // namespace engine::geometry
