#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// World space is left-handed: +X right, +Y up, +Z forward. Angles at the API are degrees.
using Vector2 = glm::vec2;
using Vector3 = glm::vec3;
using Vector4 = glm::vec4;
using Quaternion = glm::quat;
// Linear RGBA in [0, 1].
using Color = glm::vec4;

}  // namespace engine
