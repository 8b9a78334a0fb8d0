/*
 * Rasterises fixed ranges of a font's characters into one GL texture and answers lookups with the
 * quad and texture coordinates of each glyph. Bake first packs everything in memory, growing the
 * atlas until it fits, then scales the metrics, fills the glyph table and uploads the pixels.
 * Baking and destruction both call GL, so the context that owns the texture must be current for
 * each.
 */
#include "engine/render/gl/GlFontAtlas.h"

#include <stb_truetype.h>

#include <array>
#include <vector>

#include <epoxy/gl.h>

#include "engine/assets/Font.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"

namespace engine {

namespace {

// Both ends are included.
struct CodeRange {
  char32_t first;
  char32_t last;
};
// Without the punctuation block, dashes and typographic quotes would show as '?'.
constexpr std::array<CodeRange, 4> kRanges{
    {{0x20, 0x7E}, {0xA0, 0xFF}, {0x2010, 0x202F}, {0x400, 0x4FF}}};

}  // namespace

std::unique_ptr<GlFontAtlas> GlFontAtlas::Bake(const Font& font, int pixelSize) {
  std::vector<std::vector<stbtt_packedchar>> packed(kRanges.size());
  std::vector<stbtt_pack_range> ranges(kRanges.size());
  for (std::size_t i = 0; i < kRanges.size(); ++i) {
    // The last code point counts too: 0x20 to 0x7E needs 95 entries.
    packed[i].resize(kRanges[i].last - kRanges[i].first + 1);
    // Makes the size mean the em square, matching the em-based scale used for the line metrics
    // below.
    ranges[i].font_size = STBTT_POINT_SIZE(static_cast<float>(pixelSize));
    ranges[i].first_unicode_codepoint_in_range = static_cast<int>(kRanges[i].first);
    ranges[i].array_of_unicode_codepoints = nullptr;
    ranges[i].num_chars = static_cast<int>(packed[i].size());
    // The packer writes through this pointer, so the inner vector must not be resized after this.
    ranges[i].chardata_for_range = packed[i].data();
  }
  const unsigned char* data = font.Data().data();
  // The smallest atlas that holds the glyphs, growing by halves (256 x 256, 512 x 256,
  // 512 x 512, ...): a square twice too large would be memory in the driver for nothing.
  std::vector<unsigned char> pixels;
  int width = 256, height = 256;
  for (;; (width == height ? width : height) *= 2) {
    // Width doubles before height and is never the smaller side, so testing it is enough; 4096 x
    // 4096 is the last size tried.
    if (width > 4096) {
      Log::Error(Format("Font atlas: glyphs at {0} px do not fit 4096 pixels", pixelSize));
      return nullptr;
    }
    pixels.assign(static_cast<std::size_t>(width) * height, 0);
    stbtt_pack_context context;
    // One texel of padding keeps linear filtering from picking up a neighbouring glyph.
    if (!stbtt_PackBegin(&context, pixels.data(), width, height, 0, 1, nullptr)) return nullptr;
    int ok =
        stbtt_PackFontRanges(&context, data, 0, ranges.data(), static_cast<int>(ranges.size()));
    stbtt_PackEnd(&context);
    if (ok) break;
  }

  std::unique_ptr<GlFontAtlas> atlas(new GlFontAtlas());
  atlas->m_pixelSize = pixelSize;
  const stbtt_fontinfo& info = font.Info();
  float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pixelSize));
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
  atlas->m_ascent = ascent * scale;
  // stb_truetype gives the descent as a normally negative number; it is stored as a distance below
  // the baseline, so -200 at scale 0.02 becomes 4 pixels.
  atlas->m_descent = -descent * scale;
  atlas->m_lineGap = lineGap * scale;
  const float inverseWidth = 1.0f / static_cast<float>(width);
  const float inverseHeight = 1.0f / static_cast<float>(height);
  for (std::size_t r = 0; r < kRanges.size(); ++r) {
    for (std::size_t i = 0; i < packed[r].size(); ++i) {
      char32_t codePoint = kRanges[r].first + static_cast<char32_t>(i);
      // Code points the font lacks would all draw its empty box; '?' reads better.
      if (codePoint != U' ' && !font.HasGlyph(codePoint)) continue;
      const stbtt_packedchar& c = packed[r][i];
      // Offsets stay in pixels, while atlas positions become fractions: x0 = 128 in a 512 wide
      // atlas gives 0.25.
      atlas->m_glyphs[codePoint] = {c.xoff,
                                    c.yoff,
                                    c.xoff2,
                                    c.yoff2,
                                    c.x0 * inverseWidth,
                                    c.y0 * inverseHeight,
                                    c.x1 * inverseWidth,
                                    c.y1 * inverseHeight,
                                    c.xadvance};
    }
  }
  // A font without '?' gets an all-zero glyph, which has no size and no advance.
  atlas->m_missing = atlas->m_glyphs.count(U'?') ? atlas->m_glyphs[U'?'] : Glyph{};

  glGenTextures(1, &atlas->m_texture);
  glBindTexture(GL_TEXTURE_2D, atlas->m_texture);
  // Context state: the alignment stays at 1 and the texture stays bound after Bake returns.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling gives white with the glyph's coverage as alpha, although the texture stores a single
  // channel.
  const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
  glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
  return atlas;
}

GlFontAtlas::~GlFontAtlas() {
  if (m_texture) glDeleteTextures(1, &m_texture);
}

// The reference points into the atlas and must not outlive it.
const GlFontAtlas::Glyph& GlFontAtlas::Find(char32_t codePoint) const {
  auto it = m_glyphs.find(codePoint);
  return it != m_glyphs.end() ? it->second : m_missing;
}

}  // namespace engine
