/*
 * Scalar easing, axis vectors, projection onto a line and a short colour tween, all as stateless
 * helpers. The numeric functions work directly on their arguments and keep no result between
 * calls. Their divisors must not be zero: the normalizers need max to differ from min, and
 * InverseLerp needs two distinct end points.
 */
#include "game/core/Utils.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/ui/Graphic.h"

namespace {

[[noreturn]] void AxisOutOfRange(Kovrail::VectorAxis axis) {
  throw std::out_of_range("axis: " + std::to_string(static_cast<int>(axis)) +
                          " is none of X, Y and Z");
}

}  // namespace

float Utils::Normalized(float val, float min, float max) { return (val - min) / (max - min); }

float Utils::Normalize(float value, float min, float max) { return Normalized(value, min, max); }

float Utils::Lerp(float a, float b, float t) { return a + (b - a) * t; }

float Utils::EaseOutExpo(float x) {
  // Without this case x = 1 would give 1 - 2^-10, about 0.99902, and an animation would stop just
  // short of its target.
  if (x == 1.0f) return 1.0f;
  return 1.0f - std::pow(2.0f, -10.0f * x);
}

glm::vec3 Utils::GetVector(Kovrail::VectorAxis axis) {
  switch (axis) {
    case Kovrail::VectorAxis::X:
      return {1.0f, 0.0f, 0.0f};
    case Kovrail::VectorAxis::Y:
      return {0.0f, 1.0f, 0.0f};
    case Kovrail::VectorAxis::Z:
      return {0.0f, 0.0f, 1.0f};
  }
  // Reached only by a value outside the three cases; since the helper is marked noreturn, no
  // return statement has to follow.
  AxisOutOfRange(axis);
}

glm::vec3 Utils::GetInverseVector(Kovrail::VectorAxis axis) {
  switch (axis) {
    case Kovrail::VectorAxis::X:
      return {0.0f, 1.0f, 1.0f};
    case Kovrail::VectorAxis::Y:
      return {1.0f, 0.0f, 1.0f};
    case Kovrail::VectorAxis::Z:
      return {1.0f, 1.0f, 0.0f};
  }
  AxisOutOfRange(axis);
}

float Utils::InverseLerp(const glm::vec3& a, const glm::vec3& b, const glm::vec3& value) {
  glm::vec3 line = b - a;
  // Dividing by the squared length cancels the scale of the line: a = (0,0,0), b = (4,0,0) and
  // value = (1,5,0) give 4 / 16 = 0.25.
  return glm::dot(value - a, line) / glm::dot(line, line);
}

void Utils::ChangeColor(engine::Graphic* target, const engine::Color& newColor) {
  if (!target) return;
  // The link ends the tween once the graphic is gone, before its accessors run again.
  target->GetWorld()
      .GetService<engine::TweenManager>()
      .To<engine::Color>([target] { return target->GetColor(); },
                         [target](engine::Color color) { target->SetColor(color); }, newColor,
                         0.05f)
      .SetLink(target->AliveToken());
}
