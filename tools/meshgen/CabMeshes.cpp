#include "tools/meshgen/CabMeshes.h"

#include <cmath>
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

// The quad a-b-c-d (corners in order around it) turned to face `toward`, texture
// coordinates 0..1 over its corners.
void Face(MeshBuilder& m, std::size_t sub, vec3 a, vec3 b, vec3 c, vec3 d, const vec3& toward) {
  if (glm::dot(glm::cross(b - a, c - a), toward) < 0) std::swap(b, d);
  m.Quad(sub, a, b, c, d, {0, 0}, {0, 1}, {1, 1}, {1, 0});
}

// A box turned about its own centre: `x`, `y`, `z` are its half-edge vectors.
void OrientedBox(MeshBuilder& m, std::size_t sub, const vec3& centre, const vec3& x, const vec3& y,
                 const vec3& z) {
  for (const vec3& axis : {x, y, z}) {
    const vec3 u = axis == x ? y : x, v = axis == z ? y : z;
    for (float s : {-1.0f, 1.0f}) {
      const vec3 c = centre + axis * s;
      Face(m, sub, c - u - v, c - u + v, c + u + v, c + u - v, axis * s);
    }
  }
}

// A disc in the plane z = `z` facing -Z (toward a driver looking along +Z), with texture
// coordinates across its diameter (u along +x, v along +y).
void DiscFacingDriver(MeshBuilder& m, std::size_t sub, vec2 centre, float z, float radius,
                      int segments) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const vec3 c(centre, z);
    const vec3 p0 = c + vec3(std::cos(a0), std::sin(a0), 0) * radius;
    const vec3 p1 = c + vec3(std::cos(a1), std::sin(a1), 0) * radius;
    const auto uv = [&](const vec3& p) {
      return vec2(0.5f + (p.x - centre.x) / (2 * radius), 0.5f + (p.y - centre.y) / (2 * radius));
    };
    // Clockwise as seen from -Z.
    m.Triangle(sub, c, p1, p0, uv(c), uv(p1), uv(p0));
  }
}

// The side of a cylinder along Z from z0 to z1 (z0 nearer the driver), faces out.
void TubeZ(MeshBuilder& m, std::size_t sub, vec2 centre, float radius, float z0, float z1,
           int segments) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const vec3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
    const vec3 c0(centre, z0), c1(centre, z1);
    Face(m, sub, c0 + d0 * radius, c1 + d0 * radius, c1 + d1 * radius, c0 + d1 * radius,
         (d0 + d1) * 0.5f);
  }
}

// A flat ring facing -Z between two radii.
void RingFacingDriver(MeshBuilder& m, std::size_t sub, vec2 centre, float z, float inner,
                      float outer, int segments) {
  for (int i = 0; i < segments; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / static_cast<float>(segments);
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / static_cast<float>(segments);
    const vec3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
    const vec3 c(centre, z);
    Face(m, sub, c + d0 * inner, c + d0 * outer, c + d1 * outer, c + d1 * inner, {0, 0, -1});
  }
}

// A round gauge in its own frame: the face in the plane z = 0 facing the driver (-Z), a
// chromed bezel standing 12 mm proud of it and the case behind. Sub-meshes: face (the dial
// picture across its diameter), bezel and case.
MeshBuilder Gauge(const char* name, float radius) {
  MeshBuilder m(name, 2);
  DiscFacingDriver(m, 0, {0, 0}, 0.0f, radius, 32);
  const float rim = radius * 0.14f;
  TubeZ(m, 1, {0, 0}, radius + rim, -0.012f, 0.03f, 32);
  RingFacingDriver(m, 1, {0, 0}, -0.012f, radius, radius + rim, 32);
  // The bezel's inner wall down to the face.
  for (int i = 0; i < 32; ++i) {
    const float a0 = 2 * kPi * static_cast<float>(i) / 32.0f;
    const float a1 = 2 * kPi * static_cast<float>(i + 1) / 32.0f;
    const vec3 d0(std::cos(a0), std::sin(a0), 0), d1(std::cos(a1), std::sin(a1), 0);
    Face(m, 1, d0 * radius + vec3(0, 0, -0.012f), d0 * radius, d1 * radius,
         d1 * radius + vec3(0, 0, -0.012f), -(d0 + d1) * 0.5f);
  }
  return m;
}

