#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace texgen {

// A colour with channels in [0, 1].
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};

Rgba Mix(const Rgba& a, const Rgba& b, float t);
Rgba Scaled(const Rgba& c, float factor);  // rgb only

// Smooth value noise in [0, 1], periodic over `period` lattice cells so that textures tile.
float Noise(float x, float y, int period, std::uint32_t seed);
// A few octaves of Noise, still in [0, 1] and still tiling.
float Fractal(float x, float y, int period, std::uint32_t seed, int octaves = 4);
// A hash of integer coordinates in [0, 1).
float Hash(int x, int y, std::uint32_t seed);

// A picture being painted: width × height RGBA pixels, row 0 at the top. Coordinates of the
// drawing calls are in pixels; rectangles include their first and exclude their last row and
// column, and wrap around the edges (the pictures tile).
class Canvas {
 public:
  Canvas(int width, int height, const Rgba& fill);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Rgba Get(int x, int y) const;
  void Set(int x, int y, const Rgba& c);

  void Rect(int x0, int y0, int x1, int y1, const Rgba& c);
  // Blends `c` over the rectangle by its alpha.
  void Blend(int x0, int y0, int x1, int y1, const Rgba& c);
  // A filled disc, blended with a soft edge.
  void Disc(float cx, float cy, float radius, const Rgba& c);
  // Multiplies every pixel's colour by 1 ± amount × (noise − 0.5) × 2.
  void Grain(float amount, int period, std::uint32_t seed, int octaves = 4);
  // A one-pixel line of a darker shade (a seam between panels), horizontal or vertical.
  void SeamH(int y, float darken);
  void SeamV(int x, float darken);

  // 8-bit RGBA, rows from the top.
  std::vector<std::uint8_t> Bytes() const;

 private:
  int Wrap(int v, int size) const { return ((v % size) + size) % size; }

  int m_width, m_height;
  std::vector<Rgba> m_pixels;
};

// The PNG file of a canvas.
std::string EncodePng(const Canvas& canvas);

}  // namespace texgen
