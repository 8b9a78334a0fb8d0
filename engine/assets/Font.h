#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

struct stbtt_fontinfo;

namespace engine {

class ReadContext;

// A TrueType font: the file's bytes and stb_truetype's view of them, for the text
// renderer to bake glyphs from. Every font of the game must draw Cyrillic.
class Font : public Asset {
  KOVRAIL_TYPE(Font)
  // The glyph whose presence stands for "has Cyrillic" (Ж).
  static constexpr char32_t kCyrillicProbe = U'\u0416';

  Font();
  ~Font() override;
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  const std::vector<unsigned char>& Data() const { return m_data; }
  // Valid for as long as the font lives; it points into Data().
  const stbtt_fontinfo& Info() const { return *m_info; }
  bool HasGlyph(char32_t codePoint) const;

  // Checks and opens TTF bytes; problems are reported to the context and give nullptr.
  static std::shared_ptr<Font> Decode(std::string_view bytes, ReadContext& context);

 private:
  std::vector<unsigned char> m_data;
  std::unique_ptr<stbtt_fontinfo> m_info;
};

}  // namespace engine
