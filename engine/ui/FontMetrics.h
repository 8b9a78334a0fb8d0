#pragma once

#include "engine/ui/GlyphMetrics.h"

namespace engine {

class Font;

// A font's metrics at a pixel size read straight from the TrueType tables, with the same
// character set and substitutes as the renderer's baked atlases: layout without a GPU.
// The font must outlive it.
class FontMetrics final : public GlyphMetrics {
 public:
  FontMetrics(const Font& font, int pixelSize);

  // The code points a font atlas bakes: ASCII, Latin-1, general punctuation and Cyrillic.
  static bool Baked(char32_t codePoint);

  float Advance(char32_t codePoint) const override;
  float Ascent() const override { return m_ascent; }
  float LineHeight() const override { return m_lineHeight; }

 private:
  float RawAdvance(char32_t codePoint) const;

  const Font& m_font;
  float m_scale = 0.0f;
  float m_ascent = 0.0f;
  float m_lineHeight = 0.0f;
};

}  // namespace engine
