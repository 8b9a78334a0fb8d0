/*
 * Paints tiling pictures in floating-point RGBA and turns them into PNG bytes. Hash gives
 * repeatable values at lattice points, Noise interpolates between them, Fractal sums octaves of
 * Noise, and Grain applies the result to a canvas. The drawing methods reach pixels through Get
 * and Set, which wrap coordinates, so a shape crossing one edge continues at the opposite one.
 * Channels may leave [0, 1] while painting, since they are clamped only when Bytes converts them
 * for EncodePng.
 */
#include "tools/texgen/Canvas.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

namespace texgen {

// Alpha is interpolated along with the colour, and t isn't clamped, so a value outside [0, 1]
// extrapolates.
Rgba Mix(const Rgba& a, const Rgba& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}

Rgba Scaled(const Rgba& c, float factor) { return {c.r * factor, c.g * factor, c.b * factor, c.a}; }

float Hash(int x, int y, std::uint32_t seed) {
  // Unsigned arithmetic makes overflow wrap in a defined way, also for negative coordinates, so
  // the same input gives the same value on each run.
  std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                    static_cast<std::uint32_t>(y) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  h ^= h >> 16;
  // 24 bits fit a float exactly, so the largest result, 16777215 / 16777216, stays below 1.
  return static_cast<float>(h & 0xFFFFFFu) / 16777216.0f;
}

float Noise(float x, float y, int period, std::uint32_t seed) {
  // floor, unlike a plain cast, rounds negatives down: x = -0.25 gives cell -1 and fraction 0.75.
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
  const auto at = [&](int ix, int iy) {
    // The second modulo handles negative indices: with period 8, -1 becomes 7 and 8 becomes 0, so
    // opposite edges share lattice values.
    return Hash(((ix % period) + period) % period, ((iy % period) + period) % period, seed);
  };
  // The smoothstep curve has zero slope at both ends, which hides creases at cell borders; a
  // fraction of 0.25 becomes about 0.156.
  const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
  const float top = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
  const float bottom = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
  return top + (bottom - top) * sy;
}

// The period doubles with the frequency, so each octave still tiles over the original span. Four
// octaves weigh 1 + 0.5 + 0.25 + 0.125 = 1.875, and dividing by that keeps the range. At least one
// octave is needed, or the weight is zero.
float Fractal(float x, float y, int period, std::uint32_t seed, int octaves) {
  float sum = 0, weight = 0, amplitude = 1;
  for (int o = 0; o < octaves; ++o) {
    sum += Noise(x, y, period, seed + static_cast<std::uint32_t>(o) * 101u) * amplitude;
    weight += amplitude;
    amplitude *= 0.5f;
    x *= 2;
    y *= 2;
    period *= 2;
  }
  return sum / weight;
}

Canvas::Canvas(int width, int height, const Rgba& fill)
    : m_width(width), m_height(height), m_pixels(static_cast<std::size_t>(width * height), fill) {}

Rgba Canvas::Get(int x, int y) const {
  const int index = Wrap(y, m_height) * m_width + Wrap(x, m_width);
  return m_pixels[static_cast<std::size_t>(index)];
}

void Canvas::Set(int x, int y, const Rgba& c) {
  const int index = Wrap(y, m_height) * m_width + Wrap(x, m_width);
  m_pixels[static_cast<std::size_t>(index)] = c;
}

void Canvas::Rect(int x0, int y0, int x1, int y1, const Rgba& c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) Set(x, y, c);
}

void Canvas::Blend(int x0, int y0, int x1, int y1, const Rgba& c) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Rgba under = Get(x, y);
      Rgba over = Mix(under, c, c.a);
      // Mix has also moved alpha towards the brush's, so the canvas's own alpha is put back.
      over.a = under.a;
      Set(x, y, over);
    }
}

void Canvas::Disc(float cx, float cy, float radius, const Rgba& c) {
  // The extra pixel on each side leaves room for the soft edge, which reaches half a pixel beyond
  // the radius.
  const int x0 = static_cast<int>(std::floor(cx - radius - 1)),
            x1 = static_cast<int>(std::ceil(cx + radius + 1));
  const int y0 = static_cast<int>(std::floor(cy - radius - 1)),
            y1 = static_cast<int>(std::ceil(cy + radius + 1));
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const float d =
          std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
      // Coverage falls from 1 to 0 over one pixel: with radius 10, a pixel centre at distance 9.5
      // is fully covered, at 10 half, and at 10.5 not at all.
      const float cover = std::clamp(radius - d + 0.5f, 0.0f, 1.0f) * c.a;
      if (cover <= 0) continue;
      Rgba under = Get(x, y);
      Rgba over = Mix(under, c, cover);
      over.a = under.a;
      Set(x, y, over);
    }
}

void Canvas::Grain(float amount, int period, std::uint32_t seed, int octaves) {
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      // The canvas spans exactly `period` cells in each direction, whatever its size, so the grain
      // meets itself at the edges.
      const float n = Fractal(static_cast<float>(x) * period / m_width,
                              static_cast<float>(y) * period / m_height, period, seed, octaves);
      Set(x, y, Scaled(Get(x, y), 1.0f + amount * (n - 0.5f) * 2.0f));
    }
}

void Canvas::SeamH(int y, float darken) {
  for (int x = 0; x < m_width; ++x) Set(x, y, Scaled(Get(x, y), 1.0f - darken));
}

void Canvas::SeamV(int x, float darken) {
  for (int y = 0; y < m_height; ++y) Set(x, y, Scaled(Get(x, y), 1.0f - darken));
}

std::vector<std::uint8_t> Canvas::Bytes() const {
  std::vector<std::uint8_t> out;
  out.reserve(m_pixels.size() * 4);
  const auto byte = [](float v) {
    // Clamping comes first because a value outside [0, 1] would wrap in the cast to 8 bits; 0.5
    // becomes 127.5 and rounds to 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  for (const Rgba& p : m_pixels) {
    out.push_back(byte(p.r));
    out.push_back(byte(p.g));
    out.push_back(byte(p.b));
    out.push_back(byte(p.a));
  }
  return out;
}

std::string EncodePng(const Canvas& canvas) {
  const std::vector<std::uint8_t> bytes = canvas.Bytes();
  std::string png;
  // The encoder may deliver its output in several pieces, so each is appended to the string passed
  // as context. The lambda captures nothing, as it must convert to a plain function pointer.
  const auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<std::size_t>(size));
  };
  stbi_write_png_to_func(append, &png, canvas.Width(), canvas.Height(), 4, bytes.data(),
                         canvas.Width() * 4);
  return png;
}

}  // namespace texgen
