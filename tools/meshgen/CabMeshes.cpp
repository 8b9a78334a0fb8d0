#include "tools/meshgen/CabMeshes.h"

#include <cmath>
#include <functional>
#include <numbers>

#include <glm/geometric.hpp>

#include "tools/common/MeshBuilder.h"

namespace meshgen {

namespace {

using MeshBuilder = tools::MeshBuilder<float>;
using glm::vec2;
using glm::vec3;

constexpr float kPi = std::numbers::pi_v<float>;

// Head car measures (metres, rail top y = 0; the cab runs from the partition to the front).
constexpr float kFloor = 1.15f;
constexpr float kCeiling = 2.95f;
constexpr float kInner = 1.3f;          // inside of the side walls
constexpr float kPartition = 7.79f;     // cab side of the partition
constexpr float kScreenInside = 9.55f;  // inside face of the front wall
constexpr float kScreenBottom = 2.0f, kScreenTop = 2.9f;
constexpr float kPaneOuter = 1.1f, kPillar = 0.05f;

// The cab atlas (textures/trains/cab/CabAtlas.png, 1024 × 512): the four dial faces in the
// left half (2 × 2, 256 px each) and flat colour swatches in the right half (8 × 8 cells of
// 64 px). Everything of the cab's inside but the lamps, needles and the M110's screen dial
// is drawn from it with one material, so the cab costs a handful of draws.
enum class Dial { Speed717 = 0, Line = 1, Cylinder = 2, SpeedM110 = 3 };
enum class Swatch {
  Metal,
  Rubber,
  Chrome,
  PanelFace,
  Housing,
  DarkGlass,
  ButtonBlack,
  ButtonRed,
  Wall717,
  WallM110,
  Seat717,
  SeatM110,
  Screen,
  Door,
};

vec2 SwatchUv(Swatch s) {
  const int i = static_cast<int>(s);
  // v runs bottom to top; the cells are counted from the top-left of the right half.
  const int column = i % 8, row = i / 8;
  return {(512.0f + 64.0f * static_cast<float>(column) + 32.0f) / 1024.0f,
          1.0f - (64.0f * static_cast<float>(row) + 32.0f) / 512.0f};
}

// Where a dial picture's (u, v) in 0..1 lies in the atlas.
vec2 DialUv(Dial d, vec2 uv) {
  const int i = static_cast<int>(d);
  const int column = i % 2, row = i / 2;
  return {(static_cast<float>(column) + uv.x) * 0.25f,
          1.0f - (static_cast<float>(row) + 1.0f - uv.y) * 0.5f};
}

// A rigid placement: a frame's origin and its tilt about X (degrees, the top leaning away
// from the driver), as the prefab's objects have it.
struct Frame {
  vec3 origin{0.0f};
  float tilt = 0.0f;
  vec3 operator()(const vec3& p) const {
    const float a = tilt * kPi / 180.0f;
    return origin +
           vec3(p.x, p.y * std::cos(a) - p.z * std::sin(a), p.y * std::sin(a) + p.z * std::cos(a));
  }
  Frame Inner(const vec3& offset) const { return {(*this)(offset), tilt}; }
};

// Builds into one sub-mesh, placing every corner by `frame` and colouring flat faces from
// one swatch.
struct Painter {
  MeshBuilder& m;
  std::size_t sub;
  Frame frame;

