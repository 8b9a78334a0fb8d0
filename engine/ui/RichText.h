#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/MathTypes.h"

namespace engine {

struct TextStyle {
  bool bold = false;
  bool italic = false;
  Color color{1.0f};
  int size = 14;
  friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// A stretch of text drawn in one style.
struct TextRun {
  std::string text;
  TextStyle style;
  friend bool operator==(const TextRun&, const TextRun&) = default;
};

// The markup of rich text: <b>…</b>, <i>…</i>, <color=#RRGGBB>, <color=#RRGGBBAA> or
// <color=name> (HTML colour names such as red, orange, lightblue; the value may be quoted)
// closed by </color>, and <size=N>…</size> with N a whole number of points above 0. Tag names
// ignore letter case. Whatever is not one of these tags (an unknown tag, a bad value, a
// closing tag with nothing open, a lone '<') shows as text. Tags left open run to the end.
class RichText {
 public:
  // Runs of the styled text, neighbours with equal styles merged, no empty runs.
  static std::vector<TextRun> Parse(std::string_view text, const TextStyle& base);
  // The text without its markup.
  static std::string StripTags(std::string_view text);
  // "#RRGGBB", "#RRGGBBAA" or a colour name.
  static std::optional<Color> ParseColor(std::string_view value);
};

}  // namespace engine
