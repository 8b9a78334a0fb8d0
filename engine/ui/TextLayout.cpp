/*
 * Breaks styled runs into lines of positioned glyphs and adds up their size. LayOut decodes the
 * text with NextCodePoint, advances a pen across run borders and wraps after the last space;
 * Measure then derives each line's width, ascent and height. Glyphs refer to their run by index,
 * so the lines only make sense beside the run list they came from.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

#include "engine/ui/GlyphMetrics.h"

namespace engine {

namespace {

void Measure(TextLayout::Line& line, const std::vector<TextLayout::Run>& runs,
             const GlyphMetrics* fallback) {
  line.width = 0.0f;
  line.ascent = fallback ? fallback->Ascent() : 0.0f;
  line.height = fallback ? fallback->LineHeight() : 0.0f;
  // The fallback font counts for a line without glyphs, which keeps a blank line's height;
  // otherwise only the fonts on the line count.
  if (!line.glyphs.empty()) line.ascent = line.height = 0.0f;
  for (const TextLayout::Glyph& g : line.glyphs) {
    const GlyphMetrics& font = *runs[g.run].first;
    line.ascent = std::max(line.ascent, font.Ascent());
    line.height = std::max(line.height, font.LineHeight());
    // Spaces add no width themselves but are part of a later glyph's x, so only trailing ones drop
    // out.
    if (!g.space) line.width = std::max(line.width, g.x + font.Advance(g.codePoint));
  }
}

}  // namespace

char32_t TextLayout::NextCodePoint(std::string_view text, std::size_t& i) {
  auto byte = [&](std::size_t at) { return static_cast<unsigned char>(text[at]); };
  unsigned char lead = byte(i++);
  if (lead < 0x80) return lead;
  // The lead byte gives the number of bytes to follow: 0xE2 0x82 0xAC has two, keeps the low four
  // bits of the lead and decodes to 0x20AC. A stray continuation byte gives -1.
  int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : -1;
  if (extra < 0 || i + static_cast<std::size_t>(extra) > text.size()) return U'?';
  char32_t code = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    unsigned char next = byte(i);
    // The offending byte is not consumed, so the next call starts on it.
    if ((next & 0xC0) != 0x80) return U'?';
    code = (code << 6) | (next & 0x3F);
    ++i;
  }
  return code;
}

std::vector<TextLayout::Line> TextLayout::LayOut(const std::vector<Run>& runs, float wrapWidth) {
  // Starting with one line keeps lines.back() valid and the result non-empty even without runs.
  std::vector<Line> lines(1);
  const GlyphMetrics* last = nullptr;
  float penX = 0.0f;
  std::size_t breakAt = 0;  // glyph index after the last space of the line, 0 for none
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const GlyphMetrics* font = runs[r].first;
    const std::string& text = runs[r].second->text;
    last = font;
    for (std::size_t i = 0; i < text.size();) {
      char32_t code = NextCodePoint(text, i);
      if (code == U'\r') continue;
      if (code == U'\n') {
        Measure(lines.back(), runs, font);
        lines.emplace_back();
        penX = 0.0f;
        breakAt = 0;
        continue;
      }
      const float advance = font->Advance(code);
      bool space = code == U' ' || code == U'\t';
      Line& line = lines.back();
      // Spaces may pass the width, half a pixel of overrun is tolerated, and a line without an
      // earlier space does not wrap.
      if (!space && wrapWidth > 0.0f && breakAt > 0 && penX + advance > wrapWidth + 0.5f) {
        Line next;
        float shift = line.glyphs[breakAt].x;
        for (std::size_t k = breakAt; k < line.glyphs.size(); ++k) {
          Glyph moved = line.glyphs[k];
          moved.x -= shift;
          next.glyphs.push_back(moved);
        }
        line.glyphs.resize(breakAt);
        Measure(line, runs, font);
        penX -= shift;
        breakAt = 0;
        lines.push_back(std::move(next));
      }
      lines.back().glyphs.push_back({r, code, penX, space});
      penX += advance;
      if (space) breakAt = lines.back().glyphs.size();
    }
  }
  for (Line& line : lines) Measure(line, runs, last);
  return lines;
}

float TextLayout::Height(const std::vector<Line>& lines, float spacing) {
  float total = 0.0f;
  // Three lines of height 20 at spacing 1.5 give 30 + 30 + 20 = 80.
  for (std::size_t i = 0; i < lines.size(); ++i)
    total += i + 1 < lines.size() ? lines[i].height * spacing : lines[i].height;
  return total;
}

float TextLayout::Width(const std::vector<Line>& lines) {
  float widest = 0.0f;
  for (const Line& line : lines) widest = std::max(widest, line.width);
  return widest;
}

}  // namespace engine
