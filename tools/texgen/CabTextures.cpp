#include "tools/texgen/CabTextures.h"

#include <array>
#include <cmath>
#include <iterator>
#include <numbers>
#include <string>
#include <string_view>

namespace texgen {

namespace {

constexpr int kSize = 256;
constexpr float kCentre = kSize / 2.0f;
constexpr float kSweep = 270.0f;  // degrees, clockwise from 135° left of the top

// Digits 3 wide and 5 high, one string per row, '#' set.
constexpr std::array<std::array<std::string_view, 5>, 10> kDigits = {{
    {"###", "#.#", "#.#", "#.#", "###"},
    {".#.", "##.", ".#.", ".#.", "###"},
    {"###", "..#", "###", "#..", "###"},
    {"###", "..#", ".##", "..#", "###"},
    {"#.#", "#.#", "###", "..#", "..#"},
    {"###", "#..", "###", "..#", "###"},
    {"###", "#..", "###", "#.#", "###"},
    {"###", "..#", ".#.", ".#.", ".#."},
    {"###", "#.#", "###", "#.#", "###"},
    {"###", "#.#", "###", "..#", "###"},
}};

// How a dial looks and what its scale reads.
struct DialStyle {
  Rgba face, ink, rim;
  float fullScale;                       // the value at the end of the sweep
  float minorStep;                       // a short tick every so much
  float majorStep;                       // a long tick
  float numberStep;                      // a number every so much
  float redFrom = 0;                     // a red band from this value to the end (0: none)
  Rgba outside = {0.32f, 0.33f, 0.35f};  // the picture's corners, beyond the rim
};

// Whether the point (px, py) falls on `text` written with its centre at (cx, cy), each
// bitmap cell `cell` pixels, a cell's gap between digits.
bool OnNumber(float px, float py, float cx, float cy, float cell, const std::string& text) {
  const float width = (static_cast<float>(text.size()) * 4.0f - 1.0f) * cell;
  const float left = cx - width / 2.0f, top = cy - 2.5f * cell;
  const int col = static_cast<int>(std::floor((px - left) / cell));
  const int row = static_cast<int>(std::floor((py - top) / cell));
  if (px < left || py < top || row >= 5 || col < 0) return false;
  const std::size_t digit = static_cast<std::size_t>(col / 4);
  const int inDigit = col % 4;
  if (digit >= text.size() || inDigit == 3) return false;
  return kDigits[static_cast<std::size_t>(text[digit] - '0')][static_cast<std::size_t>(row)]
                [static_cast<std::size_t>(inDigit)] == '#';
}

// The dial's direction for a value, in radians clockwise from the top.
float AngleOf(float value, float fullScale) {
  const float degrees = -kSweep / 2.0f + kSweep * value / fullScale;
  return degrees * std::numbers::pi_v<float> / 180.0f;
}

Rgba DialAt(float px, float py, const DialStyle& s) {
  const float dx = px - kCentre, dy = py - kCentre;
  const float r = std::sqrt(dx * dx + dy * dy);
  if (r > 127.0f) return s.outside;
  if (r > 126.0f) return s.rim;
  if (r > 118.0f) return Mix(s.rim, Scaled(s.rim, 1.6f), (126.0f - r) / 8.0f);
  Rgba colour = Mix(s.face, Scaled(s.face, 0.85f), r / 118.0f);  // a shallow dish
  // Clockwise angle from the top, in degrees from the start of the sweep.
  float angle = std::atan2(dx, -dy) * 180.0f / std::numbers::pi_v<float> + kSweep / 2.0f;
  if (angle < 0) angle += 360.0f;
  const float value = angle / kSweep * s.fullScale;
  const bool onScale = angle <= kSweep + 0.5f;
  if (onScale && s.redFrom > 0 && value >= s.redFrom && r > 100.0f && r < 108.0f)
    colour = {0.8f, 0.12f, 0.1f};
  // Ticks: the nearest step's angular distance, as an arc length in pixels.
  const auto tickHit = [&](float step, float width, float inner) {
    const float nearest = std::round(value / step) * step;
    if (nearest < -0.001f || nearest > s.fullScale + 0.001f) return false;
    const float off = (value - nearest) / s.fullScale * kSweep * std::numbers::pi_v<float> / 180.0f;
    return r > inner && r < 112.0f && std::abs(off * r) < width;
  };
  if (tickHit(s.majorStep, 2.4f, 88.0f) || tickHit(s.minorStep, 1.3f, 100.0f)) colour = s.ink;
  // Numbers on a ring inside the ticks, upright.
  for (float v = 0; v <= s.fullScale + 0.001f; v += s.numberStep) {
    const float a = AngleOf(v, s.fullScale);
    const float nx = kCentre + 64.0f * std::sin(a), ny = kCentre - 64.0f * std::cos(a);
    if (OnNumber(px, py, nx, ny, 5.4f, std::to_string(static_cast<int>(std::lround(v)))))
      colour = s.ink;
  }
  if (r < 10.0f) colour = Scaled(s.rim, 0.8f);  // the needle's hub
  return colour;
}

// A dial, each pixel the mean of 4 × 4 samples so that ticks and digits keep smooth edges.
Canvas Dial(const DialStyle& style) {
  Canvas c(kSize, kSize, style.face);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      Rgba sum{0, 0, 0, 0};
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const Rgba p =
              DialAt(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                     static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f, style);
          sum = {sum.r + p.r / 16, sum.g + p.g / 16, sum.b + p.b / 16, 1};
        }
      c.Set(x, y, sum);
    }
  return c;
}

