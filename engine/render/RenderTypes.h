#pragma once

#include <array>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// An axis-aligned box in world or mesh space, kept as centre and half-size.
struct RenderBounds {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size along each axis, never negative

  static RenderBounds FromMinMax(const glm::vec3& min, const glm::vec3& max);
  glm::vec3 GetMin() const { return center - extents; }
  glm::vec3 GetMax() const { return center + extents; }
  glm::vec3 GetSize() const { return extents * 2.0f; }
  void Encapsulate(const glm::vec3& point);
  bool Contains(const glm::vec3& point) const;
  // The box around this box after an affine transform (rotation, scale, translation).
  RenderBounds Transformed(const glm::mat4& transform) const;
};

// A half-line from `origin` along the unit vector `direction`.
struct ViewRay {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

// A rectangle with its origin at the bottom left, in pixels or in fractions of a target.
struct ViewportRect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 1.0f;
  float height = 1.0f;
};

// The six planes of a camera's view volume, each (normal, d) with normal pointing inside:
// a point p is inside the plane when dot(normal, p) + d >= 0.
struct Frustum {
  enum Plane { Left, Right, Bottom, Top, Near, Far, PlaneCount };
  std::array<glm::vec4, PlaneCount> planes{};

  // From a view-projection matrix whose clip space keeps -w <= x, y, z <= w.
  static Frustum FromViewProjection(const glm::mat4& viewProjection);
  bool Contains(const glm::vec3& point) const;
  // Conservative: a box that reaches in through a plane counts as touching.
  bool Intersects(const RenderBounds& bounds) const;
};

enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

enum class LightType { Spot = 0, Directional = 1, Point = 2 };

}  // namespace engine
