#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Kovrail {

// What a mirror shows: the viewer's line of sight to the mirror, reflected about the mirror's
// plane (normal `normal`). Zero when the viewer stands on the mirror point.
inline glm::vec3 ReflectedView(const glm::vec3& viewer, const glm::vec3& mirror,
                               const glm::vec3& normal) {
  glm::vec3 view = mirror - viewer;
  const float length = glm::length(view);
  view = length < 0.00001f ? glm::vec3(0.0f) : view / length;
  return view - 2.0f * glm::dot(view, normal) * normal;
}

// The camera a mirror reflects: the one remembered while it still renders, else the scene's
// main camera (null when there is none).
engine::Camera* RefreshViewer(engine::Camera* remembered);

}  // namespace Kovrail
