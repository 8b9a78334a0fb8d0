/*
 * Turns the bytes of a TrueType file into a Font that stb_truetype can use. Decode copies the
 * bytes into the font, has TrueTypeCheck validate the table layout, and only then lets the library
 * open them and looks for a Cyrillic glyph. The order matters, since the library follows offsets
 * in the file without bounds checks. A failure at any of these steps is reported to the context
 * and gives nullptr.
 */
#include "engine/assets/Font.h"

#include <stb_truetype.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(engine::Font, "Engine.Font", engine::Asset)

namespace engine {

namespace {

// Font files are big-endian: the bytes 04 16 give 0x0416, or 1046. Neither helper checks bounds,
// so callers must first know that two or four bytes are there.
std::uint32_t U16(const unsigned char* p) { return (std::uint32_t(p[0]) << 8) | p[1]; }
std::uint32_t U32(const unsigned char* p) { return (U16(p) << 16) | U16(p + 2); }

// The fields come from 32-bit values but are held in 64 bits, so offset + length cannot wrap
// around and slip past a size check.
struct TableRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// stb_truetype trusts the offsets inside a font. Fonts are authored content, but a broken
// or truncated file must give an error, not a read past the buffer, so the tables it
// reads at open and glyph lookup are checked against the file size first.
class TrueTypeCheck {
 public:
  // Keeps a reference only, so the data must outlive the check.
  TrueTypeCheck(const std::vector<unsigned char>& data) : m_data(data) {}

  // Empty when the font may be handed to stb_truetype; otherwise the reason.
  std::string Run() {
    const std::uint64_t size = m_data.size();
    if (size < 12) return "too short for a font";
    const std::uint32_t version = U32(&m_data[0]);
    // Collections are tested first to get their own message; the version test below would only
    // call them not a TrueType font.
    if (std::memcmp(m_data.data(), "ttcf", 4) == 0) return "font collections are not supported";
    if (version != 0x00010000 && std::memcmp(m_data.data(), "true", 4) != 0)
      return std::memcmp(m_data.data(), "OTTO", 4) == 0
                 ? "only TrueType outlines are supported, not CFF"
                 : "not a TrueType font";
    const std::uint64_t tableCount = U16(&m_data[4]);
    // The header takes 12 bytes and each table record 16, so 10 tables need 172 bytes. Find relies
    // on this check and does none itself.
    if (12 + 16 * tableCount > size) return "table directory runs past the end of the file";
    for (std::uint64_t i = 0; i < tableCount; ++i) {
      const unsigned char* record = &m_data[12 + 16 * i];
      TableRange range{U32(record + 8), U32(record + 12)};
      if (range.offset + range.length > size)
        return "table " + std::string(reinterpret_cast<const char*>(record), 4) +
               " runs past the end of the file";
    }
    auto cmap = Find("cmap");
    auto head = Find("head");
    auto hhea = Find("hhea");
    auto hmtx = Find("hmtx");
    auto maxp = Find("maxp");
    auto glyf = Find("glyf");
    auto loca = Find("loca");
    if (!cmap || !head || !hhea || !hmtx || !maxp || !glyf || !loca)
      return "a required table (cmap, head, hhea, hmtx, maxp, glyf, loca) is missing";
    // These minimum lengths make the fixed offsets read below valid: 50 in head, 34 in hhea and 4
    // in maxp.
    if (head->length < 54 || hhea->length < 36 || maxp->length < 6)
      return "head, hhea or maxp table too short";
    const std::uint64_t glyphCount = U16(&m_data[maxp->offset + 4]);
    const bool longOffsets = U16(&m_data[head->offset + 50]) != 0;
    // The loca table has one entry more than there are glyphs, so that the last glyph has an end
    // too: 3 glyphs with short offsets need 4 * 2 = 8 bytes.
    if ((glyphCount + 1) * (longOffsets ? 4 : 2) > loca->length) return "loca table too short";
    if (U16(&m_data[hhea->offset + 34]) * std::uint64_t(4) > hmtx->length)
      return "hmtx table too short";
    return CheckCmap(*cmap);
  }

 private:
  // If a tag occurs twice, the first record wins.
  std::optional<TableRange> Find(const char* tag) const {
    const std::uint64_t tableCount = U16(&m_data[4]);
    for (std::uint64_t i = 0; i < tableCount; ++i) {
      const unsigned char* record = &m_data[12 + 16 * i];
      if (std::memcmp(record, tag, 4) == 0) return TableRange{U32(record + 8), U32(record + 12)};
    }
    return std::nullopt;
  }

