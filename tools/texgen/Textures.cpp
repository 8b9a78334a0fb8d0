#include "tools/texgen/Textures.h"

#include <algorithm>
#include <cmath>

namespace texgen {

namespace {

constexpr Rgba Grey(float v, float a = 1) { return {v, v, v, a}; }

// Car sides: v runs from the skirt's lower edge (0.9 m above the rail, v = 0) to the eaves
// (3.2 m, v = 1); one repeat covers 2 m of length. Windows and doors are geometry of their
// own, so the picture is a band profile with panel seams.
constexpr float kSkirt = 0.9f, kEaves = 3.2f;
int BodyRow(const Canvas& c, float height) {
  return static_cast<int>(std::lround((kEaves - height) / (kEaves - kSkirt) * c.Height()));
}

void Band(Canvas& c, float from, float to, const Rgba& colour) {
  c.Rect(0, BodyRow(c, to), c.Width(), BodyRow(c, from), colour);
}

// Rivet heads along a row, every `step` pixels.
void Rivets(Canvas& c, int row, int step, const Rgba& colour) {
  for (int x = step / 2; x < c.Width(); x += step)
    c.Disc(static_cast<float>(x) + 0.5f, static_cast<float>(row) + 0.5f, 1.1f, colour);
}

Canvas CarSide(const Rgba& lower, const Rgba& stripe, const Rgba& stripeEdge, const Rgba& upper,
               float stripeFrom, float stripeTo, std::uint32_t seed) {
  Canvas c(128, 256, upper);
  Band(c, kSkirt, 1.02f, Grey(0.22f));
  Band(c, 1.02f, stripeFrom, lower);
  Band(c, stripeFrom, stripeTo, stripe);
  Band(c, stripeFrom - 0.015f, stripeFrom, stripeEdge);
  Band(c, stripeTo, stripeTo + 0.015f, stripeEdge);
  // Panel seams every metre and the rain gutter under the eaves.
  c.SeamV(0, 0.25f);
  c.SeamV(64, 0.25f);
  Band(c, 3.1f, 3.13f, Scaled(upper, 0.7f));
  Rivets(c, BodyRow(c, 1.05f), 8, Scaled(lower, 0.8f));
  Rivets(c, BodyRow(c, 3.08f), 8, Scaled(upper, 0.8f));
  c.Grain(0.05f, 8, seed);
  // Road dirt creeps up from the skirt.
  for (int y = BodyRow(c, 1.4f); y < c.Height(); ++y) {
    const float t = static_cast<float>(y - BodyRow(c, 1.4f)) /
                    static_cast<float>(c.Height() - BodyRow(c, 1.4f));
    for (int x = 0; x < c.Width(); ++x) c.Set(x, y, Scaled(c.Get(x, y), 1.0f - 0.25f * t * t));
  }
  return c;
}

Canvas Body717() {
  return CarSide({0.36f, 0.5f, 0.6f}, {0.13f, 0.22f, 0.38f}, Grey(0.88f), {0.64f, 0.72f, 0.78f},
                 1.7f, 1.86f, 11);
}

Canvas BodyM110() {
  return CarSide(Grey(0.9f), {0.78f, 0.08f, 0.1f}, {0.55f, 0.04f, 0.06f}, Grey(0.93f), 1.55f, 1.82f,
                 12);
}

// Roof: u across the car, v along it, one repeat = 2 m; ribs run across.
Canvas Roof() {
  Canvas c(64, 64, Grey(0.45f));
  for (int y = 0; y < 64; y += 16) {
    c.Rect(0, y, 64, y + 2, Grey(0.55f));
    c.Rect(0, y + 2, 64, y + 3, Grey(0.32f));
  }
  c.Grain(0.12f, 4, 21);
  return c;
}

// Window glass, one picture per pane: dark and mostly see-through, with a pale streak.
Canvas Glass() {
  Canvas c(64, 64, {0.12f, 0.17f, 0.2f, 0.28f});
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const float d = std::abs(static_cast<float>(x + y) - 60.0f);
      const float streak = std::clamp(1.0f - d / 9.0f, 0.0f, 1.0f) * 0.25f;
      Rgba p = c.Get(x, y);
      c.Set(x, y, {p.r + streak, p.g + streak, p.b + streak, p.a + streak * 0.6f});
    }
  return c;
}

// A door leaf seen from outside: u across the leaf (0 at its hinge side... the leading edge
// at u = 1), v from the floor (1.1 m above the rail) to the top (3.0 m). The leaf's window is
// painted on (1.95 to 2.75 m) since the leaves move and the interior behind them is dark.
int LeafRow(const Canvas& c, float height) {
  return static_cast<int>(std::lround((3.0f - height) / 1.9f * c.Height()));
}

Canvas DoorLeaf(const Rgba& lower, const Rgba& stripe, const Rgba& upper, float stripeFrom,
                float stripeTo, std::uint32_t seed) {
  Canvas c(64, 128, upper);
  const auto band = [&](float from, float to, const Rgba& colour) {
    c.Rect(0, LeafRow(c, to), c.Width(), LeafRow(c, from), colour);
  };
  band(1.1f, stripeFrom, lower);
  band(stripeFrom, stripeTo, stripe);
  // The window with its rubber frame.
  c.Rect(7, LeafRow(c, 2.78f), 57, LeafRow(c, 1.92f), Grey(0.08f));
  c.Rect(9, LeafRow(c, 2.75f), 55, LeafRow(c, 1.95f), {0.14f, 0.19f, 0.23f});
  for (int y = LeafRow(c, 2.75f); y < LeafRow(c, 1.95f); ++y)
    for (int x = 9; x < 55; ++x) {
      const float d = std::abs(static_cast<float>(x) * 1.6f + static_cast<float>(y) - 70.0f);
      if (d < 8) c.Set(x, y, Mix(c.Get(x, y), Grey(0.6f), 0.25f * (1 - d / 8)));
    }
  // The rubber seal on the leading edge and a darker outline.
  c.Rect(60, 0, 64, 128, Grey(0.06f));
  c.Rect(0, 0, 2, 128, Scaled(upper, 0.6f));
  c.Rect(0, 0, 64, 2, Scaled(upper, 0.6f));
  c.Rect(0, 126, 64, 128, Grey(0.15f));
  c.Grain(0.04f, 4, seed);
  return c;
}

Canvas Door717() {
  return DoorLeaf({0.36f, 0.5f, 0.6f}, {0.13f, 0.22f, 0.38f}, {0.64f, 0.72f, 0.78f}, 1.7f, 1.86f,
                  31);
}

Canvas DoorM110() {
  return DoorLeaf(Grey(0.9f), {0.78f, 0.08f, 0.1f}, Grey(0.93f), 1.55f, 1.82f, 32);
}

// Inside walls and ceiling: plastic panels, one repeat = 1 m square.
Canvas Interior(const Rgba& panel, const Rgba& trim, std::uint32_t seed) {
  Canvas c(64, 64, panel);
  c.SeamV(0, 0.2f);
  c.SeamV(32, 0.1f);
  c.Rect(0, 60, 64, 64, trim);
  c.Grain(0.04f, 4, seed);
  return c;
}

Canvas Interior717() { return Interior({0.86f, 0.8f, 0.66f}, {0.55f, 0.45f, 0.32f}, 41); }
Canvas InteriorM110() { return Interior({0.84f, 0.86f, 0.88f}, {0.25f, 0.4f, 0.65f}, 42); }

// Floor: ribbed linoleum, one repeat = 1 m, ribs along the car.
Canvas Floor() {
  Canvas c(64, 64, {0.3f, 0.26f, 0.22f});
  for (int x = 0; x < 64; x += 4) c.SeamV(x, 0.18f);
  c.Grain(0.15f, 8, 51);
  return c;
}

// Seat cushions: one picture per seat face; vertical stitched channels.
Canvas Seat(const Rgba& cloth, std::uint32_t seed) {
  Canvas c(64, 64, cloth);
  for (int x = 0; x < 64; x += 16) {
    c.SeamV(x, 0.35f);
    c.SeamV(x + 1, 0.15f);
  }
  c.Grain(0.12f, 16, seed, 2);
  return c;
}

Canvas Seat717() { return Seat({0.45f, 0.2f, 0.13f}, 61); }
Canvas SeatM110() { return Seat({0.2f, 0.3f, 0.5f}, 62); }

// The driver's desk, seen from the driver: one picture over the sloping top, painted
// sheet-steel panels with their seams and screw heads; the switches, buttons and instruments
// on it are objects of their own. u runs across the desk (x = -1.28..1.28 m), v up the slope.
Canvas Pult(const Rgba& paint, bool modern, std::uint32_t seed) {
  Canvas c(256, 128, paint);
  c.Grain(0.05f, 8, seed);
  const int seams[] = {0, 68, 133, 233};
  for (int x : seams) {
    c.SeamV(x, 0.55f);
    c.SeamV(x + 1, 0.8f);
    for (int y : {10, 118})
      for (int dx : {5, -5}) {
        if (x + dx < 0) continue;
        c.Disc(static_cast<float>(x + dx), static_cast<float>(y), 1.6f, Scaled(paint, 0.6f));
        c.Disc(static_cast<float>(x + dx) - 0.4f, static_cast<float>(y) - 0.4f, 0.8f,
               Scaled(paint, 1.3f));
      }
  }
  if (modern) {  // a lighter trim band
    Rgba trim = Scaled(paint, 1.4f);
    trim.a = 0.5f;
    c.Blend(0, 48, 256, 80, trim);
  }
  c.Rect(0, 0, 256, 3, Grey(0.1f));
  c.Rect(0, 125, 256, 128, Grey(0.1f));
  return c;
}

Canvas Pult717() { return Pult({0.34f, 0.44f, 0.4f}, false, 71); }
Canvas PultM110() { return Pult(Grey(0.22f), true, 72); }

// Customization skins: other colour schemes over the same pictures.
Canvas Body717Heritage() {
  return CarSide({0.86f, 0.8f, 0.62f}, {0.7f, 0.1f, 0.1f}, Grey(0.95f), {0.9f, 0.86f, 0.72f}, 1.7f,
                 1.86f, 13);
}
Canvas BodyM110Azure() {
  return CarSide({0.12f, 0.35f, 0.62f}, Grey(0.95f), {0.05f, 0.15f, 0.3f}, {0.72f, 0.84f, 0.92f},
                 1.55f, 1.82f, 14);
}
Canvas Interior717Wood() { return Interior({0.55f, 0.36f, 0.2f}, {0.3f, 0.18f, 0.1f}, 43); }
Canvas InteriorM110Mint() { return Interior({0.7f, 0.88f, 0.8f}, {0.1f, 0.45f, 0.35f}, 44); }
Canvas Seat717Green() { return Seat({0.15f, 0.42f, 0.2f}, 63); }
Canvas SeatM110Orange() { return Seat({0.85f, 0.45f, 0.1f}, 64); }
Canvas Pult717Blue() { return Pult({0.2f, 0.3f, 0.55f}, false, 73); }
Canvas PultM110Sand() { return Pult({0.7f, 0.62f, 0.48f}, true, 74); }
// Handrails: a plain metal finish, brushed along the rail.
Canvas Metal(const Rgba& colour, std::uint32_t seed) {
  Canvas c(16, 16, colour);
  c.Grain(0.1f, 2, seed);
  return c;
}
Canvas HandrailChrome() { return Metal(Grey(1.0f), 81); }
Canvas HandrailBrass() { return Metal({1.0f, 0.72f, 0.25f}, 82); }

// Under the car: grime-dark steel.
Canvas Underframe() {
  Canvas c(64, 64, Grey(0.16f));
  c.Grain(0.3f, 8, 81);
  return c;
}

// Tunnel lining of cast-iron rings: u across the wall (floor to top, or across the vault),
// v along the tunnel, one repeat = 4 m with a ring every metre. Rows of the picture run
// across the tunnel.
Canvas TunnelTubing() {
  Canvas c(256, 256, {0.3f, 0.29f, 0.27f});
  c.Grain(0.18f, 8, 91);
  for (int ring = 0; ring < 4; ++ring) {
    const int y0 = ring * 64;
    // The ring flange: a raised lip, lit on one side and shaded on the other.
    c.Rect(0, y0, 256, y0 + 3, {0.42f, 0.4f, 0.37f});
    c.Rect(0, y0 + 3, 256, y0 + 5, {0.16f, 0.15f, 0.14f});
    c.Rect(0, y0 + 61, 256, y0 + 64, {0.2f, 0.19f, 0.18f});
    // Segment joints, staggered from ring to ring.
    const int shift = (ring % 2) * 43;
    for (int s = 0; s < 3; ++s) {
      const int x = (shift + s * 86) % 256;
      c.Rect(x, y0, x + 3, y0 + 64, {0.17f, 0.16f, 0.15f});
    }
    // Bolts along the flange.
    for (int x = 8; x < 256; x += 21)
      c.Disc(static_cast<float>(x), static_cast<float>(y0) + 7.5f, 2.0f, Grey(0.12f));
    // Stiffening ribs across each segment.
    for (int x = 0; x < 256; x += 43) c.Rect(x + 20, y0 + 5, x + 22, y0 + 61, {0.34f, 0.33f, 0.3f});
  }
  // Water stains running down the walls.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float stain =
          Fractal(static_cast<float>(x) / 64.0f, static_cast<float>(y) / 16.0f, 4, 92, 3);
      if (stain > 0.62f) c.Set(x, y, Scaled(c.Get(x, y), 0.8f));
    }
  // Cables along the wall, at about 2.5 m to 2.9 m up.
  for (int k = 0; k < 4; ++k) {
    const int x = 138 + k * 6;
    c.Rect(x, 0, x + 4, 256, Grey(0.07f));
    c.Rect(x + 1, 0, x + 2, 256, Grey(0.2f));
  }
  return c;
}

