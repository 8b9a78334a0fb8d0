#pragma once

#include <memory>
#include <unordered_map>

#include "engine/ui/GlyphMetrics.h"

namespace engine {

class Font;

// The glyphs of one font at one pixel size, baked into an alpha texture: ASCII, Latin-1,
// the general punctuation block (dashes, quotes) and Cyrillic. Characters outside these
// draw as '?'. Needs a current GL context for its whole life.
class GlFontAtlas final : public GlyphMetrics {
 public:
  // Placement of a glyph relative to the pen on the baseline, in pixels with y down (as
  // stb_truetype gives them), and its part of the atlas in texture coordinates.
  struct Glyph {
    float x0, y0, x1, y1;
    float s0, t0, s1, t1;
    float advance;
  };

  // Null (with an error logged) when the glyphs do not fit a 4096-pixel atlas.
  static std::unique_ptr<GlFontAtlas> Bake(const Font& font, int pixelSize);
  ~GlFontAtlas() override;
  GlFontAtlas(const GlFontAtlas&) = delete;
  GlFontAtlas& operator=(const GlFontAtlas&) = delete;

  const Glyph& Find(char32_t codePoint) const;
  float Advance(char32_t codePoint) const override { return Find(codePoint).advance; }
  float Ascent() const override { return m_ascent; }  // above the baseline, pixels
  float Descent() const { return m_descent; }         // below it, pixels (positive)
  float LineHeight() const override { return m_ascent + m_descent + m_lineGap; }
  unsigned Texture() const { return m_texture; }
  int PixelSize() const { return m_pixelSize; }

 private:
  GlFontAtlas() = default;

  std::unordered_map<char32_t, Glyph> m_glyphs;
  Glyph m_missing{};
  float m_ascent = 0, m_descent = 0, m_lineGap = 0;
  unsigned m_texture = 0;
  int m_pixelSize = 0;
};

}  // namespace engine
