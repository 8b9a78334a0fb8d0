#pragma once

#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/ui/RichText.h"

namespace engine {

class GlyphMetrics;

// How styled runs fall into lines: broken at line feeds, and wrapped at spaces when a width
// is given (a word longer than the width stays whole and sticks out). The renderer draws
// these lines; content checks use them to find texts that do not fit their boxes.
class TextLayout {
 public:
  // A run with the metrics of its font at its size.
  using Run = std::pair<const GlyphMetrics*, const TextRun*>;

  struct Glyph {
    std::size_t run;  // index into the runs laid out
    char32_t codePoint;
    float x;  // pen position from the line's left edge, pixels
    bool space;
  };
  struct Line {
    std::vector<Glyph> glyphs;
    float width = 0.0f;   // of the drawn glyphs, trailing spaces left out
    float ascent = 0.0f;  // the tallest font's
    float height = 0.0f;
  };

  static std::vector<Line> LayOut(const std::vector<Run>& runs, float wrapWidth);
  // Height of the lines with `spacing` between baselines (the last line counts once).
  static float Height(const std::vector<Line>& lines, float spacing);
  static float Width(const std::vector<Line>& lines);

  // Decodes one UTF-8 sequence at `i` and moves past it; broken bytes read as '?'.
  static char32_t NextCodePoint(std::string_view text, std::size_t& i);
};

}  // namespace engine