// Track bed: u across the bed (3.2 m wide, the rails at u = 0.2625 and 0.7375), v along it,
// one repeat = 3.2 m with five concrete sleepers.
Canvas Ballast() {
  Canvas c(256, 256, {0.3f, 0.28f, 0.25f});
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float stone =
          Fractal(static_cast<float>(x) / 8.0f, static_cast<float>(y) / 8.0f, 32, 101, 2);
      c.Set(x, y, Scaled(c.Get(x, y), 0.6f + stone * 0.8f));
    }
  for (int s = 0; s < 5; ++s) {
    const int y0 = s * 51 + 15;
    c.Rect(12, y0 + 2, 244, y0 + 22, Grey(0.12f, 1));  // shadow
    c.Rect(12, y0, 244, y0 + 19, Grey(0.55f));
    c.Rect(12, y0, 244, y0 + 2, Grey(0.65f));
    // Base plates and clips under the rails.
    for (int rail : {67, 189}) {
      c.Rect(rail - 10, y0 + 2, rail + 10, y0 + 17, Grey(0.2f));
      c.Rect(rail - 4, y0 + 4, rail + 4, y0 + 15, Grey(0.3f));
    }
  }
  c.Grain(0.08f, 8, 102);
  return c;
}

// Rail head: u across the 7 cm head, v along the rail (one repeat = 1 m).
Canvas Rail() {
  Canvas c(16, 32, {0.38f, 0.3f, 0.24f});
  c.Rect(3, 0, 13, 32, Grey(0.72f));
  c.Rect(6, 0, 10, 32, Grey(0.86f));
  c.Grain(0.08f, 4, 111, 2);
  return c;
}

