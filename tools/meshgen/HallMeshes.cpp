#include "tools/meshgen/HallMeshes.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "tools/common/MeshBuilder.h"

namespace meshgen {

namespace {

using glm::vec2;
using glm::vec3;
using MeshBuilder = tools::MeshBuilder<float>;

// Hall measures, metres; rail top at y = 0, tracks along z.
constexpr float kTrackX = 4.0f;    // the two track centres at x = ±4 (8 m apart)
constexpr float kWallX = 11.0f;    // side walls
constexpr float kColumnX = 9.0f;   // the rows of columns along the side walkways
constexpr float kFloorY = -0.15f;  // the rails stand 15 cm above the hall floor
constexpr float kPitHalf = 0.7f;   // inspection pit between the rails
constexpr float kPitFloorY = -1.6f;
constexpr float kRailHalfGauge = 0.76f;
constexpr float kRailHead = 0.07f;
constexpr float kDadoTop = 2.2f;  // tiles below, painted plaster above
constexpr float kWindowBottom = 4.2f;
constexpr float kWindowTop = 6.8f;
constexpr float kCeilingY = 8.0f;
constexpr float kBayHalf = 6.0f;                   // a bay is 12 m long, centred on its own origin
constexpr float kLampY = 6.9f;                     // lower face of the lamp fittings
constexpr float kLineFrom = 1.6f, kLineTo = 1.7f;  // yellow safety lines from the track centre
constexpr float kGateHalf = 2.3f;                  // gate openings at each track in the end walls
constexpr float kGateTop = 5.4f;

// A rectangle with its front toward `facing`, from corner `a` along `right` and `up`, with
// texture coordinates in metres / `repeat` continuing across neighbouring pieces: u and v
// are the position along the right and up directions, so pieces that meet line up.
void Panel(MeshBuilder& m, std::size_t sub, const vec3& a, const vec3& right, const vec3& up,
           const vec2& repeat) {
  const vec3 r = glm::normalize(right), u = glm::normalize(up);
  const vec2 offset(glm::dot(a, r) / repeat.x, glm::dot(a, u) / repeat.y);
  m.QuadMetric(sub, a, a + up, a + up + right, a + right, repeat, offset);
}

// A wall in the plane x = `x` facing +x (facing > 0) or −x, over z0..z1 and y0..y1.
void WallX(MeshBuilder& m, std::size_t sub, float x, float facing, float z0, float z1, float y0,
           float y1, const vec2& repeat) {
  if (z1 - z0 < 1e-4f || y1 - y0 < 1e-4f) return;
  const vec3 up(0, y1 - y0, 0);
  if (facing > 0)
    Panel(m, sub, {x, y0, z0}, {0, 0, z1 - z0}, up, repeat);
  else
    Panel(m, sub, {x, y0, z1}, {0, 0, z0 - z1}, up, repeat);
}

// A wall in the plane z = `z` facing −z (toward the hall from its far end), over x0..x1.
void WallZ(MeshBuilder& m, std::size_t sub, float z, float x0, float x1, float y0, float y1,
           const vec2& repeat) {
  if (x1 - x0 < 1e-4f || y1 - y0 < 1e-4f) return;
  Panel(m, sub, {x0, y0, z}, {x1 - x0, 0, 0}, {0, y1 - y0, 0}, repeat);
}

// A level surface at height y facing up (facing > 0) or down.
void Level(MeshBuilder& m, std::size_t sub, float y, float facing, float x0, float x1, float z0,
           float z1, const vec2& repeat) {
  if (x1 - x0 < 1e-4f || z1 - z0 < 1e-4f) return;
  const vec3 along(0, 0, z1 - z0);
  if (facing > 0)
    Panel(m, sub, {x0, y, z0}, {x1 - x0, 0, 0}, along, repeat);
  else
    Panel(m, sub, {x1, y, z0}, {x0 - x1, 0, 0}, along, repeat);
}

// The spans of x across the hall floor between the walls and the two pits, left to right.
std::vector<vec2> FloorSpans() {
  return {{-kWallX, -kTrackX - kPitHalf},
          {-kTrackX + kPitHalf, kTrackX - kPitHalf},
          {kTrackX + kPitHalf, kWallX}};
}

// One bay of the hall, 12 m long (z −6..6). Sub-meshes: 0 floor, 1 pit walls and lower walls
// (tiles), 2 pit floor, 3 rails, 4 upper walls (painted plaster), 5 windows, 6 ceiling,
// 7 steelwork (columns, trusses, window bars, lamp hangers), 8 lamp fittings, 9 safety lines.
// Columns stand along the side walkways at the bay's start (z = −6); trusses cross at its start
// and in the middle; a lamp hangs over each track at z = 0.
enum BaySub : std::size_t {
  Floor,
  Tiles,
  PitFloor,
  Rails,
  Plaster,
  Windows,
  Ceiling,
  Steel,
  Lamps,
  SafetyLines,
  kBaySubMeshes
};

MeshBuilder Bay() {
  MeshBuilder m("ShowroomHall_Bay", kBaySubMeshes);
  const float z0 = -kBayHalf, z1 = kBayHalf;
  const vec2 metre(1, 1), twoMetres(2, 2);

  for (const vec2& span : FloorSpans())
    Level(m, Floor, kFloorY, 1, span.x, span.y, z0, z1, twoMetres);
  for (float track : {-kTrackX, kTrackX}) {
    // The pit: tiled walls, a dark floor, the rails standing on its edges.
    WallX(m, Tiles, track - kPitHalf, 1, z0, z1, kPitFloorY, kFloorY, metre);
    WallX(m, Tiles, track + kPitHalf, -1, z0, z1, kPitFloorY, kFloorY, metre);
    Level(m, PitFloor, kPitFloorY, 1, track - kPitHalf, track + kPitHalf, z0, z1, twoMetres);
    for (float side : {-1.0f, 1.0f}) {
      const float x = track + side * kRailHalfGauge;
      const float h0 = x - kRailHead / 2, h1 = x + kRailHead / 2;
      Level(m, Rails, 0.0f, 1, h0, h1, z0, z1, {kRailHead, 1.0f});
      WallX(m, Rails, h0, -1, z0, z1, kFloorY, 0.0f, {1, 0.15f});
      WallX(m, Rails, h1, 1, z0, z1, kFloorY, 0.0f, {1, 0.15f});
      // Painted lines on the floor keep people clear of the cars' sides.
      const float l0 = track + side * kLineFrom, l1 = track + side * kLineTo;
      Level(m, SafetyLines, kFloorY + 0.003f, 1, std::min(l0, l1), std::max(l0, l1), z0, z1, metre);
    }
  }

  // Side walls: tiles up to the dado, plaster with a band of high windows in the middle.
  const float windowHalf = 2.0f;
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * kWallX, facing = -side;
    WallX(m, Tiles, x, facing, z0, z1, kFloorY, kDadoTop, metre);
    WallX(m, Plaster, x, facing, z0, z1, kDadoTop, kWindowBottom, twoMetres);
    WallX(m, Plaster, x, facing, z0, z1, kWindowTop, kCeilingY, twoMetres);
    for (float centre : {-3.0f, 3.0f}) {
      const float w0 = centre - windowHalf, w1 = centre + windowHalf;
      WallX(m, Plaster, x, facing, std::max(z0, w0 - 1.0f), w0, kWindowBottom, kWindowTop,
            twoMetres);
      WallX(m, Plaster, x, facing, w1, std::min(z1, w1 + 1.0f), kWindowBottom, kWindowTop,
            twoMetres);
      WallX(m, Windows, x - side * 0.02f, facing, w0, w1, kWindowBottom, kWindowTop,
            {w1 - w0, kWindowTop - kWindowBottom});
      // Glazing bars: three uprights and a transom.
      const float inside = x - side * 0.08f;
      const float bx0 = std::min(x, inside), bx1 = std::max(x, inside);
      for (float bar : {-1.0f, 0.0f, 1.0f})
        m.Box(Steel, {bx0, kWindowBottom, centre + bar - 0.04f},
              {bx1, kWindowTop, centre + bar + 0.04f});
      m.Box(Steel, {bx0, 5.45f, w0}, {bx1, 5.55f, w1});
    }
    // Wall pilasters under the trusses.
    const float p0 = x - side * 0.35f;
    for (float z : {z0, 0.0f})
      m.Box(Steel, {std::min(x, p0), kFloorY, z - 0.25f}, {std::max(x, p0), 7.6f, z + 0.25f});
  }

