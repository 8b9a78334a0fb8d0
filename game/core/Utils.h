#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <type_traits>

#include <glm/vec3.hpp>

#include "engine/core/Transform.h"
#include "engine/math/MathTypes.h"
#include "game/core/GameTypes.h"

namespace engine {
class Graphic;
}

// The declared values of a flag enumeration, for the flag helpers of Utils: C++ cannot list
// an enumeration's values by itself, so each flag type used with them names its values here.
template <class T>
struct DeclaredFlagValues;

template <>
struct DeclaredFlagValues<Kovrail::Signalling::ALSCode> {
  using ALSCode = Kovrail::Signalling::ALSCode;
  static constexpr std::array<ALSCode, 7> Values{ALSCode::None,  ALSCode::ALSOCh, ALSCode::ALS0,
                                                 ALSCode::ALS40, ALSCode::ALS60,  ALSCode::ALS70,
                                                 ALSCode::ALS80};
};

// Number and vector helpers shared by the drive, the train systems and the world.
class Utils {
 public:
  Utils() = delete;

  // (val - min) / (max - min), not clamped.
  static float Normalized(float val, float min, float max);
  static float Normalize(float value, float min, float max);
  // a + (b - a) * t, not clamped.
  static float Lerp(float a, float b, float t);
  // 1 - 2^(-10x), and exactly 1 at x = 1 (the formula alone falls short of it).
  static float EaseOutExpo(float x);

  // The unit vector of the axis; std::out_of_range naming "axis" for any other value.
  static glm::vec3 GetVector(Kovrail::VectorAxis axis);
  // Ones on the two other axes.
  static glm::vec3 GetInverseVector(Kovrail::VectorAxis axis);
  // Where the projection of `value` lies on the line a -> b: 0 at a, 1 at b, not clamped.
  static float InverseLerp(const glm::vec3& a, const glm::vec3& b, const glm::vec3& value);

  // Tweens the graphic's colour to `newColor` over 0.05 s (scaled time); null does nothing.
  static void ChangeColor(engine::Graphic* target, const engine::Color& newColor);

  // The element nearest to `transform` (squared distance; the earliest wins a tie), or null
  // for an empty range. Null elements are passed over.
  template <class Range>
  static engine::Transform* FindNearest(const engine::Transform* transform, const Range& fromArray);
  static engine::Transform* FindNearest(const engine::Transform* transform,
                                        std::initializer_list<engine::Transform*> fromArray) {
    return FindNearest<std::initializer_list<engine::Transform*>>(transform, fromArray);
  }
  // The index of the nearest component by the same rule, or -1 for an empty range. Elements
  // are component pointers or weak handles.
  template <class Range>
  static int FindNearestIndex(const engine::Transform* transform, const Range& fromArray);

  // The largest declared value of T whose bits are all set in `flags`; 0 when there is none.
  template <class T>
  static int GetMaxSetFlagValue(T flags);
  // The smallest non-zero declared value of T whose bits are all set in `flags`; 0 when none.
  template <class T>
  static int GetMinSetFlagValue(T flags);

 private:
  template <class Element>
  static const engine::Transform* TransformOf(const Element& element);
  template <class Range>
  static int NearestIndex(const engine::Transform* transform, const Range& fromArray);
  template <class T>
  static bool AllBitsSet(T value, T flags) {
    using Bits = std::underlying_type_t<T>;
    return (static_cast<Bits>(value) & ~static_cast<Bits>(flags)) == 0;
  }
};

template <class Element>
const engine::Transform* Utils::TransformOf(const Element& element) {
  if constexpr (std::is_pointer_v<Element>) {
    if (!element) return nullptr;
    if constexpr (std::is_base_of_v<engine::Transform, std::remove_pointer_t<Element>>)
      return element;
    else
      return &element->GetTransform();
  } else {
    auto* target = element.Get();  // a weak handle
    if (!target) return nullptr;
    return &target->GetTransform();
  }
}

template <class Range>
int Utils::NearestIndex(const engine::Transform* transform, const Range& fromArray) {
  if (!transform) return -1;
  const glm::vec3 origin = transform->GetPosition();
  int nearest = -1;
  float nearestDistance = std::numeric_limits<float>::infinity();
  int index = 0;
  for (const auto& element : fromArray) {
    if (const engine::Transform* candidate = TransformOf(element)) {
      glm::vec3 offset = candidate->GetPosition() - origin;
      float distance = offset.x * offset.x + offset.y * offset.y + offset.z * offset.z;
      // Strictly less, so the earliest of equally near elements stays.
      if (nearest < 0 || distance < nearestDistance) {
        nearest = index;
        nearestDistance = distance;
      }
    }
    ++index;
  }
  return nearest;
}

template <class Range>
engine::Transform* Utils::FindNearest(const engine::Transform* transform, const Range& fromArray) {
  int index = NearestIndex(transform, fromArray);
  if (index < 0) return nullptr;
  auto it = std::begin(fromArray);
  std::advance(it, index);
  return const_cast<engine::Transform*>(TransformOf(*it));
}

template <class Range>
int Utils::FindNearestIndex(const engine::Transform* transform, const Range& fromArray) {
  return NearestIndex(transform, fromArray);
}

template <class T>
int Utils::GetMaxSetFlagValue(T flags) {
  int found = 0;
  bool any = false;
  for (T value : DeclaredFlagValues<T>::Values) {
    if (!AllBitsSet(value, flags)) continue;
    int number = static_cast<int>(value);
    if (!any || number > found) found = number;
    any = true;
  }
  return found;
}

template <class T>
int Utils::GetMinSetFlagValue(T flags) {
  int found = 0;
  bool any = false;
  for (T value : DeclaredFlagValues<T>::Values) {
    int number = static_cast<int>(value);
    if (number == 0 || !AllBitsSet(value, flags)) continue;
    if (!any || number < found) found = number;
    any = true;
  }
  return found;
}
