/*
 * Computes easing curves and maps their enum values to and from names. Evaluate picks the curve
 * for an Ease value at run time, while the single functions can be called directly. TryParse and
 * Name search one shared table, so a new shape needs an enumerator, a table row and a case in
 * Evaluate.
 */
#include "engine/math/Easing.h"

#include <array>
#include <cmath>
#include <utility>

namespace engine {

namespace {

constexpr float kHalfPi = 1.57079632679489661923f;
constexpr float kPi = 3.14159265358979323846f;

// The size is written out and must grow with the rows. A shape missing here still evaluates, but
// cannot be parsed and has an empty name.
constexpr std::array<std::pair<Ease, std::string_view>, 13> kNames{{
    {Ease::Linear, "Linear"},
    {Ease::InSine, "InSine"},
    {Ease::OutSine, "OutSine"},
    {Ease::InOutSine, "InOutSine"},
    {Ease::InQuad, "InQuad"},
    {Ease::OutQuad, "OutQuad"},
    {Ease::InOutQuad, "InOutQuad"},
    {Ease::InCubic, "InCubic"},
    {Ease::OutCubic, "OutCubic"},
    {Ease::InOutCubic, "InOutCubic"},
    {Ease::InExpo, "InExpo"},
    {Ease::OutExpo, "OutExpo"},
    {Ease::InOutExpo, "InOutExpo"},
}};

}  // namespace

// The sine forms are pinned at the ends: cos(pi/2) in float is not exactly 0.
float Easing::InSine(float t) {
  if (t >= 1.0f) return 1.0f;
  return 1.0f - std::cos(t * kHalfPi);
}

float Easing::OutSine(float t) {
  if (t >= 1.0f) return 1.0f;
  return std::sin(t * kHalfPi);
}

float Easing::InOutSine(float t) {
  if (t >= 1.0f) return 1.0f;
  return -0.5f * (std::cos(kPi * t) - 1.0f);
}

// Two parabolas meet at t = 0.5, where both give 0.5; the second is the first turned about that
// point. At t = 0.75, u is -0.25 and the result is 0.875.
float Easing::InOutQuad(float t) {
  if (t < 0.5f) return 2.0f * t * t;
  const float u = t - 1.0f;
  return 1.0f - 2.0f * u * u;
}

float Easing::OutCubic(float t) {
  const float u = t - 1.0f;
  return u * u * u + 1.0f;
}

// Both halves give 0.5 at t = 0.5, so the curve has no jump there.
float Easing::InOutCubic(float t) {
  if (t < 0.5f) return 4.0f * t * t * t;
  const float u = t - 1.0f;
  return 4.0f * u * u * u + 1.0f;
}

// The exponential forms never reach their ends by formula; the ends are set exactly.
float Easing::InExpo(float t) {
  // Without this line t = 0 would give 2^-10, about 0.001.
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return std::exp2(10.0f * (t - 1.0f));
}

float Easing::OutExpo(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  return 1.0f - std::exp2(-10.0f * t);
}

float Easing::InOutExpo(float t) {
  if (t <= 0.0f) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  // The halves meet at t = 0.5, where both exponents are 0 and both give 0.5. At t = 0.25 this is
  // 0.5 * 2^-5 = 0.015625.
  if (t < 0.5f) return 0.5f * std::exp2(20.0f * t - 10.0f);
  return 1.0f - 0.5f * std::exp2(-20.0f * t + 10.0f);
}

// t is not clamped here. The exponential shapes hold their end values outside [0, 1], but Linear
// and the polynomial shapes run on beyond them.
float Easing::Evaluate(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return Linear(t);
    case Ease::InSine:
      return InSine(t);
    case Ease::OutSine:
      return OutSine(t);
    case Ease::InOutSine:
      return InOutSine(t);
    case Ease::InQuad:
      return InQuad(t);
    case Ease::OutQuad:
      return OutQuad(t);
    case Ease::InOutQuad:
      return InOutQuad(t);
    case Ease::InCubic:
      return InCubic(t);
    case Ease::OutCubic:
      return OutCubic(t);
    case Ease::InOutCubic:
      return InOutCubic(t);
    case Ease::InExpo:
      return InExpo(t);
    case Ease::OutExpo:
      return OutExpo(t);
    case Ease::InOutExpo:
      return InOutExpo(t);
  }
  // Reached only for a value that is no enumerator, such as one cast from an integer; it then acts
  // as Linear.
  return t;
}

// The match is exact, including case. On false `ease` keeps its value, so a caller can set a
// default beforehand.
bool Easing::TryParse(std::string_view name, Ease& ease) {
  for (const auto& [value, text] : kNames) {
    if (text == name) {
      ease = value;
      return true;
    }
  }
  return false;
}

// The view points to a string literal and stays valid; it is empty for a value without a row.
std::string_view Easing::Name(Ease ease) {
  for (const auto& [value, text] : kNames) {
    if (value == ease) return text;
  }
  return {};
}

}  // namespace engine
