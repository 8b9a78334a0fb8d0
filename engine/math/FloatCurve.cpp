/*
 * Evaluates a curve given by keys in ascending time. The factory functions build two-key curves
 * through the constructor, which sorts, and Evaluate finds the pair of keys around a time and
 * blends them in EvaluateSegment. Its binary search, like the one in AddKey, relies on that order.
 */
#include "engine/math/FloatCurve.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

namespace {

bool EarlierKey(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

float EvaluateSegment(const Keyframe& a, const Keyframe& b, float time) {
  const float span = b.time - a.time;
  // Two keys at one time make a step; the later key wins from that time on.
  if (span <= 0.0f) return b.value;
  if (!std::isfinite(a.outTangent) || !std::isfinite(b.inTangent)) return a.value;
  // The Hermite weights work on s in 0..1, so the slopes are multiplied by span to match. With
  // flat tangents, values 0 and 10 and s = 0.25, h01 is 0.15625 and the result 1.5625.
  const float s = (time - a.time) / span;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace

FloatCurve::FloatCurve(std::vector<Keyframe> keyframes) : keys(std::move(keyframes)) { SortKeys(); }

FloatCurve FloatCurve::EaseInOut(float x0, float y0, float x1, float y1) {
  return FloatCurve({Keyframe{x0, y0, 0.0f, 0.0f}, Keyframe{x1, y1, 0.0f, 0.0f}});
}

FloatCurve FloatCurve::Constant(float x0, float x1, float value) {
  return FloatCurve({Keyframe{x0, value, 0.0f, 0.0f}, Keyframe{x1, value, 0.0f, 0.0f}});
}

FloatCurve FloatCurve::Linear(float x0, float y0, float x1, float y1) {
  // Equal times would divide by zero, so the slope is 0 there. Swapped ends work too: the slope is
  // the same and the constructor reorders the keys.
  const float slope = x1 != x0 ? (y1 - y0) / (x1 - x0) : 0.0f;
  return FloatCurve({Keyframe{x0, y0, slope, slope}, Keyframe{x1, y1, slope, slope}});
}

float FloatCurve::Evaluate(float time) const {
  // Must come first, since front() and back() need at least one key.
  if (keys.empty()) return 0.0f;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // First key strictly later than `time`; the segment starts at the key before it.
  const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                     [](float t, const Keyframe& key) { return t < key.time; });
  // For a time strictly between the first and last key, `next` is neither begin() nor end(), so
  // both keys exist.
  return EvaluateSegment(*(next - 1), *next, time);
}

void FloatCurve::AddKey(const Keyframe& key) {
  const auto at = std::upper_bound(keys.begin(), keys.end(), key, EarlierKey);
  keys.insert(at, key);
}

// Stable, because the order of keys at the same time decides which value a step takes.
void FloatCurve::SortKeys() { std::stable_sort(keys.begin(), keys.end(), EarlierKey); }

}  // namespace engine