// Station walls: glazed tiles 25 cm square, one repeat = 1 m (the material repeats it over
// the wall's height).
Canvas WallTiles() {
  Canvas c(128, 128, {0.86f, 0.82f, 0.72f});
  for (int ty = 0; ty < 4; ++ty)
    for (int tx = 0; tx < 4; ++tx) {
      const float shade = 0.94f + Hash(tx, ty, 121) * 0.1f;
      c.Rect(tx * 32 + 1, ty * 32 + 1, tx * 32 + 32, ty * 32 + 32,
             Scaled({0.86f, 0.82f, 0.72f}, shade));
    }
  c.Grain(0.04f, 16, 122, 2);
  for (int k = 0; k < 128; k += 32) {
    c.SeamH(k, 0.35f);
    c.SeamV(k, 0.35f);
  }
  return c;
}

// Platform floor: polished granite slabs 1 m square, one repeat = 2 m.
Canvas PlatformFloor() {
  Canvas c(256, 256, {0.55f, 0.5f, 0.48f});
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x) {
      const float speck = Hash(x, y, 131);
      const float cloud =
          Fractal(static_cast<float>(x) / 32.0f, static_cast<float>(y) / 32.0f, 8, 132, 3);
      Rgba p = Scaled({0.56f, 0.5f, 0.48f}, 0.85f + cloud * 0.3f);
      if (speck > 0.93f)
        p = Grey(0.2f);
      else if (speck > 0.86f)
        p = {0.75f, 0.68f, 0.62f};
      c.Set(x, y, p);
    }
  for (int k = 0; k < 256; k += 128) {
    c.SeamH(k, 0.4f);
    c.SeamV(k, 0.4f);
  }
  return c;
}