  Level(m, Ceiling, kCeilingY, -1, -kWallX, kWallX, z0, z1, {4, 4});
  for (float z : {z0, 0.0f}) m.Box(Steel, {-kWallX, 7.5f, z - 0.2f}, {kWallX, kCeilingY, z + 0.2f});
  // A row of columns along each side walkway, at the bay's start, with capitals under the
  // truss; the walkway between the tracks stays clear for the showroom's camera.
  for (float side : {-1.0f, 1.0f}) {
    const float x = side * kColumnX;
    m.Box(Steel, {x - 0.25f, kFloorY, z0 - 0.25f}, {x + 0.25f, 7.5f, z0 + 0.25f});
    m.Box(Steel, {x - 0.45f, 7.2f, z0 - 0.3f}, {x + 0.45f, 7.5f, z0 + 0.3f});
  }

  // One long lamp over each track in the middle of the bay: 12 m apart along the hall, so a
  // bay is reached by at most six lamps (the renderer lights a piece with eight at most).
  for (float track : {-kTrackX, kTrackX}) {
    m.Box(Lamps, {track - 0.3f, kLampY, -1.6f}, {track + 0.3f, kLampY + 0.15f, 1.6f});
    m.Box(Steel, {track - 0.35f, kLampY + 0.15f, -1.65f}, {track + 0.35f, kLampY + 0.25f, 1.65f});
    for (float end : {-1.4f, 1.4f})
      m.Box(Steel, {track - 0.02f, kLampY + 0.25f, end - 0.02f},
            {track + 0.02f, kCeilingY, end + 0.02f});
  }
  return m;
}

// An end wall of the hall in the plane z = 0 facing −z (the hall lies at z < 0), with a
// gate at each track and the hall's sign between the gates above them. Sub-meshes: 0 tiles,
// 1 plaster, 2 gate leaves, 3 steelwork (gate frames), 4 sign. It reaches down to the pit
// floor, so it closes the pits too.
enum EndSub : std::size_t { EndTiles, EndPlaster, Gates, EndSteel, Sign, kEndSubMeshes };

MeshBuilder End() {
  MeshBuilder m("ShowroomHall_End", kEndSubMeshes);
  const vec2 metre(1, 1), twoMetres(2, 2);
  WallZ(m, EndTiles, 0, -kWallX, kWallX, kPitFloorY, kFloorY, metre);
  // Between and beside the gates, left to right.
  const float g0 = -kTrackX - kGateHalf, g1 = -kTrackX + kGateHalf;
  const float g2 = kTrackX - kGateHalf, g3 = kTrackX + kGateHalf;
  const vec2 piers[] = {{-kWallX, g0}, {g1, g2}, {g3, kWallX}};
  for (const vec2& pier : piers) {
    WallZ(m, EndTiles, 0, pier.x, pier.y, kFloorY, kDadoTop, metre);
    WallZ(m, EndPlaster, 0, pier.x, pier.y, kDadoTop, kGateTop, twoMetres);
  }
  WallZ(m, EndPlaster, 0, -kWallX, kWallX, kGateTop, kCeilingY, twoMetres);

  for (float track : {-kTrackX, kTrackX}) {
    // The leaves sit a little back in the opening; u runs across both leaves, v up them.
    const float x0 = track - kGateHalf, x1 = track + kGateHalf;
    m.Quad(Gates, {x0, kFloorY, 0.1f}, {x0, kGateTop, 0.1f}, {x1, kGateTop, 0.1f},
           {x1, kFloorY, 0.1f}, {0, 0}, {0, 1}, {1, 1}, {1, 0});
    m.Box(EndSteel, {x0 - 0.2f, kFloorY, -0.15f}, {x0, kGateTop + 0.2f, 0.1f});
    m.Box(EndSteel, {x1, kFloorY, -0.15f}, {x1 + 0.2f, kGateTop + 0.2f, 0.1f});
    m.Box(EndSteel, {x0, kGateTop, -0.15f}, {x1, kGateTop + 0.2f, 0.1f});
  }
  // The sign: one picture 4:1, lit by itself.
  m.Quad(Sign, {-3.6f, 5.75f, -0.05f}, {-3.6f, 7.55f, -0.05f}, {3.6f, 7.55f, -0.05f},
         {3.6f, 5.75f, -0.05f}, {0, 0}, {0, 1}, {1, 1}, {1, 0});
  m.Box(EndSteel, {-3.7f, 5.65f, -0.04f}, {3.7f, 7.65f, 0.0f});
  return m;
}

}  // namespace

std::vector<MeshFile> HallMeshes() {
  return {{"world/ShowroomHall/Bay.json", Bay().ToText()},
          {"world/ShowroomHall/End.json", End().ToText()}};
}

}  // namespace meshgen
