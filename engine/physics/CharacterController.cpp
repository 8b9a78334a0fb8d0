/*
 * Moves an upright capsule by a requested motion: it gathers the solid shapes near the path once,
 * advances in short steps and after each step pushes the capsule out of what it overlaps. Motion
 * and pushes add up in one offset, which makes the capsule slide along obstacles, and the
 * Transform is written once at the end. Contact flags from all steps are combined, returned and
 * kept.
 */
#include "engine/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/MathUtils.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/PhysicsWorld.h"

KOVRAIL_REGISTER_TYPE(engine::CharacterController, "Engine.CharacterController", engine::Collider)

namespace engine {

namespace {

// A move is cut into sub-moves of at most half the radius so that it cannot pass through
// thin walls; very long moves are capped (and may then tunnel).
constexpr int kMaxSubMoves = 256;
// Pushing out of one shape can press the capsule into another, as in a corner, so each step
// repeats until a pass pushes nothing or the passes run out.
constexpr int kResolvePasses = 4;
constexpr float kMinimumDepth = 1e-5f;    // metres of overlap worth resolving
constexpr float kFlatNormal = 0.01f;      // |normal.y| below this is a wall
constexpr float kMinimumSubMove = 0.01f;  // metres

Aabb Union(const Aabb& a, const Aabb& b) {
  return {glm::min(a.min, b.min), glm::max(a.max, b.max)};
}

}  // namespace

void CharacterController::Reflect(TypeBuilder<CharacterController>& type) {
  type.Field("Radius", &CharacterController::m_radius)
      .Field("Height", &CharacterController::m_height)
      .Field("SkinWidth", &CharacterController::m_skinWidth)
      .Field("SlopeLimit", &CharacterController::m_slopeLimit);
}

ColliderShape CharacterController::ComputeWorldShape() const {
  const Transform& transform = GetTransform();
  glm::vec3 scale = glm::abs(transform.GetLossyScale());
  float radius = std::abs(m_radius) * std::max(scale.x, scale.z);
  float height = std::abs(m_height) * scale.y;
  return ColliderShape::Capsule(transform.TransformPoint(GetCenter()), glm::vec3(0.0f, 1.0f, 0.0f),
                                std::max(0.0f, height * 0.5f - radius), radius);
}

CollisionFlags CharacterController::Move(const glm::vec3& motion) {
  // An unregistered controller has no physics world to query, so it stays where it is and keeps
  // its previous flags.
  if (!IsRegistered()) {
    Log::Warning("CharacterController.Move called on inactive controller '" +
                 GetGameObject().GetName() + "'");
    return CollisionFlags::None;
  }
  const ColliderShape body = GetWorldShape();
  const float reach = body.radius + std::max(m_skinWidth, 0.0f);
  const glm::vec3 start = body.SegmentStart();
  const glm::vec3 end = body.SegmentEnd();

  ColliderShape moved = body;
  moved.center += motion;
  // The shapes are not gathered again during the move, so the box adds room for the skin and for
  // sideways pushes.
  Aabb swept = Union(geometry::Bounds(body), geometry::Bounds(moved)).Expanded(2.0f * reach);
  GetPhysicsWorld()->GatherSolidShapes(swept, GetGameObject(), m_nearby);

  const float distance = glm::length(motion);
  const float subMoveLength = std::max(body.radius * 0.5f, kMinimumSubMove);
  // Radius 0.5 gives steps of at most 0.25 m, so a 1.1 m motion takes ceil(4.4) = 5 steps of 0.22
  // m. Zero motion still takes one step, which resolves overlaps and renews the flags.
  const int subMoves =
      std::clamp(static_cast<int>(std::ceil(distance / subMoveLength)), 1, kMaxSubMoves);
  const glm::vec3 subMove = motion / static_cast<float>(subMoves);
  const float steepest = std::cos(std::clamp(m_slopeLimit, 0.0f, 90.0f) * MathUtils::Deg2Rad);

  CollisionFlags flags = CollisionFlags::None;
  glm::vec3 offset{0.0f};
  for (int step = 0; step < subMoves; ++step) {
    offset += subMove;
    for (int pass = 0; pass < kResolvePasses; ++pass) {
      bool pushed = false;
      for (const ColliderShape& shape : m_nearby) {
        // The offset already holds the pushes from earlier shapes in this pass, so the order of
        // m_nearby can affect the result.
        geometry::Penetration contact =
            geometry::CapsulePenetration(start + offset, end + offset, reach, shape);
        if (contact.depth <= kMinimumDepth) continue;
        const glm::vec3& normal = contact.normal;
        glm::vec3 push = normal * contact.depth;
        if (normal.y > kFlatNormal) {
          flags |= CollisionFlags::Below;
          // Too steep to climb: push back sideways only, so the slope cannot lift it.
          glm::vec3 level(normal.x, 0.0f, normal.z);
          // A sideways shift of s gains only s * levelLength along the normal, hence the division
          // below: on a 60 degree slope levelLength is about 0.87, so a depth of 0.1 needs a push
          // of about 0.115. The cap at reach limits the push when levelLength is small.
          float levelLength = glm::length(level);
          if (normal.y < steepest && levelLength > 1e-4f)
            push = level / levelLength * std::min(contact.depth / levelLength, reach);
        } else if (normal.y < -kFlatNormal) {
          flags |= CollisionFlags::Above;
        } else {
          flags |= CollisionFlags::Sides;
        }
        offset += push;
        pushed = true;
      }
      if (!pushed) break;
    }
  }
  Transform& transform = GetTransform();
  transform.SetPosition(transform.GetPosition() + offset);
  m_flags = flags;
  return flags;
}

}  // namespace engine
