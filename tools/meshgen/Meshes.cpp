#include "tools/meshgen/Meshes.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>

#include "tools/common/MeshBuilder.h"
#include "tools/meshgen/CabFittingMeshes.h"
#include "tools/meshgen/CabMeshes.h"
#include "tools/meshgen/CarTrim.h"
#include "tools/meshgen/HallMeshes.h"
#include "tools/meshgen/PeopleMeshes.h"
#include "tools/meshgen/RunningGearMeshes.h"

namespace meshgen {

namespace {

using MeshBuilder = tools::MeshBuilder<float>;
using glm::vec2;
using glm::vec3;
using UvOf = std::function<vec2(const vec3&)>;

// Emits the rectangle a-b-c-d (corners in order around it) so that it faces `toward`,
// with texture coordinates from the corners' positions.
void Face(MeshBuilder& mesh, std::size_t subMesh, vec3 a, vec3 b, vec3 c, vec3 d,
          const vec3& toward, const UvOf& uv) {
  if (glm::dot(glm::cross(b - a, c - a), toward) < 0) std::swap(b, d);
  mesh.Quad(subMesh, a, b, c, d, uv(a), uv(b), uv(c), uv(d));
}

void Tri(MeshBuilder& mesh, std::size_t subMesh, vec3 a, vec3 b, vec3 c, const vec3& toward,
         const UvOf& uv) {
  if (glm::dot(glm::cross(b - a, c - a), toward) < 0) std::swap(b, c);
  mesh.Triangle(subMesh, a, b, c, uv(a), uv(b), uv(c));
}

// A wall in the plane x = `x` from z0 to z1 and y0 to y1.
void WallX(MeshBuilder& m, std::size_t sub, float x, float z0, float z1, float y0, float y1,
           float facing, const UvOf& uv) {
  if (z1 - z0 < 1e-4f || y1 - y0 < 1e-4f) return;
  Face(m, sub, {x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}, {facing, 0, 0}, uv);
}

// A wall in the plane z = `z` from x0 to x1 and y0 to y1.
void WallZ(MeshBuilder& m, std::size_t sub, float z, float x0, float x1, float y0, float y1,
           float facing, const UvOf& uv) {
  if (x1 - x0 < 1e-4f || y1 - y0 < 1e-4f) return;
  Face(m, sub, {x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}, {0, 0, facing}, uv);
}

// A level surface at height y facing up (facing +1) or down (−1).
void Level(MeshBuilder& m, std::size_t sub, float y, float x0, float x1, float z0, float z1,
           float facing, const UvOf& uv) {
  if (x1 - x0 < 1e-4f || z1 - z0 < 1e-4f) return;
  Face(m, sub, {x0, y, z0}, {x0, y, z1}, {x1, y, z1}, {x1, y, z0}, {0, facing, 0}, uv);
}

// -- the car body ------------------------------------------------------------------------------

// Heights above the rail top, metres.
constexpr float kSkirt = 0.9f;     // lower edge of the body sides
constexpr float kFloor = 1.15f;    // passenger floor
constexpr float kSill = 1.95f;     // window bottom
constexpr float kLintel = 2.75f;   // window top
constexpr float kDoorTop = 3.0f;   // door opening top
constexpr float kCeiling = 2.95f;  // inside
constexpr float kEaves = 3.2f;     // where the roof starts
constexpr float kRoofTop = 3.65f;
constexpr float kHalfWidth = 1.35f;  // outside
constexpr float kInner = 1.3f;       // inside wall
constexpr float kHalfLength = 9.6f;
constexpr float kCabWall = 7.75f;  // partition between saloon and cab on a head car

enum Sub : std::size_t {
  Body,
  GlassSub,
  InteriorSub,
  FloorSub,
  RoofSub,
  Under,
  DoorSub,
  LampSub,
  TrimSub  // window seals, door frames, gutters, the anticlimber (dark, lit from outside)
};
constexpr std::size_t kCarSubMeshes = 9;

// What tells one car shell from another: its files, whether it has a cab, and its doors.
struct CarLayout {
  const char* file;
  const char* name;
  bool head;
  std::vector<float> doors;  // door centres along the car (z), metres
  float doorWidth;
  bool slidingLeaves;  // the doors are leaf objects of their own; the body leaves openings
};

enum class Piece { Solid, Window, Door };
struct Span {
  float z0, z1;
  Piece piece;
};

// Windows fill the stretch between two solid margins, split into panes no wider than 1.6 m.
void AddWindows(std::vector<Span>& spans, float from, float to, float margin) {
  const float inner0 = from + margin, inner1 = to - margin;
  if (inner1 - inner0 < 0.6f) {
    spans.push_back({from, to, Piece::Solid});
    return;
  }
  spans.push_back({from, inner0, Piece::Solid});
  const float pillar = 0.14f;
  const int panes = static_cast<int>(std::ceil((inner1 - inner0) / 1.6f));
  const float pane = (inner1 - inner0 - pillar * static_cast<float>(panes - 1)) / panes;
  float z = inner0;
  for (int i = 0; i < panes; ++i) {
    spans.push_back({z, z + pane, Piece::Window});
    z += pane;
    if (i + 1 < panes) spans.push_back({z, z + pillar, Piece::Solid}), z += pillar;
  }
  spans.push_back({inner1, to, Piece::Solid});
}

std::vector<Span> SideSpans(const CarLayout& car) {
  std::vector<float> doors = car.doors;
  std::sort(doors.begin(), doors.end());
  std::vector<Span> spans;
  float at = -kHalfLength;
  const float saloonEnd = car.head ? kCabWall : kHalfLength;
  for (float centre : doors) {
    const float d0 = centre - car.doorWidth / 2, d1 = centre + car.doorWidth / 2;
    AddWindows(spans, at, d0, at == -kHalfLength ? 0.45f : 0.25f);
    spans.push_back({d0, d1, Piece::Door});
    at = d1;
  }
  AddWindows(spans, at, saloonEnd, car.head ? 0.2f : 0.45f);
  if (car.head) {  // the cab's own side window
    spans.push_back({kCabWall, 8.15f, Piece::Solid});
    spans.push_back({8.15f, 9.2f, Piece::Window});
    spans.push_back({9.2f, kHalfLength, Piece::Solid});
  }
  return spans;
}

vec2 BodyUv(const vec3& p) { return {p.z / 2.0f, (p.y - kSkirt) / (kEaves - kSkirt)}; }
vec2 EndUv(const vec3& p) { return {p.x / 2.0f, (p.y - kSkirt) / (kEaves - kSkirt)}; }
vec2 MetreUv(const vec3& p) { return {p.z, p.y}; }
vec2 MetreEndUv(const vec3& p) { return {p.x, p.y}; }
vec2 LevelUv(const vec3& p) { return {p.x, p.z}; }

// Roof profile from one eave over the top to the other.
std::vector<vec2> RoofProfile() {
  std::vector<vec2> points;
  const int steps = 8;
  for (int i = 0; i <= steps; ++i) {
    const float t = static_cast<float>(i) / steps * 2 - 1;  // -1 .. 1 across
    const float x = t * kHalfWidth;
    const float y = kEaves + (kRoofTop - kEaves) * std::sqrt(std::max(0.0f, 1 - t * t));
    points.push_back({x, y});
  }
  return points;
}

void AddSide(MeshBuilder& m, const CarLayout& car, float side) {
  const float xo = side * kHalfWidth, xi = side * kInner;
  const UvOf glassUv = [](const vec3&) { return vec2(0); };
  for (const Span& s : SideSpans(car)) {
    switch (s.piece) {
      case Piece::Solid:
        WallX(m, Body, xo, s.z0, s.z1, kSkirt, kEaves, side, BodyUv);
        WallX(m, InteriorSub, xi, s.z0, s.z1, kFloor, kCeiling, -side, MetreUv);
        break;
      case Piece::Window: {
        WallX(m, Body, xo, s.z0, s.z1, kSkirt, kSill, side, BodyUv);
        WallX(m, Body, xo, s.z0, s.z1, kLintel, kEaves, side, BodyUv);
        WallX(m, InteriorSub, xi, s.z0, s.z1, kFloor, kSill, -side, MetreUv);
        WallX(m, InteriorSub, xi, s.z0, s.z1, kLintel, kCeiling, -side, MetreUv);
        // The pane, seen from both sides, a little inside the skin.
        const float xg = side * (kHalfWidth - 0.02f);
        const UvOf pane = [&](const vec3& p) {
          return vec2((p.z - s.z0) / (s.z1 - s.z0), (p.y - kSill) / (kLintel - kSill));
        };
        WallX(m, GlassSub, xg, s.z0, s.z1, kSill, kLintel, side, pane);
        WallX(m, GlassSub, xg, s.z0, s.z1, kSill, kLintel, -side, pane);
        OpeningFrame(m, TrimSub, xo, side, s.z0, s.z1, kSill, kLintel, 0.035f, 0.018f);
        // Reveals between the skin and the inside wall.
        const float lo = std::min(xo, xi), hi = std::max(xo, xi);
        Level(m, InteriorSub, kSill, lo, hi, s.z0, s.z1, 1, LevelUv);
        Level(m, InteriorSub, kLintel, lo, hi, s.z0, s.z1, -1, LevelUv);
        Face(m, InteriorSub, {lo, kSill, s.z0}, {lo, kLintel, s.z0}, {hi, kLintel, s.z0},
             {hi, kSill, s.z0}, {0, 0, 1}, MetreEndUv);
        Face(m, InteriorSub, {lo, kSill, s.z1}, {lo, kLintel, s.z1}, {hi, kLintel, s.z1},
             {hi, kSill, s.z1}, {0, 0, -1}, MetreEndUv);
        (void)glassUv;
        break;
      }
      case Piece::Door:
        if (car.slidingLeaves) {
          // An opening: the step below and the lintel above; the leaves close it.
          WallX(m, Body, xo, s.z0, s.z1, kSkirt, kFloor - 0.05f, side, BodyUv);
          WallX(m, Body, xo, s.z0, s.z1, kDoorTop, kEaves, side, BodyUv);
          const float lo = std::min(xo, xi), hi = std::max(xo, xi);
          Level(m, FloorSub, kFloor - 0.05f, lo, hi, s.z0, s.z1, 1, LevelUv);
          Level(m, InteriorSub, kDoorTop, lo, hi, s.z0, s.z1, -1, LevelUv);
          Face(m, InteriorSub, {lo, kFloor, s.z0}, {lo, kDoorTop, s.z0}, {hi, kDoorTop, s.z0},
               {hi, kFloor, s.z0}, {0, 0, 1}, MetreEndUv);
          Face(m, InteriorSub, {lo, kFloor, s.z1}, {lo, kDoorTop, s.z1}, {hi, kDoorTop, s.z1},
               {hi, kFloor, s.z1}, {0, 0, -1}, MetreEndUv);
          OpeningFrame(m, TrimSub, xo, side, s.z0, s.z1, kFloor - 0.05f, kDoorTop, 0.045f, 0.012f);
        } else {
          // Plug doors drawn closed on the skin, the pair side by side.
          const UvOf doorUv = [&](const vec3& p) {
            return vec2((p.z - s.z0) / (s.z1 - s.z0) * 2.0f, (p.y - kFloor) / (kDoorTop - kFloor));
          };
          WallX(m, Body, xo, s.z0, s.z1, kSkirt, kFloor, side, BodyUv);
          WallX(m, DoorSub, xo, s.z0, s.z1, kFloor, kDoorTop, side, doorUv);
          WallX(m, Body, xo, s.z0, s.z1, kDoorTop, kEaves, side, BodyUv);
          WallX(m, DoorSub, xi, s.z0, s.z1, kFloor, kDoorTop, -side, doorUv);
          WallX(m, InteriorSub, xi, s.z0, s.z1, kDoorTop, kCeiling, -side, MetreUv);
          OpeningFrame(m, TrimSub, xo, side, s.z0, s.z1, kFloor, kDoorTop, 0.045f, 0.012f);
          // The seam between the two plug leaves.
          const float zc = (s.z0 + s.z1) / 2;
          OpeningFrame(m, TrimSub, xo, side, zc - 0.006f, zc + 0.006f, kFloor + 0.02f,
                       kDoorTop - 0.02f, 0.006f, 0.006f);
        }
        break;
    }
  }
}

// The arc of the roof closing an end wall above the eaves.
void AddGable(MeshBuilder& m, std::size_t sub, float z, float facing, const UvOf& uv) {
  const std::vector<vec2> roof = RoofProfile();
  const vec3 centre(0, kEaves, z);
  for (std::size_t i = 0; i + 1 < roof.size(); ++i)
    Tri(m, sub, centre, {roof[i].x, roof[i].y, z}, {roof[i + 1].x, roof[i + 1].y, z},
        {0, 0, facing}, uv);
}

// A plain end: the gangway end of a car, outside and inside.
void AddPlainEnd(MeshBuilder& m, float end) {
  const float zo = end * kHalfLength, zi = end * (kHalfLength - 0.05f);
  WallZ(m, Body, zo, -kHalfWidth, kHalfWidth, kSkirt, kEaves, end, EndUv);
  AddGable(m, Body, zo, end, EndUv);
  WallZ(m, InteriorSub, zi, -kInner, kInner, kFloor, kCeiling, -end, MetreEndUv);
}

// The cab front: the windscreen in two panes over the desk.
void AddCabFront(MeshBuilder& m) {
  const float zo = kHalfLength, zi = kHalfLength - 0.05f;
  const float bottom = 2.0f, top = 2.9f, outer = 1.1f, pillar = 0.05f;
  WallZ(m, Body, zo, -kHalfWidth, kHalfWidth, kSkirt, bottom, 1, EndUv);
  WallZ(m, Body, zo, -kHalfWidth, kHalfWidth, top, kEaves, 1, EndUv);
  WallZ(m, Body, zo, -kHalfWidth, -outer, bottom, top, 1, EndUv);
  WallZ(m, Body, zo, outer, kHalfWidth, bottom, top, 1, EndUv);
  WallZ(m, Body, zo, -pillar, pillar, bottom, top, 1, EndUv);
  AddGable(m, Body, zo, 1, EndUv);
  WallZ(m, InteriorSub, zi, -kInner, kInner, kFloor, bottom, -1, MetreEndUv);
  WallZ(m, InteriorSub, zi, -kInner, kInner, top, kCeiling, -1, MetreEndUv);
  WallZ(m, InteriorSub, zi, -kInner, -outer, bottom, top, -1, MetreEndUv);
  WallZ(m, InteriorSub, zi, outer, kInner, bottom, top, -1, MetreEndUv);
  WallZ(m, InteriorSub, zi, -pillar, pillar, bottom, top, -1, MetreEndUv);
  for (float sign : {-1.0f, 1.0f}) {
    const float x0 = sign < 0 ? -outer : pillar, x1 = sign < 0 ? -pillar : outer;
    const UvOf pane = [=](const vec3& p) {
      return vec2((p.x - x0) / (x1 - x0), (p.y - bottom) / (top - bottom));
    };
    WallZ(m, GlassSub, zo - 0.02f, x0, x1, bottom, top, 1, pane);
    WallZ(m, GlassSub, zo - 0.02f, x0, x1, bottom, top, -1, pane);
    EndFrame(m, TrimSub, zo, 1, x0, x1, bottom, top, 0.04f, 0.02f);
  }
  // The anticlimber across the front below the lamps, and the lamps' housings.
  m.Box(TrimSub, {-1.22f, 0.98f, zo}, {1.22f, 1.1f, zo + 0.12f});
  for (float x : {-0.75f, 0.75f})
    EndFrame(m, TrimSub, zo, 1, x - 0.13f, x + 0.13f, 1.42f, 1.58f, 0.03f, 0.03f);
  for (float x : {-0.9975f, 0.9975f})
    EndFrame(m, TrimSub, zo, 1, x - 0.07f, x + 0.07f, 1.44f, 1.56f, 0.025f, 0.03f);
  Level(m, InteriorSub, bottom, -outer, outer, zi, zo, 1, LevelUv);
  Level(m, InteriorSub, top, -outer, outer, zi, zo, -1, LevelUv);
}

MeshBuilder CarShell(const CarLayout& car) {
  MeshBuilder m(car.name, kCarSubMeshes);
  AddSide(m, car, 1);
  AddSide(m, car, -1);
  // Roof, outside.
  const std::vector<vec2> roof = RoofProfile();
  for (std::size_t i = 0; i + 1 < roof.size(); ++i) {
    const vec3 a(roof[i].x, roof[i].y, -kHalfLength), b(roof[i].x, roof[i].y, kHalfLength);
    const vec3 c(roof[i + 1].x, roof[i + 1].y, kHalfLength),
        d(roof[i + 1].x, roof[i + 1].y, -kHalfLength);
    const vec2 mid = (roof[i] + roof[i + 1]) * 0.5f;
    const vec3 out = glm::normalize(vec3(mid.x, (mid.y - kEaves) * 4 + 0.01f, 0));
    Face(m, RoofSub, a, b, c, d, out,
         [](const vec3& p) { return vec2(p.x / 2.7f + 0.5f, p.z / 2); });
  }
  // Floor, ceiling and the light strips along the ceiling.
  const float saloonEnd = car.head ? kCabWall : kHalfLength - 0.05f;
  Level(m, FloorSub, kFloor, -kInner, kInner, -kHalfLength + 0.05f, kHalfLength - 0.05f, 1,
        LevelUv);
  Level(m, InteriorSub, kCeiling, -kInner, kInner, -kHalfLength + 0.05f, kHalfLength - 0.05f, -1,
        LevelUv);
  for (float side : {-1.0f, 1.0f})
    Level(m, LampSub, kCeiling - 0.01f, side > 0 ? 0.45f : -0.62f, side > 0 ? 0.62f : -0.45f,
          -kHalfLength + 0.6f, saloonEnd - 0.5f, -1, LevelUv);
  // Ends.
  AddPlainEnd(m, -1);
  if (car.head) {
    AddCabFront(m);
    // The partition between saloon and cab, both faces.
    WallZ(m, InteriorSub, kCabWall, -kInner, kInner, kFloor, kCeiling, -1, MetreEndUv);
    WallZ(m, InteriorSub, kCabWall + 0.04f, -kInner, kInner, kFloor, kCeiling, 1, MetreEndUv);
  } else {
    AddPlainEnd(m, 1);
  }
  // Rain gutters along the eaves.
  for (float side : {-1.0f, 1.0f})
    Bar(m, TrimSub, {side * (kHalfWidth + 0.012f), kEaves + 0.01f, -kHalfLength},
        {side * (kHalfWidth + 0.012f), kEaves + 0.01f, kHalfLength}, 0.035f);
  // Under the floor: the body's belly, equipment boxes between the bogies, couplers.
  Level(m, Under, kSkirt, -kHalfWidth, kHalfWidth, -kHalfLength, kHalfLength, -1, LevelUv);
  m.Box(Under, {-1.05f, 0.5f, -4.3f}, {1.05f, kSkirt, -1.0f});
  m.Box(Under, {-0.9f, 0.55f, -0.6f}, {0.9f, kSkirt, 4.3f});
  for (float end : {-1.0f, 1.0f}) {
    // Draft gear under the end, the shaft and the coupler head with its guide horn.
    const float z0 = end * (kHalfLength - 0.6f), z1 = end * kHalfLength;
    // Cars stand 0.4 m apart: the heads of two couplers meet in the middle.
    const float z2 = end * (kHalfLength + 0.1f), z3 = end * (kHalfLength + 0.2f);
    m.Box(Under, {-0.3f, 0.6f, std::min(z0, z1)}, {0.3f, kSkirt, std::max(z0, z1)});
    m.Box(Under, {-0.09f, 0.66f, std::min(z1, z2)}, {0.09f, 0.8f, std::max(z1, z2)});
    m.Box(Under, {-0.2f, 0.58f, std::min(z2, z3)}, {0.17f, 0.86f, std::max(z2, z3)});
    m.Box(Under, {0.17f, 0.64f, std::min(z2, z3)}, {0.26f, 0.8f, std::max(z2, z3)});
    // Brake and main line hoses hanging beside the coupler.
    for (float x : {-0.42f, 0.42f}) Bar(m, TrimSub, {x, 0.86f, z1}, {x * 0.8f, 0.62f, z2}, 0.045f);
  }
  return m;
}

// A sliding leaf of the 81-717, in the frame of its leaf object (centred; 1.9 m tall,
// 0.6 m along the car, its outside facing −X as on the car's left side).
MeshBuilder DoorLeaf717() {
  MeshBuilder m("DoorLeaf_717", 1);
  const float h = 0.95f, w = 0.3f, t = 0.02f;
  const UvOf uv = [=](const vec3& p) { return vec2((w - p.z) / (2 * w), (p.y + h) / (2 * h)); };
  WallX(m, 0, -t, -w, w, -h, h, -1, uv);
  WallX(m, 0, t, -w, w, -h, h, 1, uv);
  const UvOf edge = [](const vec3&) { return vec2(0.99f, 0.5f); };
  WallZ(m, 0, -w, -t, t, -h, h, -1, edge);
  WallZ(m, 0, w, -t, t, -h, h, 1, edge);
  Level(m, 0, h, -t, t, -w, w, 1, edge);
  Level(m, 0, -h, -t, t, -w, w, -1, edge);
  return m;
}

// Benches along both walls between the doors, and the handrails. Sub-meshes: seat, metal.
MeshBuilder Seats(const CarLayout& car) {
  MeshBuilder m(std::string("Seats_") + car.name, 2);
  std::vector<float> doors = car.doors;
  std::sort(doors.begin(), doors.end());
  std::vector<std::pair<float, float>> gaps;
  float at = -kHalfLength + 0.1f;
  for (float c : doors) {
    gaps.push_back({at, c - car.doorWidth / 2 - 0.15f});
    at = c + car.doorWidth / 2 + 0.15f;
  }
  gaps.push_back({at, (car.head ? kCabWall : kHalfLength) - 0.1f});
  for (const auto& [z0, z1] : gaps) {
    if (z1 - z0 < 0.8f) continue;
    for (float side : {-1.0f, 1.0f}) {
      const auto span = [&](float a, float b) { return std::pair(std::min(a, b), std::max(a, b)); };
      const auto [cx0, cx1] = span(side * 0.8f, side * 1.28f);
      m.Box(0, {cx0, 1.55f, z0}, {cx1, 1.66f, z1});
      const auto [fx0, fx1] = span(side * 0.82f, side * 0.88f);
      m.Box(0, {fx0, kFloor, z0 + 0.05f}, {fx1, 1.55f, z1 - 0.05f});
      const auto [bx0, bx1] = span(side * 1.18f, side * 1.28f);
      m.Box(0, {bx0, 1.66f, z0}, {bx1, 2.15f, z1});
    }
  }
  // Poles at the door edges and the rails under the ceiling.
  for (float c : doors)
    for (float edge : {-1.0f, 1.0f}) {
      const float z = c + edge * (car.doorWidth / 2 + 0.1f);
      for (float side : {-1.0f, 1.0f}) {
        const float x = side * 0.78f;
        m.Box(1, {x - 0.02f, kFloor, z - 0.02f}, {x + 0.02f, kCeiling, z + 0.02f});
      }
    }
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * 0.55f;
    m.Box(1, {x - 0.018f, 2.72f, -kHalfLength + 0.3f},
          {x + 0.018f, 2.756f, (car.head ? kCabWall : kHalfLength) - 0.3f});
  }
  return m;
}

// The driver's desk across the cab front, in the head car body's frame: a cabinet, a console
// sloping up toward the windscreen and a shelf from there to the windscreen; the instrument
// panel standing on it is a piece of the cab's inside (CabInterior). Sub-meshes: console face
// (lit by the desk light), cabinet.
MeshBuilder Desk(const char* name) {
  MeshBuilder m(name, 2);
  const float x0 = -1.28f, x1 = 1.28f, front = 8.85f, board = 9.05f, back = kHalfLength - 0.05f;
  m.Box(1, {x0, kFloor, front}, {x1, 1.7f, back});
  // Sloping console from the cabinet's front edge up to the shelf.
  const UvOf slope = [=](const vec3& p) {
    return vec2((p.x - x0) / (x1 - x0), (p.z - front) / (board - front));
  };
  Face(m, 0, {x0, 1.7f, front}, {x0, 1.92f, board}, {x1, 1.92f, board}, {x1, 1.7f, front},
       {0, 1, -1}, slope);
  Level(m, 1, 1.92f, x0, x1, board, back, 1, LevelUv);
  return m;
}

const CarLayout kCars[] = {
    {"trains/81-717/HeadShell.json",
     "HeadShell_717",
     true,
     {-7.45f, -2.85f, 1.75f, 6.35f},
     1.2f,
     true},
    {"trains/81-717/InterimShell.json",
     "InterimShell_717",
     false,
     {-7.05f, -2.35f, 2.35f, 7.05f},
     1.2f,
     true},
    {"trains/M110/HeadShell.json", "HeadShell_M110", true, {-7.0f, -2.6f, 1.8f, 6.2f}, 1.3f, false},
    {"trains/M110/InterimShell.json",
     "InterimShell_M110",
     false,
     {-6.6f, -2.2f, 2.2f, 6.6f},
     1.3f,
     false},
};

// Customization items of the 81-717 (the item is placed at the car body's origin). Sub-meshes:
// paint, metal. The masks are in the body's own frame.

// A quad seen from both sides.
void Panel(MeshBuilder& m, std::size_t sub, vec3 a, vec3 b, vec3 c, vec3 d) {
  m.Quad(sub, a, b, c, d, {0, 0}, {0, 1}, {1, 1}, {1, 0});
  m.Quad(sub, d, c, b, a, {0, 0}, {0, 1}, {1, 1}, {1, 0});
}

// Front masks around the head lamps (at x = ±0.75, 1.5 m up, just ahead of z = 9.64).
MeshBuilder MaskClassic() {
  MeshBuilder m("Mask_Classic", 2);
  m.Box(0, {-1.25f, 1.3f, kHalfLength}, {1.25f, 1.72f, kHalfLength + 0.035f});
  m.Box(1, {-1.3f, 1.0f, kHalfLength}, {1.3f, 1.12f, kHalfLength + 0.1f});
  for (float x : {-0.75f, 0.75f})
    m.Box(1, {x - 0.18f, 1.4f, kHalfLength + 0.035f}, {x + 0.18f, 1.6f, kHalfLength + 0.045f});
  return m;
}

MeshBuilder MaskArrow() {
  MeshBuilder m("Mask_Arrow", 2);
  const float z = kHalfLength + 0.04f, t = 0.14f;
  // A chevron pointing down between the lamps.
  Panel(m, 0, {-1.25f, 1.72f, z}, {-1.25f, 1.72f + t, z}, {0, 1.22f + t, z}, {0, 1.22f, z});
  Panel(m, 0, {0, 1.22f, z}, {0, 1.22f + t, z}, {1.25f, 1.72f + t, z}, {1.25f, 1.72f, z});
  for (float x : {-0.75f, 0.75f}) {
    m.Box(1, {x - 0.22f, 1.34f, kHalfLength}, {x + 0.22f, 1.38f, kHalfLength + 0.09f});
    m.Box(1, {x - 0.22f, 1.62f, kHalfLength}, {x + 0.22f, 1.66f, kHalfLength + 0.09f});
  }
  m.Box(0, {-0.9f, 0.95f, kHalfLength}, {0.9f, 1.15f, kHalfLength + 0.14f});
  return m;
}

// The cab items stand where the cab's own parts are, each in its mount's frame (the item's
// prefab places the mount as the head wagon's prefab places the part): the ARS unit's face,
// the controller lever's pivot, the brake valve's foot on the console.

// Speed-control unit cowls, in the frame of the cab's ARS unit (its housing spans x ±0.17,
// y ±0.12, z 0..0.06 behind its face at z = 0; -Z toward the driver). A cowl frames the
// housing from outside and leaves the lamps, labels and readouts on its face in view; the
// driver looks up at the panel's "ARS" label just above the unit, so nothing stands proud of
// the housing's top.
MeshBuilder ArsClassic() {
  MeshBuilder m("ARS_Classic", 2);
  // Deep cheeks shading the lamps from the side windows, a deep sill, a rim along the top.
  for (float x : {-0.2f, 0.17f}) m.Box(0, {x, -0.14f, -0.06f}, {x + 0.03f, 0.127f, 0.06f});
  m.Box(0, {-0.2f, -0.14f, -0.06f}, {0.2f, -0.12f, 0.06f});
  m.Box(0, {-0.2f, 0.12f, 0.035f}, {0.2f, 0.127f, 0.06f});
  // Black lips along the cheeks' and the sill's front edges.
  for (float x : {-0.2f, 0.17f}) m.Box(1, {x, -0.14f, -0.065f}, {x + 0.03f, 0.127f, -0.06f});
  m.Box(1, {-0.2f, -0.14f, -0.065f}, {0.2f, -0.125f, -0.06f});
  return m;
}

MeshBuilder ArsModern() {
  MeshBuilder m("ARS_Modern", 2);
  // A slim flush bezel and a lit strip under the unit.
  m.Box(0, {-0.185f, -0.135f, -0.012f}, {0.185f, -0.12f, 0.06f});
  for (float x : {-0.185f, 0.17f}) m.Box(0, {x, -0.135f, -0.012f}, {x + 0.015f, 0.127f, 0.06f});
  m.Box(0, {-0.185f, 0.12f, 0.035f}, {0.185f, 0.127f, 0.06f});
  m.Box(1, {-0.15f, -0.16f, -0.01f}, {0.15f, -0.14f, 0.06f});
  return m;
}

// Traction controller casings over the cab's controller base, in the lever's frame (the
// pivot at the origin; the base below spans x -0.09..0.09, y -0.14..0, z -0.09..0.09). The
// lever's hub sits in the casing as it sits in the base; the shaft turns about X in a slot.
MeshBuilder ControllerLever() {
  MeshBuilder m("Controller_Lever", 2);
  m.Box(0, {-0.105f, -0.16f, -0.105f}, {0.105f, 0.004f, 0.105f});
  // A steel top plate with the lever's slot along Z.
  for (float x : {-0.105f, 0.035f}) m.Box(1, {x, 0.004f, -0.105f}, {x + 0.07f, 0.012f, 0.105f});
  return m;
}

MeshBuilder ControllerDrum() {
  MeshBuilder m("Controller_Drum", 2);
  // Wide enough round its axis to hide the base's corners.
  m.CylinderX(0, {0.0f, -0.075f, 0.0f}, 0.12f, 0.2f, 20);
  for (float x : {-0.125f, 0.1f}) m.Box(1, {x, -0.2f, -0.11f}, {x + 0.025f, 0.03f, 0.11f});
  return m;
}

// Brake valves right of the driver on the console's slope, in the frame of the valve's foot
// (x = 0.85, on the console): the handle swings in front of the instrument panel's bottom
// edge, below the screen's view.
MeshBuilder BrakeLong() {
  MeshBuilder m("Brake_Long", 2);
  m.CylinderX(0, {0.0f, 0.0f, 0.0f}, 0.06f, 0.12f, 14);
  m.Box(1, {-0.012f, 0.0f, -0.012f}, {0.012f, 0.09f, 0.012f});
  m.Box(1, {-0.012f, 0.08f, -0.2f}, {0.012f, 0.1f, 0.012f});
  m.Box(0, {-0.02f, 0.075f, -0.24f}, {0.02f, 0.105f, -0.19f});
  return m;
}

MeshBuilder BrakeBall() {
  MeshBuilder m("Brake_Ball", 2);
  m.Box(0, {-0.08f, -0.04f, -0.07f}, {0.08f, 0.06f, 0.07f});
  m.Box(1, {-0.01f, 0.06f, -0.01f}, {0.01f, 0.16f, 0.01f});
  m.CylinderX(0, {0.0f, 0.18f, 0.0f}, 0.03f, 0.06f, 12);
  return m;
}

}  // namespace