// A gauge needle in its pivot's frame, pointing along +Y, a tapered blade seen from both
// sides with a short tail and a round hub. Sub-mesh: needle.
MeshBuilder Needle(const char* name, float length) {
  MeshBuilder m(name, 1);
  const float w = length * 0.045f, tail = length * 0.22f;
  for (float side : {-1.0f, 1.0f}) {
    const float z = -0.003f * side;
    const vec3 toward(0, 0, -side);
    Face(m, 0, {-w, -tail, z}, {-w * 0.35f, length, z}, {w * 0.35f, length, z}, {w, -tail, z},
         toward);
  }
  OrientedBox(m, 0, {0, 0, 0}, {w * 1.8f, 0, 0}, {0, w * 1.8f, 0}, {0, 0, 0.004f});
  return m;
}

// A signal lamp's lens in its lamp object's frame, facing the driver: a short dome-less
// cylinder 22 mm across standing 5 mm proud. Sub-mesh: lens.
MeshBuilder Lamp() {
  MeshBuilder m("CabLamp", 1);
  DiscFacingDriver(m, 0, {0, 0}, -0.005f, 0.011f, 16);
  TubeZ(m, 0, {0, 0}, 0.011f, -0.005f, 0.0f, 16);
  return m;
}

// The 81-717's ARS unit in its block object's frame (the face at z = 0, the driver at -Z):
// a housing 0.34 × 0.24 m, dark sockets behind the code lamps (upper row, y = 0.075) and the
// signal lamps (lower row, y = -0.075) at x = -0.125 + 0.05 i, and the window of the
// digital readouts across the middle. Sub-meshes: housing, sockets and window.
MeshBuilder ArsUnit() {
  MeshBuilder m("ArsUnit_717", 2);
  m.Box(0, {-0.17f, -0.12f, 0.0f}, {0.17f, 0.12f, 0.06f});
  // A raised frame around the face.
  for (float y : {-0.12f, 0.11f}) m.Box(0, {-0.17f, y, -0.008f}, {0.17f, y + 0.01f, 0.0f});
  for (float x : {-0.17f, 0.16f}) m.Box(0, {x, -0.12f, -0.008f}, {x + 0.01f, 0.12f, 0.0f});
  for (int i = 0; i < 6; ++i) {
    const float x = -0.125f + 0.05f * static_cast<float>(i);
    for (float y : {-0.075f, 0.075f}) {
      DiscFacingDriver(m, 1, {x, y}, -0.001f, 0.014f, 16);
    }
  }
  Face(m, 1, {-0.15f, -0.035f, -0.001f}, {-0.15f, 0.035f, -0.001f}, {0.15f, 0.035f, -0.001f},
       {0.15f, -0.035f, -0.001f}, {0, 0, -1});
  return m;
}

// The traction controller's handle in the lever object's frame (it turns about its X axis
// with the controller position): a shaft rising 0.16 m from the pivot and a black grip
// across its top. Sub-meshes: metal, grip.
MeshBuilder ControllerHandle() {
  MeshBuilder m("ControllerHandle", 2);
  m.Box(0, {-0.012f, 0.0f, -0.012f}, {0.012f, 0.16f, 0.012f});
  m.Box(0, {-0.03f, -0.02f, -0.03f}, {0.03f, 0.02f, 0.03f});
  m.Box(1, {-0.07f, 0.15f, -0.022f}, {0.07f, 0.19f, 0.022f});
  return m;
}

