#pragma once

#include <vector>

namespace engine {

// One key of a FloatCurve. Tangents are slopes (value per unit of time); an infinite
// tangent on either side of a segment holds the left key's value over the segment.
struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

// An authored curve of one float variable: cubic Hermite between keys, the end values
// held outside them. Keys are kept in ascending time; loaders that fill `keys` directly
// call SortKeys() if their data may be out of order.
class FloatCurve {
 public:
  std::vector<Keyframe> keys;

  FloatCurve() = default;
  explicit FloatCurve(std::vector<Keyframe> keyframes);

  // y0 + (y1 - y0) * (3t^2 - 2t^3), t = (x - x0) / (x1 - x0) clamped to [0, 1]:
  // two keys with flat tangents.
  static FloatCurve EaseInOut(float x0, float y0, float x1, float y1);
  // `value` everywhere (two keys at x0 and x1, so the curve still has a time range).
  static FloatCurve Constant(float x0, float x1, float value);
  // The straight line from (x0, y0) to (x1, y1), held outside.
  static FloatCurve Linear(float x0, float y0, float x1, float y1);

  // 0 for a curve without keys; a single key's value everywhere.
  float Evaluate(float time) const;

  // Inserts after any key with the same time, so time order is kept.
  void AddKey(const Keyframe& key);
  void SortKeys();
  bool Empty() const { return keys.empty(); }
  float StartTime() const { return keys.empty() ? 0.0f : keys.front().time; }
  float EndTime() const { return keys.empty() ? 0.0f : keys.back().time; }
};

}  // namespace engine
