#pragma once

#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/math/MathTypes.h"
#include "engine/math/MathUtils.h"
#include "engine/tween/TweenCore.h"

namespace engine::detail {

template <class T>
inline constexpr bool kTweenable =
    std::is_same_v<T, float> || std::is_same_v<T, int> || std::is_same_v<T, Vector2> ||
    std::is_same_v<T, Vector3> || std::is_same_v<T, Vector4> || std::is_same_v<T, Quaternion>;

template <class T>
T TweenInterpolate(const T& from, const T& to, float progress) {
  if constexpr (std::is_same_v<T, int>) {
    // Counters show whole numbers: the nearest one, halves away from zero.
    const double value = from + (static_cast<double>(to) - from) * progress;
    return static_cast<int>(std::lround(value));
  } else if constexpr (std::is_same_v<T, Quaternion>) {
    return MathUtils::SlerpUnclamped(from, to, progress);
  } else {
    return from + (to - from) * progress;
  }
}

// A tween of one value reached through a getter and a setter. The start value is read
// when the delay has passed, unless a From form set it.
template <class T>
class TweenerCore final : public TweenCore {
  static_assert(kTweenable<T>, "tweens animate float, int, vec2, vec3, vec4 or quat values");

 public:
  TweenerCore(std::function<T()> getter, std::function<void(T)> setter, T endValue, float duration)
      : m_getter(std::move(getter)),
        m_setter(std::move(setter)),
        m_end(endValue),
        m_duration(duration > 0.0f ? duration : 0.0) {}

  // Swaps the ends: plays from `m_end` to the value the getter reads now.
  void FromCurrentEnd() {
    if (!CanSetFrom()) return;
    T current = m_getter();
    SetStart(std::exchange(m_end, current));
  }
  // Plays from `value` to the end value.
  void FromValue(const T& value) {
    if (!CanSetFrom()) return;
    SetStart(value);
  }
  void ChangeEndValue(const T& value) { m_end = value; }
  void ChangeDuration(float duration) { m_duration = duration > 0.0f ? duration : 0.0; }

  double LoopDuration() const override { return m_duration; }

 protected:
  void Startup() override {
    if (!m_hasStart) m_start = m_getter();
  }
  void Render(double position, bool reversed) override {
    m_setter(TweenInterpolate(m_start, m_end, Progress(position, reversed)));
  }
  void RenderEnd(bool atStart) override { m_setter(atStart ? m_start : m_end); }
  void RenderRewind() override { m_setter(m_start); }
  void OnRestart() override { m_hasStart = false; }

 private:
  bool CanSetFrom() const { return !HasStarted() && !IsEnded(); }
  // A From form shows its start value at once, as a fade-in starts invisible.
  void SetStart(const T& value) {
    m_start = value;
    m_hasStart = true;
    m_setter(m_start);
  }

  std::function<T()> m_getter;
  std::function<void(T)> m_setter;
  T m_start{};
  T m_end;
  bool m_hasStart = false;
  double m_duration;
};

}  // namespace engine::detail
