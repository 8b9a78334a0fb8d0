#pragma once

#include <glm/common.hpp>
#include <glm/vec2.hpp>

namespace engine {

// An axis-aligned rectangle: its lower-left corner and its size. Contains takes the lower
// edges in and leaves the upper edges out, so neighbouring widgets never share a point.
struct Rect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  static Rect MinMax(glm::vec2 a, glm::vec2 b) {
    glm::vec2 low = glm::min(a, b);
    return {low, glm::max(a, b) - low};
  }
  glm::vec2 Max() const { return min + size; }
  glm::vec2 Center() const { return min + size * 0.5f; }
  bool Contains(glm::vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x < min.x + size.x &&
           point.y < min.y + size.y;
  }
  // Where a point lies in the rectangle: (0, 0) at the lower-left, (1, 1) at the upper-right.
  glm::vec2 Normalized(glm::vec2 point) const {
    return {size.x != 0.0f ? (point.x - min.x) / size.x : 0.0f,
            size.y != 0.0f ? (point.y - min.y) / size.y : 0.0f};
  }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Where text sits in its rectangle.
enum class TextAnchor {
  UpperLeft = 0,
  UpperCenter = 1,
  UpperRight = 2,
  MiddleLeft = 3,
  MiddleCenter = 4,
  MiddleRight = 5,
  LowerLeft = 6,
  LowerCenter = 7,
  LowerRight = 8,
};

enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

}  // namespace engine
