#pragma once

#include <string_view>

namespace engine {

// Named easing shapes. Authored data refers to them by these names (see Easing::TryParse).
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InExpo,
  OutExpo,
  InOutExpo,
};

// Easing functions of normalised time t in [0, 1]; each maps 0 to 0 and 1 to 1 exactly.
class Easing {
 public:
  static float Linear(float t) { return t; }
  static float InSine(float t);
  static float OutSine(float t);
  static float InOutSine(float t);
  static float InQuad(float t) { return t * t; }
  static float OutQuad(float t) { return -t * (t - 2.0f); }
  static float InOutQuad(float t);
  static float InCubic(float t) { return t * t * t; }
  static float OutCubic(float t);
  static float InOutCubic(float t);
  static float InExpo(float t);
  static float OutExpo(float t);
  static float InOutExpo(float t);

  static float Evaluate(Ease ease, float t);

  // "OutQuad" -> Ease::OutQuad; false for an unknown name.
  static bool TryParse(std::string_view name, Ease& ease);
  static std::string_view Name(Ease ease);
};

}  // namespace engine