std::vector<MeshFile> AllMeshes() {
  std::vector<MeshFile> files;
  for (const CarLayout& car : kCars) {
    files.push_back({car.file, CarShell(car).ToText()});
    // Far away the body goes without its trim (seals, frames, gutters): the same sub-meshes,
    // the trim's empty.
    MeshBuilder far = CarShell(car);
    far.ClearSubMesh(TrimSub);
    std::string farFile = car.file;
    farFile.replace(farFile.rfind(".json"), 5, "Far.json");
    files.push_back({farFile, far.ToText()});
    std::string seats = car.file;
    seats.replace(seats.rfind("Shell"), 5, "Seats");
    files.push_back({seats, Seats(car).ToText()});
  }
  files.push_back({"trains/81-717/DoorLeaf.json", DoorLeaf717().ToText()});
  files.push_back({"trains/81-717/Desk.json", Desk("Desk_717").ToText()});
  files.push_back({"trains/M110/Desk.json", Desk("Desk_M110").ToText()});
  for (MeshFile& gear : RunningGearMeshes()) files.push_back(std::move(gear));
  for (MeshFile& fitting : CabFittingMeshes()) files.push_back(std::move(fitting));
  files.push_back({"customization/81-717/Mask_Classic.json", MaskClassic().ToText()});
  files.push_back({"customization/81-717/Mask_Arrow.json", MaskArrow().ToText()});
  files.push_back({"customization/81-717/ARS_Classic.json", ArsClassic().ToText()});
  files.push_back({"customization/81-717/ARS_Modern.json", ArsModern().ToText()});
  files.push_back({"customization/81-717/Controller_Lever.json", ControllerLever().ToText()});
  files.push_back({"customization/81-717/Controller_Drum.json", ControllerDrum().ToText()});
  files.push_back({"customization/81-717/Brake_Long.json", BrakeLong().ToText()});
  files.push_back({"customization/81-717/Brake_Ball.json", BrakeBall().ToText()});
  for (MeshFile& figure : PeopleMeshes()) files.push_back(std::move(figure));
  for (MeshFile& hall : HallMeshes()) files.push_back(std::move(hall));
  for (MeshFile& cab : CabMeshes()) files.push_back(std::move(cab));
  return files;
}

}  // namespace meshgen