// The cab's inside in the head car body's frame, common to both models' bodies: the
// partition with its door, the driver's seat behind the desk, rubber frames round the two
// windscreen panes and the side windows, a wiper resting on each pane, the instrument
// panel sloping back on the desk in front of the driver (x = -0.3..1.0, its face toward
// the driver's eyes) and the controller's base left of the driver. Sub-meshes: wall panels,
// metal (frames, door, seat post, panel housing), seat, rubber, panel face (desk-lit).
MeshBuilder CabInterior(const char* name, float panelTilt) {
  MeshBuilder m(name, 5);
  const std::size_t walls = 0, metal = 1, seat = 2, rubber = 3, face = 4;
  // Partition: panels either side of a door (x = -0.35..0.35) with its frame and window.
  const float doorL = -0.38f, doorR = 0.38f, doorTop = 2.6f, z = kPartition;
  Face(m, walls, {-kInner, kFloor, z}, {-kInner, kCeiling, z}, {doorL, kCeiling, z},
       {doorL, kFloor, z}, {0, 0, 1});
  Face(m, walls, {doorR, kFloor, z}, {doorR, kCeiling, z}, {kInner, kCeiling, z},
       {kInner, kFloor, z}, {0, 0, 1});
  Face(m, walls, {doorL, doorTop, z}, {doorL, kCeiling, z}, {doorR, kCeiling, z},
       {doorR, doorTop, z}, {0, 0, 1});
  m.Box(metal, {doorL + 0.03f, kFloor, z - 0.03f}, {doorR - 0.03f, doorTop - 0.03f, z});
  for (float x : {doorL, doorR - 0.03f})
    m.Box(metal, {x, kFloor, z - 0.05f}, {x + 0.03f, doorTop, z});
  m.Box(metal, {doorL, doorTop - 0.03f, z - 0.05f}, {doorR, doorTop, z});
  m.Box(rubber, {-0.2f, 2.05f, z - 0.035f}, {0.2f, 2.45f, z - 0.03f});  // door window
  m.Box(metal, {0.22f, 1.9f, z - 0.08f}, {0.26f, 1.96f, z - 0.03f});    // handle
  // Driver's seat behind the desk on the right, its cushion 0.5 m above the floor.
  const float sx = 0.4f, sz = 8.3f;
  m.Box(metal, {sx - 0.04f, kFloor, sz - 0.04f}, {sx + 0.04f, kFloor + 0.42f, sz + 0.04f});
  m.Box(metal, {sx - 0.22f, kFloor, sz - 0.22f}, {sx + 0.22f, kFloor + 0.04f, sz + 0.22f});
  m.Box(seat, {sx - 0.25f, kFloor + 0.42f, sz - 0.24f}, {sx + 0.25f, kFloor + 0.52f, sz + 0.24f});
  OrientedBox(m, seat, {sx, kFloor + 0.85f, sz - 0.3f}, {0.24f, 0, 0}, vec3(0, 0.33f, -0.06f),
              vec3(0, 0.012f, 0.05f));
  // Windscreen: a rubber frame inside each pane and a wiper resting on it.
  const float zf = kScreenInside - 0.005f, band = 0.035f;
  for (float sign : {-1.0f, 1.0f}) {
    const float x0 = sign < 0 ? -kPaneOuter : kPillar, x1 = sign < 0 ? -kPillar : kPaneOuter;
    m.Box(rubber, {x0, kScreenBottom, zf - 0.01f}, {x1, kScreenBottom + band, zf});
    m.Box(rubber, {x0, kScreenTop - band, zf - 0.01f}, {x1, kScreenTop, zf});
    m.Box(rubber, {x0, kScreenBottom, zf - 0.01f}, {x0 + band, kScreenTop, zf});
    m.Box(rubber, {x1 - band, kScreenBottom, zf - 0.01f}, {x1, kScreenTop, zf});
    // The wiper lies outside the glass, pivoting low at the pane's middle.
    const float pivotX = (x0 + x1) * 0.5f, angle = sign < 0 ? 0.22f : kPi - 0.22f;
    const vec3 along(std::cos(angle), std::sin(angle), 0), up(-along.y, along.x, 0);
    const vec3 pivot(pivotX, kScreenBottom + 0.06f, 9.63f);
    OrientedBox(m, rubber, pivot + along * 0.24f, along * 0.24f, up * 0.008f, {0, 0, 0.006f});
    OrientedBox(m, metal, pivot + along * 0.2f + vec3(0, 0, 0.012f), along * 0.2f, up * 0.005f,
                {0, 0, 0.004f});
    m.Box(metal, pivot - vec3(0.02f, 0.02f, 0.01f), pivot + vec3(0.02f, 0.02f, 0.02f));
  }
  // Side windows of the cab (z = 8.15..9.2, 1.95..2.75 up): rubber frames.
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * (kInner - 0.005f), t = 0.01f * side;
    const float lo = std::min(x, x - t), hi = std::max(x, x - t);
    m.Box(rubber, {lo, 1.95f, 8.15f}, {hi, 1.98f, 9.2f});
    m.Box(rubber, {lo, 2.72f, 8.15f}, {hi, 2.75f, 9.2f});
    m.Box(rubber, {lo, 1.95f, 8.15f}, {hi, 2.75f, 8.18f});
    m.Box(rubber, {lo, 1.95f, 9.17f}, {hi, 2.75f, 9.2f});
  }
  // The ceiling lamp's fitting over the desk.
  m.Box(metal, {-0.25f, kCeiling - 0.04f, 8.7f}, {0.25f, kCeiling, 8.95f});
  // Instrument panel on the desk, its face tilted back by `panelTilt` degrees so that it
  // faces the driver's eyes; 0.34 m tall from its lower edge at y = 1.9, z = 8.99.
  const float tilt = panelTilt * kPi / 180.0f;
  const vec3 upPanel(0, std::cos(tilt), std::sin(tilt)), normal(0, std::sin(tilt), -std::cos(tilt));
  const vec3 low(0, 1.9f, 8.99f);
  const float px0 = -0.3f, px1 = 1.0f, height = 0.34f, depth = 0.08f;
  const vec3 a = low + vec3(px0, 0, 0), b = a + upPanel * height, d = low + vec3(px1, 0, 0),
             c = d + upPanel * height;
  Face(m, face, a, b, c, d, normal);
  // Its housing: the top, the ends and the back.
  const vec3 back = -normal * depth;
  Face(m, metal, b, b + back, c + back, c, upPanel);
  Face(m, metal, a, a + back, b + back, b, {-1, 0, 0});
  Face(m, metal, d, c, c + back, d + back, {1, 0, 0});
  // Controller base left of the driver's knees: the lever's pivot stands on it.
  m.Box(metal, {-0.13f, 1.62f, 8.68f}, {0.05f, 1.76f, 8.86f});
  return m;
}

}  // namespace

std::vector<MeshFile> CabMeshes() {
  return {
      {"trains/81-717/CabInterior.json", CabInterior("CabInterior_717", 30.0f).ToText()},
      {"trains/M110/CabInterior.json", CabInterior("CabInterior_M110", 30.0f).ToText()},
      {"trains/81-717/ArsUnit.json", ArsUnit().ToText()},
      {"trains/cab/Gauge.json", Gauge("Gauge", 0.06f).ToText()},
      {"trains/cab/GaugeLarge.json", Gauge("GaugeLarge", 0.085f).ToText()},
      {"trains/cab/Needle.json", Needle("Needle", 0.05f).ToText()},
      {"trains/cab/NeedleLong.json", Needle("NeedleLong", 0.072f).ToText()},
      {"trains/cab/Lamp.json", Lamp().ToText()},
      {"trains/cab/ControllerHandle.json", ControllerHandle().ToText()},
  };
}

}  // namespace meshgen
