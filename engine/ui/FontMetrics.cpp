/*
 * Measures text for layout from a font's own tables. The constructor derives one scale for the
 * requested em size and applies it to the vertical metrics once, while advances are looked up and
 * scaled per call.
 */
#include "engine/ui/FontMetrics.h"

#include <stb_truetype.h>

#include "engine/assets/Font.h"

namespace engine {

FontMetrics::FontMetrics(const Font& font, int pixelSize) : m_font(font) {
  const stbtt_fontinfo& info = font.Info();
  m_scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  m_ascent = static_cast<float>(ascent) * m_scale;
  // stb_truetype gives descent as negative below the baseline, so subtracting it adds depth: 800,
  // -200 and 100 units make 1100 before scaling.
  m_lineHeight = static_cast<float>(ascent - descent + lineGap) * m_scale;
}

bool FontMetrics::Baked(char32_t codePoint) {
  return (codePoint >= 0x20 && codePoint <= 0x7E) || (codePoint >= 0xA0 && codePoint <= 0xFF) ||
         (codePoint >= 0x2010 && codePoint <= 0x202F) || (codePoint >= 0x400 && codePoint <= 0x4FF);
}

float FontMetrics::RawAdvance(char32_t codePoint) const {
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(&m_font.Info(), static_cast<int>(codePoint), &advance, &bearing);
  return static_cast<float>(advance) * m_scale;
}

float FontMetrics::Advance(char32_t codePoint) const {
  const bool drawn = Baked(codePoint) && (codePoint == U' ' || m_font.HasGlyph(codePoint));
  return RawAdvance(drawn ? codePoint : U'?');
}

}  // namespace engine
