#include "tools/texgen/LineTextures.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace texgen {

namespace {

constexpr Rgba Grey(float v, float a = 1) { return {v, v, v, a}; }

// The face every name board is lettered in (fonts-dejavu-core, installed with the game's
// dependencies).
constexpr const char* kBoardFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Station walls: u along the wall (one repeat = 2 m), v up its whole height (0 at the track
// bed, 1 under the ceiling or the vault's spring). Glazed tiles, a dark dado band at the
// platform's height, and the ambient occlusion of the floor and ceiling corners baked in.
// Near white: each station's material tints it.
Canvas StationTiles() {
  Canvas c(128, 512, Grey(0.92f));
  for (int ty = 0; ty < 32; ++ty)
    for (int tx = 0; tx < 8; ++tx) {
      const float shade = 0.93f + Hash(tx, ty, 301) * 0.09f;
      c.Rect(tx * 16, ty * 16, tx * 16 + 16, ty * 16 + 16, Grey(0.92f * shade));
    }
  c.Grain(0.03f, 16, 302, 2);
  for (int k = 0; k < 512; k += 16) c.SeamH(k, 0.3f);
  for (int k = 0; k < 128; k += 16) c.SeamV(k, 0.3f);
  // The dado: 1.1 to 1.7 m over the bed (rows from the top of a 7.2 m wall).
  const auto row = [&](float metres) {
    return static_cast<int>(512 - (metres + 0.2f) / 7.2f * 512);
  };
  c.Rect(0, row(1.7f), 128, row(1.1f), Grey(0.35f));
  c.Rect(0, row(1.72f), 128, row(1.7f), Grey(0.6f));
  for (int y = 0; y < 512; ++y) {
    const float v = 1.0f - static_cast<float>(y) / 511.0f;  // 0 at the bottom
    const float occlusion = 1.0f - 0.45f * std::exp(-v * 14.0f) - 0.3f * std::exp(-(1 - v) * 20.0f);
    for (int x = 0; x < 128; ++x) c.Set(x, y, Scaled(c.Get(x, y), occlusion));
  }
  return c;
}

// Pillars: polished stone with soft veins, one repeat per face; near white, tinted per station.
Canvas Marble() {
  Canvas c(256, 256, Grey(0.9f));
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float f = Fractal(x / 32.0f, y / 32.0f, 8, 311, 5);
      const float vein = std::abs(std::sin((x * 0.6f + y * 0.35f) / 40.0f * 6.2832f + f * 9.0f));
      const float dark = std::pow(1.0f - vein, 12.0f) * 0.45f;
      c.Set(x, y, Grey(0.88f - dark + (f - 0.5f) * 0.1f));
    }
  // The shadow where a face meets the floor, baked into its lower edge.
  for (int y = 230; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      c.Set(x, y, Scaled(c.Get(x, y), 1.0f - 0.3f * static_cast<float>(y - 230) / 26.0f));
  return c;
}

// The glow round a lit signal lens: white, its alpha falling off from the middle (the
// material gives the colour); u and v across the glow's square.
Canvas Glow() {
  Canvas c(64, 64, Grey(1.0f, 0.0f));
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float dx = (x + 0.5f) / 32.0f - 1.0f, dy = (y + 0.5f) / 32.0f - 1.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
      c.Set(x, y, Grey(1.0f, a * a * a));
    }
  return c;
}

// -- name boards ----------------------------------------------------------------------------

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error(path.string() + ": cannot read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::u32string Utf32(const std::string& text) {
  std::u32string out;
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const int length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    char32_t code = length == 1 ? c : c & (0x7F >> length);
    for (int k = 1; k < length && i + k < text.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    out.push_back(code);
    i += length;
  }
  return out;
}

class Lettering {
 public:
  Lettering() : m_data(std::make_shared<std::string>(ReadFile(kBoardFont))) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_data->data());
    if (!stbtt_InitFont(&m_font, bytes, stbtt_GetFontOffsetForIndex(bytes, 0)))
      throw std::runtime_error(std::string(kBoardFont) + ": not a font");
  }

  // Writes `text` centred on column cx with its baseline on row `baseline`, `size` pixels high.
  void Write(Canvas& c, const std::u32string& text, float cx, float baseline, float size,
             const Rgba& colour) const {
    float scale = stbtt_ScaleForPixelHeight(&m_font, size);
    const float width = Width(text, scale);
    const float room = static_cast<float>(c.Width()) * 0.92f;
    if (width > room) scale *= room / width;  // long names are set narrower
    float x = cx - Width(text, scale) / 2;
    for (std::size_t i = 0; i < text.size(); ++i) {
      int w = 0, h = 0, ox = 0, oy = 0;
      unsigned char* glyph = stbtt_GetCodepointBitmap(&m_font, scale, scale,
                                                      static_cast<int>(text[i]), &w, &h, &ox, &oy);
      const int left = static_cast<int>(std::lround(x)) + ox;
      const int top = static_cast<int>(std::lround(baseline)) + oy;
      for (int y = 0; y < h; ++y)
        for (int gx = 0; gx < w; ++gx) {
          const float a = glyph[y * w + gx] / 255.0f;
          if (a > 0) c.Set(left + gx, top + y, Mix(c.Get(left + gx, top + y), colour, a));
        }
      stbtt_FreeBitmap(glyph, nullptr);
      x += Advance(text, i, scale);
    }
  }

 private:
  float Advance(const std::u32string& text, std::size_t i, float scale) const {
    int advance = 0, bearing = 0;
    stbtt_GetCodepointHMetrics(&m_font, static_cast<int>(text[i]), &advance, &bearing);
    int kern = i + 1 < text.size()
                   ? stbtt_GetCodepointKernAdvance(&m_font, static_cast<int>(text[i]),
                                                   static_cast<int>(text[i + 1]))
                   : 0;
    return static_cast<float>(advance + kern) * scale;
  }
  float Width(const std::u32string& text, float scale) const {
    float w = 0;
    for (std::size_t i = 0; i < text.size(); ++i) w += Advance(text, i, scale);
    return w;
  }

  std::shared_ptr<std::string> m_data;
  stbtt_fontinfo m_font{};
};

