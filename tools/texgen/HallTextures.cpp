#include "tools/texgen/HallTextures.h"

#include <array>
#include <cmath>
#include <string_view>

namespace texgen {

namespace {

constexpr Rgba Grey(float v, float a = 1) { return {v, v, v, a}; }

// Hall floor: trowelled concrete in 2 m slabs, one repeat = 2 m, with a few oil stains.
Canvas HallFloor() {
  Canvas c(256, 256, {0.5f, 0.49f, 0.46f});
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float cloud =
          Fractal(static_cast<float>(x) / 32.0f, static_cast<float>(y) / 32.0f, 8, 201, 4);
      const float stain =
          Fractal(static_cast<float>(x) / 64.0f, static_cast<float>(y) / 64.0f, 4, 202, 2);
      Rgba p = Scaled({0.5f, 0.49f, 0.46f}, 0.82f + cloud * 0.35f);
      if (stain > 0.68f) p = Scaled(p, 1.0f - (stain - 0.68f) * 1.6f);
      c.Set(x, y, p);
    }
  c.Grain(0.06f, 32, 203, 2);
  c.SeamH(0, 0.45f);
  c.SeamV(0, 0.45f);
  return c;
}

// Upper walls: pale green painted plaster with the joints of 2 m panels; one repeat = 2 m
// (u along the wall, v up it).
Canvas HallPlaster() {
  Canvas c(128, 128, {0.78f, 0.84f, 0.76f});
  c.Grain(0.05f, 8, 211, 3);
  c.SeamV(0, 0.2f);
  return c;
}

// Gate leaves: two leaves of ribbed steel painted green, a wicket door in the left leaf and
// a row of small panes high up. u runs across both leaves (0..1 over 4.6 m), v up them
// (0..1 over 5.55 m).
Canvas HallGate() {
  const Rgba paint{0.16f, 0.34f, 0.26f};
  Canvas c(128, 256, paint);
  for (int x = 0; x < 128; x += 8) c.Rect(x, 0, x + 2, 256, Scaled(paint, 0.75f));
  c.Rect(62, 0, 66, 256, Grey(0.1f));  // the joint between the leaves
  for (int x = 6; x < 122; x += 14) {
    if (x > 56 && x < 66) continue;
    c.Rect(x, 40, x + 10, 62, {0.55f, 0.62f, 0.66f});
    c.Rect(x, 40, x + 10, 42, Grey(0.15f));
  }
  // Wicket door, handle and a warning stripe along the bottom.
  c.Rect(14, 128, 46, 252, Scaled(paint, 1.15f));
  c.Rect(14, 128, 46, 130, Grey(0.1f));
  c.Rect(14, 128, 16, 252, Grey(0.1f));
  c.Rect(44, 128, 46, 252, Grey(0.1f));
  c.Rect(40, 190, 43, 196, Grey(0.7f));
  for (int x = 0; x < 128; ++x)
    for (int y = 248; y < 256; ++y)
      c.Set(x, y, ((x + y) / 8) % 2 ? Rgba{0.9f, 0.75f, 0.1f} : Grey(0.12f));
  c.Grain(0.06f, 8, 221, 2);
  return c;
}

// Glyphs 5 wide and 7 high, one string per row, '#' set.
struct Glyph {
  char letter;
  std::array<std::string_view, 7> rows;
};

constexpr Glyph kGlyphs[] = {
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
};

// Writes `text` with its top left at (x, y), each glyph cell `scale` pixels, one cell apart.
void Letters(Canvas& c, int x, int y, int scale, std::string_view text, const Rgba& colour) {
  for (char letter : text) {
    for (const Glyph& glyph : kGlyphs) {
      if (glyph.letter != letter) continue;
      for (int row = 0; row < 7; ++row)
        for (int col = 0; col < 5; ++col)
          if (glyph.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] == '#')
            c.Rect(x + col * scale, y + row * scale, x + (col + 1) * scale, y + (row + 1) * scale,
                   colour);
    }
    x += 6 * scale;
  }
}

// The metro's red "M" in a white disc, centred at (cx, cy).
void MetroMark(Canvas& c, float cx, float cy, float radius) {
  c.Disc(cx, cy, radius, Grey(0.96f));
  const Rgba red{0.85f, 0.1f, 0.12f};
  const float w = radius * 0.2f, h = radius * 1.1f;
  const int top = static_cast<int>(cy - h / 2), bottom = static_cast<int>(cy + h / 2);
  const float left = cx - radius * 0.62f, right = cx + radius * 0.62f - w;
  for (int y = top; y < bottom; ++y) {
    const float t = static_cast<float>(y - top) / static_cast<float>(bottom - top);
    c.Rect(static_cast<int>(left), y, static_cast<int>(left + w), y + 1, red);
    c.Rect(static_cast<int>(right), y, static_cast<int>(right + w), y + 1, red);
    // The two diagonals meet at the middle, 60 % of the way down.
    if (t < 0.6f) {
      const float k = t / 0.6f;
      const float a = left + k * (cx - w / 2 - left), b = right - k * (right - (cx - w / 2));
      c.Rect(static_cast<int>(a), y, static_cast<int>(a + w * 1.1f), y + 1, red);
      c.Rect(static_cast<int>(b), y, static_cast<int>(b + w * 1.1f), y + 1, red);
    }
  }
}

// The hall's sign over the gates: the metro mark and "KOVRAIL" above "DEPOT", white on the
// lines' blue with a white rim; the whole picture covers the sign once (4:1).
Canvas HallSign() {
  const Rgba blue{0.06f, 0.2f, 0.48f};
  Canvas c(512, 128, Grey(0.95f));
  c.Rect(6, 6, 506, 122, blue);
  MetroMark(c, 66, 64, 46);
  Letters(c, 136, 14, 8, "KOVRAIL", Grey(0.97f));
  Letters(c, 228, 82, 5, "DEPOT", {0.95f, 0.8f, 0.25f});
  return c;
}

}  // namespace

const std::vector<TextureRecipe>& HallTextures() {
  static const std::vector<TextureRecipe> recipes = {{"world/HallFloor.png", HallFloor},
                                                     {"world/HallPlaster.png", HallPlaster},
                                                     {"world/HallGate.png", HallGate},
                                                     {"world/HallSign.png", HallSign}};
  return recipes;
}

}  // namespace texgen