  // Subtable offsets count from the start of the cmap table, not of the file. Every subtable is
  // checked, whichever one the library later picks, and an empty string means no problem was
  // found.
  std::string CheckCmap(const TableRange& cmap) const {
    if (cmap.length < 4) return "cmap table too short";
    const std::uint64_t count = U16(&m_data[cmap.offset + 2]);
    if (4 + 8 * count > cmap.length) return "cmap encoding records run past the table";
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::uint64_t subtable = U32(&m_data[cmap.offset + 4 + 8 * i + 4]);
      // The 8 bytes cover the format and length fields read next.
      if (subtable + 8 > cmap.length) return "cmap subtable outside the table";
      const unsigned char* p = &m_data[cmap.offset + subtable];
      const std::uint32_t format = U16(p);
      std::uint64_t length = format >= 8 ? U32(p + 4) : U16(p + 2);
      if (subtable + length > cmap.length) return "cmap subtable runs past the table";
      if (format == 4 && !Format4Fits(p, length)) return "cmap format 4 subtable is inconsistent";
      // Ten header bytes, then two for each entry: 3 entries need 16 bytes.
      if (format == 6 && (length < 10 || 10 + U16(p + 8) * std::uint64_t(2) > length))
        return "cmap format 6 subtable is inconsistent";
      // Sixteen header bytes, then twelve for each group: 2 groups need 40 bytes.
      if ((format == 12 || format == 13) &&
          (length < 16 || 16 + U32(p + 12) * std::uint64_t(12) > length))
        return "cmap format 12 subtable is inconsistent";
    }
    return {};
  }

  // Segment arrays and the binary search window must lie inside the subtable.
  static bool Format4Fits(const unsigned char* p, std::uint64_t length) {
    if (length < 14) return false;
    const std::uint64_t segCountX2 = U16(p + 6);
    const std::uint64_t searchRange = U16(p + 8);
    const std::uint64_t rangeShift = U16(p + 12);
    // endCount, reservedPad, startCount, idDelta, idRangeOffset.
    if (14 + segCountX2 * 4 + 2 > length) return false;
    if (searchRange > segCountX2 || rangeShift > segCountX2) return false;
    // Segments that index the glyph array must stay inside it for every code point.
    const std::uint64_t segCount = segCountX2 / 2;
    // The range offset array comes after three arrays of segCountX2 bytes and the 2-byte pad: with
    // 2 segments it starts at 14 + 12 + 2 = 28.
    const std::uint64_t rangeOffsets = 14 + segCountX2 * 3 + 2;
    for (std::uint64_t i = 0; i < segCount; ++i) {
      const std::uint64_t end = U16(p + 14 + i * 2);
      const std::uint64_t start = U16(p + 14 + segCountX2 + 2 + i * 2);
      const std::uint64_t offset = U16(p + rangeOffsets + i * 2);
      // A zero offset means that the glyph comes from idDelta alone, without the glyph array; a
      // segment that ends before it starts covers no code point.
      if (offset == 0 || end < start) continue;
      // The offset counts from its own position in the array. With 2 segments, the first covering
      // 65 to 67 with offset 4, the last glyph index ends at 28 + 0 + 4 + 4 + 2 = 38, so the
      // subtable must have at least 38 bytes.
      if (rangeOffsets + i * 2 + offset + (end - start) * 2 + 2 > length) return false;
    }
    return true;
  }

  const std::vector<unsigned char>& m_data;
};

}  // namespace

void Font::Reflect(TypeBuilder<Font>&) {}

Font::Font() : m_info(std::make_unique<stbtt_fontinfo>()) {}
// Defined where stbtt_fontinfo is a complete type, as deleting it requires.
Font::~Font() = default;

// Glyph index 0 means that the font lacks the character. The empty test covers a Font that was
// never decoded, whose info is not set up for a lookup.
bool Font::HasGlyph(char32_t codePoint) const {
  return !m_data.empty() && stbtt_FindGlyphIndex(m_info.get(), static_cast<int>(codePoint)) != 0;
}

std::shared_ptr<Font> Font::Decode(std::string_view bytes, ReadContext& context) {
  auto font = std::make_shared<Font>();
  // The library keeps a pointer into this buffer rather than a copy, so m_data must not be changed
  // or reallocated once stbtt_InitFont has run.
  font->m_data.assign(bytes.begin(), bytes.end());
  if (std::string problem = TrueTypeCheck(font->m_data).Run(); !problem.empty()) {
    context.Error("broken font: " + problem);
    return nullptr;
  }
  if (!stbtt_InitFont(font->m_info.get(), font->m_data.data(), 0)) {
    context.Error("broken font: no Unicode character map");
    return nullptr;
  }
  if (!font->HasGlyph(kCyrillicProbe)) {
    context.Error("font has no Cyrillic glyphs (no glyph for U+0416)");
    return nullptr;
  }
  return font;
}

}  // namespace engine
