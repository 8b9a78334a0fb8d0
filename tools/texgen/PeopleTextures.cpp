/*
 * Paints one small grid of flat colours, an outfit per row and a body part per column, and offers
 * it as a single recipe. Palette() reads the colour table from Outfits() and fills the pixels, but
 * only when the recipe's paint function is called. Both tables are built on first use and then
 * shared by reference.
 */
#include "tools/texgen/PeopleTextures.h"

#include <array>

#include "tools/texgen/Canvas.h"

namespace texgen {

namespace {

constexpr int kSwatch = 8;  // pixels per swatch side
// kRows sizes both the outfit table and the picture's height, so changing it moves every outfit's
// v.
constexpr int kColumns = 8, kRows = 16;

Rgba Rgb(float r, float g, float b) { return {r, g, b, 1}; }

// Outfits as a metro crowd wears them: dark coats and jackets, jeans, a few bright tops.
struct Outfit {
  // The table below fills these by position, so reordering them would silently swap colours
  // between body parts.
  Rgba skin, hair, top, collar, lower, shoes, legs;
};

const std::array<Outfit, kRows>& Outfits() {
  const Rgba light = Rgb(0.93f, 0.76f, 0.64f), fair = Rgb(0.96f, 0.82f, 0.72f);
  const Rgba tan = Rgb(0.78f, 0.58f, 0.43f), dark = Rgb(0.52f, 0.36f, 0.26f);
  const Rgba brown = Rgb(0.3f, 0.2f, 0.13f), black = Rgb(0.1f, 0.09f, 0.08f);
  const Rgba blonde = Rgb(0.78f, 0.64f, 0.4f), grey = Rgb(0.62f, 0.6f, 0.58f);
  const Rgba auburn = Rgb(0.48f, 0.22f, 0.12f);
  const Rgba jeans = Rgb(0.2f, 0.27f, 0.42f), charcoal = Rgb(0.2f, 0.2f, 0.22f);
  const Rgba white = Rgb(0.88f, 0.88f, 0.86f), nylon = Rgb(0.3f, 0.26f, 0.24f);
  const Rgba shoeBlack = Rgb(0.07f, 0.07f, 0.07f), shoeBrown = Rgb(0.28f, 0.17f, 0.1f);
  static const std::array<Outfit, kRows> outfits = {{
      {light, brown, Rgb(0.16f, 0.2f, 0.32f), white, Rgb(0.35f, 0.35f, 0.37f), shoeBlack, nylon},
      {fair, blonde, Rgb(0.62f, 0.12f, 0.12f), black, jeans, shoeBlack, nylon},
      {tan, black, Rgb(0.22f, 0.3f, 0.2f), Rgb(0.7f, 0.66f, 0.55f), charcoal, shoeBrown, nylon},
      {light, grey, Rgb(0.45f, 0.38f, 0.3f), white, Rgb(0.3f, 0.28f, 0.26f), shoeBrown, nylon},
      {dark, black, Rgb(0.12f, 0.12f, 0.13f), Rgb(0.6f, 0.1f, 0.1f), jeans, shoeBlack, nylon},
      {fair, auburn, Rgb(0.74f, 0.62f, 0.44f), white, Rgb(0.15f, 0.15f, 0.17f), shoeBlack,
       Rgb(0.2f, 0.18f, 0.17f)},
      {light, brown, Rgb(0.3f, 0.33f, 0.36f), Rgb(0.2f, 0.3f, 0.5f), jeans, Rgb(0.8f, 0.8f, 0.78f),
       nylon},
      {tan, brown, Rgb(0.5f, 0.16f, 0.3f), black, Rgb(0.18f, 0.18f, 0.2f), shoeBlack, nylon},
      {light, blonde, Rgb(0.2f, 0.42f, 0.55f), white, Rgb(0.55f, 0.5f, 0.42f), shoeBrown, nylon},
      {fair, black, Rgb(0.08f, 0.08f, 0.09f), Rgb(0.85f, 0.7f, 0.2f), charcoal, shoeBlack,
       Rgb(0.1f, 0.1f, 0.1f)},
      {dark, black, Rgb(0.55f, 0.5f, 0.2f), Rgb(0.3f, 0.25f, 0.15f), jeans, shoeBrown, nylon},
      {light, grey, Rgb(0.24f, 0.24f, 0.3f), white, Rgb(0.24f, 0.24f, 0.3f), shoeBlack, nylon},
      {fair, brown, Rgb(0.85f, 0.45f, 0.2f), black, jeans, Rgb(0.85f, 0.85f, 0.85f), nylon},
      {tan, auburn, Rgb(0.36f, 0.26f, 0.44f), white, Rgb(0.2f, 0.2f, 0.2f), shoeBlack, nylon},
      {light, black, Rgb(0.36f, 0.4f, 0.3f), Rgb(0.9f, 0.9f, 0.9f), Rgb(0.4f, 0.36f, 0.3f),
       shoeBrown, nylon},
      {fair, blonde, Rgb(0.7f, 0.7f, 0.72f), Rgb(0.2f, 0.2f, 0.4f), Rgb(0.12f, 0.14f, 0.25f),
       shoeBlack, Rgb(0.25f, 0.2f, 0.18f)},
  }};
  return outfits;
}

Canvas Palette() {
  // The swatches cover the whole 64 x 128 canvas, so any magenta left in the result means one was
  // not drawn.
  Canvas c(kColumns * kSwatch, kRows * kSwatch, Rgb(1, 0, 1));
  // Texture v runs from the bottom of the picture, and outfit k sits at v = k / 16.
  for (int row = 0; row < kRows; ++row) {
    const Outfit& o = Outfits()[static_cast<std::size_t>(row)];
    // The order here fixes each part's u: top is column 2, pixels 16 to 23, from u = 0.25. The
    // eighth colour is the same for every outfit, so it is not in the table.
    const Rgba swatches[kColumns] = {o.skin,  o.hair,  o.top,  o.collar,
                                     o.lower, o.shoes, o.legs, Rgb(0.08f, 0.06f, 0.05f)};
    // Flips the rows, since y counts down from the top: row 0 gets y0 = 120, the bottom strip, and
    // row 15 gets y0 = 0.
    const int y0 = (kRows - 1 - row) * kSwatch;
    for (int column = 0; column < kColumns; ++column)
      c.Rect(column * kSwatch, y0, (column + 1) * kSwatch, y0 + kSwatch, swatches[column]);
  }
  return c;
}

}  // namespace

const std::vector<TextureRecipe>& PeopleTextures() {
  // Static because main's lambdas hold references to these recipes and run after this call has
  // returned.
  static const std::vector<TextureRecipe> recipes = {{"people/Palette.png", Palette}};
  return recipes;
}

}  // namespace texgen