// The platform's edge strip: u across the strip (0 at the track, 1 at the platform side),
// v along it; the yellow warning line sits back from the edge.
Canvas PlatformEdge() {
  Canvas c(64, 64, {0.5f, 0.48f, 0.46f});
  c.Rect(0, 0, 10, 64, Grey(0.35f));
  c.Rect(16, 0, 40, 64, {0.92f, 0.76f, 0.1f});
  for (int y = 0; y < 64; y += 8) c.Rect(16, y, 40, y + 1, {0.7f, 0.55f, 0.05f});
  c.Grain(0.08f, 8, 141, 2);
  return c;
}

// Station vault: painted plaster with coffer lines, one repeat = 4 m.
Canvas Ceiling() {
  Canvas c(128, 128, {0.88f, 0.87f, 0.83f});
  c.Grain(0.05f, 8, 151);
  c.Rect(0, 0, 128, 4, {0.72f, 0.7f, 0.66f});
  c.Rect(0, 0, 4, 128, {0.72f, 0.7f, 0.66f});
  return c;
}

}  // namespace

const std::vector<TextureRecipe>& AllTextures() {
  static const std::vector<TextureRecipe> recipes = {
      {"trains/Body_717.png", Body717},
      {"trains/Body_M110.png", BodyM110},
      {"trains/Roof.png", Roof},
      {"trains/Glass.png", Glass},
      {"trains/Door_717.png", Door717},
      {"trains/Door_M110.png", DoorM110},
      {"trains/Interior_717.png", Interior717},
      {"trains/Interior_M110.png", InteriorM110},
      {"trains/Floor.png", Floor},
      {"trains/Seat_717.png", Seat717},
      {"trains/Seat_M110.png", SeatM110},
      {"trains/Pult_717.png", Pult717},
      {"trains/Pult_M110.png", PultM110},
      {"trains/Underframe.png", Underframe},
      {"customization/Body_717_Heritage.png", Body717Heritage},
      {"customization/Body_M110_Azure.png", BodyM110Azure},
      {"customization/Interior_717_Wood.png", Interior717Wood},
      {"customization/Interior_M110_Mint.png", InteriorM110Mint},
      {"customization/Seat_717_Green.png", Seat717Green},
      {"customization/Seat_M110_Orange.png", SeatM110Orange},
      {"customization/Pult_717_Blue.png", Pult717Blue},
      {"customization/Pult_M110_Sand.png", PultM110Sand},
      {"customization/Handrail_Chrome.png", HandrailChrome},
      {"customization/Handrail_Brass.png", HandrailBrass},
      {"world/TunnelTubing.png", TunnelTubing},
      {"world/Ballast.png", Ballast},
      {"world/Rail.png", Rail},
      {"world/WallTiles.png", WallTiles},
      {"world/PlatformFloor.png", PlatformFloor},
      {"world/PlatformEdge.png", PlatformEdge},
      {"world/Ceiling.png", Ceiling},
  };
  return recipes;
}

}  // namespace texgen
