#pragma once

namespace engine {

// The horizontal and vertical metrics of one font at one pixel size, in pixels: what text
// layout needs to place glyphs, whether or not they are drawn.
class GlyphMetrics {
 public:
  virtual ~GlyphMetrics() = default;
  // Pen advance of the glyph drawn for the code point ('?' for one the font lacks).
  virtual float Advance(char32_t codePoint) const = 0;
  virtual float Ascent() const = 0;      // above the baseline
  virtual float LineHeight() const = 0;  // ascent, descent and line gap
};

}  // namespace engine