constexpr Rgba kCream{0.93f, 0.91f, 0.84f};
constexpr Rgba kBlackInk{0.06f, 0.06f, 0.07f};
constexpr Rgba kSteel{0.32f, 0.33f, 0.35f};
constexpr Rgba kScreenBlack{0.05f, 0.06f, 0.08f};
constexpr Rgba kWhiteInk{0.92f, 0.94f, 0.96f};

// 81-717: cream faces with black figures. Speed 0..100 km/h (red from 80), the train and
// brake lines 0..16, the brake cylinder 0..6 (gauge units).
Canvas SpeedDial717() { return Dial({kCream, kBlackInk, kSteel, 100, 5, 10, 20, 80}); }
Canvas LineDial() { return Dial({kCream, kBlackInk, kSteel, 16, 1, 2, 4}); }
Canvas CylinderDial() { return Dial({kCream, kBlackInk, kSteel, 6, 0.5f, 1, 1}); }
// M110: a black face with white figures, 0..100 km/h, drawn on its screen (the corners in
// the screen's colour).
Canvas SpeedDialM110() {
  return Dial({kScreenBlack, kWhiteInk, kSteel, 100, 5, 10, 20, 80, {0.02f, 0.04f, 0.07f}});
}

// The cab atlas: the four dials in the left half (2 × 2: 81-717 speed, lines, brake
// cylinder, M110 speed) and 8 × 8 swatches of 64 px in the right half, in the order the
// mesh generator names them (metal, rubber, chrome, panel face, ARS housing, dark glass,
// black button, red button, 81-717 wall, M110 wall, 81-717 seat, M110 seat, screen, door).
Canvas CabAtlas() {
  Canvas c(1024, 512, {0.5f, 0.5f, 0.5f});
  const Canvas dials[] = {SpeedDial717(), LineDial(), CylinderDial(), SpeedDialM110()};
  for (int i = 0; i < 4; ++i)
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x)
        c.Set((i % 2) * kSize + x, (i / 2) * kSize + y, dials[i].Get(x, y));
  const Rgba swatches[] = {
      {0.2f, 0.22f, 0.22f},  {0.05f, 0.05f, 0.05f},  {0.62f, 0.64f, 0.66f}, {0.2f, 0.24f, 0.26f},
      {0.16f, 0.17f, 0.18f}, {0.03f, 0.035f, 0.04f}, {0.08f, 0.08f, 0.09f}, {0.6f, 0.06f, 0.05f},
      {0.62f, 0.6f, 0.52f},  {0.7f, 0.74f, 0.74f},   {0.45f, 0.2f, 0.13f},  {0.2f, 0.3f, 0.5f},
      {0.02f, 0.04f, 0.07f}, {0.5f, 0.48f, 0.42f},
  };
  for (int i = 0; i < static_cast<int>(std::size(swatches)); ++i) {
    const int x = 512 + (i % 8) * 64, y = (i / 8) * 64;
    c.Rect(x, y, x + 64, y + 64, swatches[i]);
  }
  return c;
}

}  // namespace

const std::vector<TextureRecipe>& CabTextures() {
  static const std::vector<TextureRecipe> recipes = {
      {"trains/cab/CabAtlas.png", CabAtlas},
      {"trains/cab/Dial_Speed_M110.png", SpeedDialM110},
  };
  return recipes;
}

}  // namespace texgen