// A station's board: u along it (left to right as read), v up; the name in the first
// language large, in the second under it.
// 512 × 128 pixels (about 115 a metre of board) keep the eight boards of a line at a few
// megabytes in memory, mipmaps included, and still read from the cab across the hall.
Canvas NameBoard(const std::string& first, const std::string& second) {
  static const Lettering lettering;
  Canvas c(512, 128, {0.06f, 0.09f, 0.2f});
  c.Rect(0, 0, 512, 5, Grey(0.75f));
  c.Rect(0, 123, 512, 128, Grey(0.75f));
  c.Rect(0, 0, 5, 128, Grey(0.75f));
  c.Rect(507, 0, 512, 128, Grey(0.75f));
  lettering.Write(c, Utf32(first), 256, 70, 60, Grey(0.96f));
  lettering.Write(c, Utf32(second), 256, 109, 32, {0.85f, 0.8f, 0.6f});
  return c;
}

// The destination plate behind an 81-717's front window: the terminus in black on a white
// plate that the sign's lamp lights from behind, Russian over English; u left to right as
// read, v up. 512 x 104 pixels for the 1.2 m x 0.25 m plate.
Canvas DestinationPlate(const std::string& first, const std::string& second) {
  static const Lettering lettering;
  Canvas c(512, 104, {0.93f, 0.93f, 0.88f});
  c.Rect(0, 0, 512, 4, Grey(0.15f));
  c.Rect(0, 100, 512, 104, Grey(0.15f));
  c.Rect(0, 0, 4, 104, Grey(0.15f));
  c.Rect(508, 0, 512, 104, Grey(0.15f));
  lettering.Write(c, Utf32(first), 256, 60, 58, Grey(0.05f));
  lettering.Write(c, Utf32(second), 256, 91, 26, Grey(0.25f));
  return c;
}

using Json = nlohmann::json;

Json ReadJson(const std::filesystem::path& path) { return Json::parse(ReadFile(path)); }

}  // namespace

std::vector<TextureRecipe> LineTextures(const std::filesystem::path& localization) {
  std::vector<TextureRecipe> recipes = {
      {"lines/StationTiles.png", StationTiles},
      {"lines/Marble.png", Marble},
      {"lines/Glow.png", Glow},
  };
  // Station names: the keys "#Station.<id>", in the Russian text first (the lines' own
  // language), then the English.
  const Json keys = ReadJson(localization / "LanguageData.json")["fields"]["Keys"];
  const Json russian = ReadJson(localization / "Russian.json")["fields"]["Items"];
  const Json english = ReadJson(localization / "English.json")["fields"]["Items"];
  const std::string prefix = "#Station.";
  for (std::size_t i = 0; i < keys.size() && i < russian.size() && i < english.size(); ++i) {
    const std::string key = keys[i].get<std::string>();
    if (key.rfind(prefix, 0) != 0) continue;
    const std::string id = key.substr(prefix.size());
    const std::string first = russian[i].get<std::string>(), second = english[i].get<std::string>();
    recipes.push_back({"lines/Names/Station" + id + ".png",
                       [first, second] { return NameBoard(first, second); }});
    recipes.push_back({"trains/81-717/Destinations/Station" + id + ".png",
                       [first, second] { return DestinationPlate(first, second); }});
  }
  return recipes;
}

}  // namespace texgen