  // The quad a-b-c-d (corners in order around it, in the frame) turned to face `toward`.
  void Face(vec3 a, vec3 b, vec3 c, vec3 d, const vec3& toward, vec2 uv) const {
    if (glm::dot(glm::cross(b - a, c - a), toward) < 0) std::swap(b, d);
    m.Quad(sub, frame(a), frame(b), frame(c), frame(d), uv, uv, uv, uv);
  }
  void Box(const vec3& lo, const vec3& hi, Swatch s) const {
    const vec2 uv = SwatchUv(s);
    const vec3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
    OrientedBox(c, {h.x, 0, 0}, {0, h.y, 0}, {0, 0, h.z}, uv);
  }
  // A box turned about its own centre: `x`, `y`, `z` are its half-edge vectors.
  void OrientedBox(const vec3& centre, const vec3& x, const vec3& y, const vec3& z, vec2 uv) const {
    const vec3 axes[] = {x, y, z};
    for (int i = 0; i < 3; ++i) {
      const vec3 u = axes[(i + 1) % 3], v = axes[(i + 2) % 3];
      for (float s : {-1.0f, 1.0f}) {
        const vec3 c = centre + axes[i] * s;
        Face(c - u - v, c - u + v, c + u + v, c + u - v, axes[i] * s, uv);
      }
    }
  }
  // A disc in the plane z = `z` facing the driver (-Z); `uvOf` maps the disc's own
  // (u, v) in 0..1 to the atlas.
  void Disc(vec2 centre, float z, float radius, int segments,
            const std::function<vec2(vec2)>& uvOf) const {
    for (int i = 0; i < segments; ++i) {
      const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
      const vec3 c(centre, z);
      const vec3 p0 = c + vec3(std::cos(a0), std::sin(a0), 0) * radius;
      const vec3 p1 = c + vec3(std::cos(a1), std::sin(a1), 0) * radius;
      const auto uv = [&](const vec3& p) {
        return uvOf(
            {0.5f + (p.x - centre.x) / (2 * radius), 0.5f + (p.y - centre.y) / (2 * radius)});
      };
      m.Triangle(sub, frame(c), frame(p1), frame(p0), uv(c), uv(p1), uv(p0));
    }
  }
  void Disc(vec2 centre, float z, float radius, int segments, Swatch s) const {
    const vec2 uv = SwatchUv(s);
    Disc(centre, z, radius, segments, [uv](vec2) { return uv; });
  }
  // The side of a cylinder along Z from z0 to z1, faces out.
  void Tube(vec2 centre, float radius, float z0, float z1, int segments, Swatch s) const {
    const vec2 uv = SwatchUv(s);
    for (int i = 0; i < segments; ++i) {
      const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
      const vec3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
      const vec3 c0(centre, z0), c1(centre, z1);
      Face(c0 + d0 * radius, c1 + d0 * radius, c1 + d1 * radius, c0 + d1 * radius, (d0 + d1) * 0.5f,
           uv);
    }
  }
  // A flat ring facing the driver between two radii, and its inner wall back to z = 0.
  void Bezel(vec2 centre, float inner, float outer, float proud, int segments) const {
    const vec2 uv = SwatchUv(Swatch::Chrome);
    for (int i = 0; i < segments; ++i) {
      const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
      const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
      const vec3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
      const vec3 c(centre, -proud), back(centre, 0.0f);
      Face(c + d0 * inner, c + d0 * outer, c + d1 * outer, c + d1 * inner, {0, 0, -1}, uv);
      Face(back + d0 * inner, c + d0 * inner, c + d1 * inner, back + d1 * inner, -(d0 + d1), uv);
    }
  }
};

// A round gauge with its face at z = 0 of `at` facing the driver: the dial picture, a
// chromed bezel standing 12 mm proud and the case behind.
void Gauge(const Painter& p, vec2 at, float radius, Dial dial) {
  p.Disc(at, 0.0f, radius, 32, [dial](vec2 uv) { return DialUv(dial, uv); });
  const float rim = radius * 0.14f;
  p.Bezel(at, radius, radius + rim, 0.012f, 32);
  p.Tube(at, radius + rim, -0.012f, 0.03f, 32, Swatch::Chrome);
}

// Measures of the desks' instruments, shared with the head wagons' prefabs (which place the
// needles, lamps and readouts on them). The instrument panel's frame: its lower edge on the
// desk at y = 1.9, z = 8.99, tilted back 30°; x as the car's, y up the panel, -z toward the
// driver. The console's frame: the desk's slope, from y = 1.7, z = 8.85, tilted 42.3°.
const Frame kPanel{{0.0f, 1.9f, 8.99f}, 30.0f};
const Frame kConsole{{0.0f, 1.7f, 8.85f}, 42.3f};
constexpr float kPanelHeight = 0.34f, kPanelDepth = 0.08f;

struct GaugePlace {
  vec2 at;
  float radius;
  Dial dial;
};

// The instrument panel and its housing from x0 to x1.
void Panel(const Painter& p, float x0, float x1) {
  const vec2 face = SwatchUv(Swatch::PanelFace), metal = SwatchUv(Swatch::Metal);
  const vec3 a(x0, 0, 0), b(x0, kPanelHeight, 0), c(x1, kPanelHeight, 0), d(x1, 0, 0);
  const vec3 back(0, 0, kPanelDepth);
  p.Face(a, b, c, d, {0, 0, -1}, face);
  p.Face(b, b + back, c + back, c, {0, 1, 0}, metal);
  p.Face(a, a + back, b + back, b, {-1, 0, 0}, metal);
  p.Face(d, c, c + back, d + back, {1, 0, 0}, metal);
}

// The 81-717's ARS unit, its face at z = 0 of its own frame: a housing 0.34 × 0.24 m, dark
// sockets behind the code lamps (upper row, y = 0.075) and the signal lamps (lower row,
// y = -0.075) at x = -0.125 + 0.05 i, and the window of the digital readouts between.
void ArsUnit(const Painter& p) {
  p.Box({-0.17f, -0.12f, 0.0f}, {0.17f, 0.12f, 0.06f}, Swatch::Housing);
  for (float y : {-0.12f, 0.11f})
    p.Box({-0.17f, y, -0.008f}, {0.17f, y + 0.01f, 0.0f}, Swatch::Metal);
  for (float x : {-0.17f, 0.16f})
    p.Box({x, -0.12f, -0.008f}, {x + 0.01f, 0.12f, 0.0f}, Swatch::Metal);
  for (int i = 0; i < 6; ++i) {
    const float x = -0.125f + 0.05f * static_cast<float>(i);
    for (float y : {-0.075f, 0.075f}) p.Disc({x, y}, -0.001f, 0.014f, 16, Swatch::DarkGlass);
  }
  p.Face({-0.15f, -0.035f, -0.001f}, {-0.15f, 0.035f, -0.001f}, {0.15f, 0.035f, -0.001f},
         {0.15f, -0.035f, -0.001f}, {0, 0, -1}, SwatchUv(Swatch::DarkGlass));
}

// Push buttons on the console in two rows of four, the last one red.
void Buttons(const Painter& p) {
  for (int i = 0; i < 8; ++i) {
    const int column = i % 4, row = i / 4;
    const vec2 at(0.14f + 0.08f * static_cast<float>(column),
                  0.07f + 0.12f * static_cast<float>(1 - row));
    const Swatch s = i == 7 ? Swatch::ButtonRed : Swatch::ButtonBlack;
    p.Disc(at, -0.009f, 0.0155f, 16, s);
    p.Tube(at, 0.0155f, -0.009f, 0.0f, 16, s);
    p.Tube(at, 0.021f, -0.002f, 0.0f, 16, Swatch::Metal);
    p.Disc(at, -0.002f, 0.021f, 16, Swatch::Metal);
  }
}

// The cab's inside common to both models, in the head car body's frame: the partition with
// its door, the driver's seat, rubber frames round the windscreen panes and the side
// windows, a wiper resting on each pane, the ceiling lamp's fitting and the controller's
// base left of the driver.
void CabShell(const Painter& p, Swatch wall, Swatch seat) {
  const vec2 wallUv = SwatchUv(wall);
  const float doorL = -0.38f, doorR = 0.38f, doorTop = 2.6f, z = kPartition;
  p.Face({-kInner, kFloor, z}, {-kInner, kCeiling, z}, {doorL, kCeiling, z}, {doorL, kFloor, z},
         {0, 0, 1}, wallUv);
  p.Face({doorR, kFloor, z}, {doorR, kCeiling, z}, {kInner, kCeiling, z}, {kInner, kFloor, z},
         {0, 0, 1}, wallUv);
  p.Face({doorL, doorTop, z}, {doorL, kCeiling, z}, {doorR, kCeiling, z}, {doorR, doorTop, z},
         {0, 0, 1}, wallUv);
  p.Box({doorL + 0.03f, kFloor, z - 0.03f}, {doorR - 0.03f, doorTop - 0.03f, z}, Swatch::Door);
  for (float x : {doorL, doorR - 0.03f})
    p.Box({x, kFloor, z - 0.05f}, {x + 0.03f, doorTop, z}, Swatch::Metal);
  p.Box({doorL, doorTop - 0.03f, z - 0.05f}, {doorR, doorTop, z}, Swatch::Metal);
  p.Box({-0.2f, 2.05f, z - 0.035f}, {0.2f, 2.45f, z - 0.03f}, Swatch::DarkGlass);  // door window
  p.Box({0.22f, 1.9f, z - 0.08f}, {0.26f, 1.96f, z - 0.03f}, Swatch::Chrome);      // handle
  // Driver's seat behind the desk on the right, its cushion 0.5 m above the floor.
  const float sx = 0.4f, sz = 8.3f;
  p.Box({sx - 0.04f, kFloor, sz - 0.04f}, {sx + 0.04f, kFloor + 0.42f, sz + 0.04f}, Swatch::Chrome);
  p.Box({sx - 0.22f, kFloor, sz - 0.22f}, {sx + 0.22f, kFloor + 0.04f, sz + 0.22f}, Swatch::Metal);
  p.Box({sx - 0.25f, kFloor + 0.42f, sz - 0.24f}, {sx + 0.25f, kFloor + 0.52f, sz + 0.24f}, seat);
  p.OrientedBox({sx, kFloor + 0.85f, sz - 0.3f}, {0.24f, 0, 0}, vec3(0, 0.33f, -0.06f),
                vec3(0, 0.012f, 0.05f), SwatchUv(seat));
  // Windscreen: a rubber frame inside each pane and a wiper resting on it.
  const float zf = kScreenInside - 0.005f, band = 0.035f;
  const vec2 metal = SwatchUv(Swatch::Metal), rubber = SwatchUv(Swatch::Rubber);
  for (float sign : {-1.0f, 1.0f}) {
    const float x0 = sign < 0 ? -kPaneOuter : kPillar, x1 = sign < 0 ? -kPillar : kPaneOuter;
    p.Box({x0, kScreenBottom, zf - 0.01f}, {x1, kScreenBottom + band, zf}, Swatch::Rubber);
    p.Box({x0, kScreenTop - band, zf - 0.01f}, {x1, kScreenTop, zf}, Swatch::Rubber);
    p.Box({x0, kScreenBottom, zf - 0.01f}, {x0 + band, kScreenTop, zf}, Swatch::Rubber);
    p.Box({x1 - band, kScreenBottom, zf - 0.01f}, {x1, kScreenTop, zf}, Swatch::Rubber);
    // The wiper lies outside the glass, pivoting low at the pane's middle.
    const float pivotX = (x0 + x1) * 0.5f, angle = sign < 0 ? 0.22f : kPi - 0.22f;
    const vec3 along(std::cos(angle), std::sin(angle), 0), up(-along.y, along.x, 0);
    const vec3 pivot(pivotX, kScreenBottom + 0.06f, 9.63f);
    p.OrientedBox(pivot + along * 0.24f, along * 0.24f, up * 0.008f, {0, 0, 0.006f}, rubber);
    p.OrientedBox(pivot + along * 0.2f + vec3(0, 0, 0.012f), along * 0.2f, up * 0.005f,
                  {0, 0, 0.004f}, metal);
    p.Box(pivot - vec3(0.02f, 0.02f, 0.01f), pivot + vec3(0.02f, 0.02f, 0.02f), Swatch::Metal);
  }
  // Side windows of the cab (z = 8.15..9.2, 1.95..2.75 up): rubber frames.
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (kInner - 0.005f), t = 0.01f * side;
    const float lo = std::min(x, x - t), hi = std::max(x, x - t);
    p.Box({lo, 1.95f, 8.15f}, {hi, 1.98f, 9.2f}, Swatch::Rubber);
    p.Box({lo, 2.72f, 8.15f}, {hi, 2.75f, 9.2f}, Swatch::Rubber);
    p.Box({lo, 1.95f, 8.15f}, {hi, 2.75f, 8.18f}, Swatch::Rubber);
    p.Box({lo, 1.95f, 9.17f}, {hi, 2.75f, 9.2f}, Swatch::Rubber);
  }
  p.Box({-0.25f, kCeiling - 0.04f, 8.7f}, {0.25f, kCeiling, 8.95f}, Swatch::Metal);
  // Controller base: the lever's pivot stands on it at x = -0.04, y = 1.76, z = 8.77.
  p.Box({-0.13f, 1.62f, 8.68f}, {0.05f, 1.76f, 8.86f}, Swatch::Metal);
}

// The 81-717's cab: the shell, the panel with the ARS unit (its face at panel z = -0.062,
// centred at x = -0.08, y = 0.17), the speedometer (x = 0.32), the train/brake line gauge
// (0.515) and the brake cylinder gauge (0.67), and the console's buttons. Sub-mesh: atlas.
MeshBuilder Cab717() {
  MeshBuilder m("CabInterior_717", 1);
  CabShell({m, 0, {}}, Swatch::Wall717, Swatch::Seat717);
  Panel({m, 0, kPanel}, -0.3f, 1.0f);
  ArsUnit({m, 0, kPanel.Inner({-0.08f, 0.17f, -0.062f})});
  const GaugePlace gauges[] = {{{0.32f, 0.17f}, 0.085f, Dial::Speed717},
                               {{0.515f, 0.2f}, 0.06f, Dial::Line},
                               {{0.67f, 0.2f}, 0.06f, Dial::Cylinder}};
  for (const GaugePlace& g : gauges)
    Gauge({m, 0, kPanel.Inner({0, 0, -0.002f})}, g.at, g.radius, g.dial);
  Buttons({m, 0, kConsole});
  return m;
}

// The M110's cab: the shell, the panel with the driver's screen (0.528 × 0.312 m centred at
// x = 0.3, y = 0.17 in a bezel; its speed dial is drawn by the screen itself), the train/
// brake line gauge (x = 0.63) and the brake cylinder gauge (0.775). Sub-mesh: atlas.
MeshBuilder CabM110() {
  MeshBuilder m("CabInterior_M110", 1);
  CabShell({m, 0, {}}, Swatch::WallM110, Swatch::SeatM110);
  const Painter panel{m, 0, kPanel};
  Panel(panel, -0.3f, 1.0f);
  panel.Box({0.02f, 0.0f, -0.001f}, {0.58f, 0.34f, 0.019f}, Swatch::Housing);
  panel.Face({0.036f, 0.014f, -0.003f}, {0.036f, 0.326f, -0.003f}, {0.564f, 0.326f, -0.003f},
             {0.564f, 0.014f, -0.003f}, {0, 0, -1}, SwatchUv(Swatch::Screen));
  const GaugePlace gauges[] = {{{0.63f, 0.2f}, 0.06f, Dial::Line},
                               {{0.775f, 0.2f}, 0.06f, Dial::Cylinder}};
  for (const GaugePlace& g : gauges)
    Gauge({m, 0, kPanel.Inner({0, 0, -0.002f})}, g.at, g.radius, g.dial);
  return m;
}

// A gauge needle in its pivot's frame, pointing along +Y, a tapered blade seen from both
// sides with a short tail and a round hub. Sub-mesh: needle.
MeshBuilder Needle(const char* name, float length) {
  MeshBuilder m(name, 1);
  const Painter p{m, 0, {}};
  const vec2 uv(0.5f);
  const float w = length * 0.045f, tail = length * 0.22f;
  for (float side : {-1.0f, 1.0f}) {
    const float z = -0.003f * side;
    p.Face({-w, -tail, z}, {-w * 0.35f, length, z}, {w * 0.35f, length, z}, {w, -tail, z},
           {0, 0, -side}, uv);
  }
  p.OrientedBox({0, 0, 0}, {w * 1.8f, 0, 0}, {0, w * 1.8f, 0}, {0, 0, 0.004f}, uv);
  return m;
}

// A signal lamp's lens in its lamp object's frame, facing the driver: a cylinder 22 mm
// across standing 5 mm proud. Sub-mesh: lens.
MeshBuilder Lamp() {
  MeshBuilder m("CabLamp", 1);
  const Painter p{m, 0, {}};
  p.Disc({0, 0}, -0.005f, 0.011f, 16, [](vec2 uv) { return uv; });
  p.Tube({0, 0}, 0.011f, -0.005f, 0.0f, 16, Swatch::Metal);
  return m;
}

// The traction controller's handle in the lever object's frame (it turns about its X axis
// with the controller position): a shaft rising 0.16 m from the pivot and a black grip
// across its top. Sub-mesh: atlas.
MeshBuilder ControllerHandle() {
  MeshBuilder m("ControllerHandle", 1);
  const Painter p{m, 0, {}};
  p.Box({-0.012f, 0.0f, -0.012f}, {0.012f, 0.16f, 0.012f}, Swatch::Chrome);
  p.Box({-0.03f, -0.02f, -0.03f}, {0.03f, 0.02f, 0.03f}, Swatch::Metal);
  p.Box({-0.07f, 0.15f, -0.022f}, {0.07f, 0.19f, 0.022f}, Swatch::ButtonBlack);
  return m;
}

}  // namespace

std::vector<MeshFile> CabMeshes() {
  return {
      {"trains/81-717/CabInterior.json", Cab717().ToText()},
      {"trains/M110/CabInterior.json", CabM110().ToText()},
      {"trains/cab/Needle.json", Needle("Needle", 0.05f).ToText()},
      {"trains/cab/NeedleLong.json", Needle("NeedleLong", 0.072f).ToText()},
      {"trains/cab/Lamp.json", Lamp().ToText()},
      {"trains/cab/ControllerHandle.json", ControllerHandle().ToText()},
  };
}

}  // namespace meshgen
