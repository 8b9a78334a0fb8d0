#include "tools/meshgen/RunningGearMeshes.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

#include "tools/common/MeshBuilder.h"
#include "tools/meshgen/CarTrim.h"

namespace meshgen {

namespace {

using MeshBuilder = tools::MeshBuilder<float>;
using glm::vec2;
using glm::vec3;

// A coil spring standing from `bottom` up by `height`.
void Spring(MeshBuilder& m, const vec3& bottom, float height, float radius) {
  Rod(m, 0, bottom, bottom + vec3(0, height, 0), radius, 6);
}

MeshBuilder Bogie() {
  MeshBuilder m("Bogie", 1);
  const float wheelY = -0.11f, axleZ = 1.05f, gauge = 0.76f;
  for (float side : {-1.0f, 1.0f}) {
    const auto span = [&](float a, float b) { return std::pair(std::min(a, b), std::max(a, b)); };
    const auto [x0, x1] = span(side * 0.95f, side * 1.08f);
    // Side frame: a beam dipping between the axle boxes, the ends over them.
    m.Box(0, {x0, -0.16f, -0.75f}, {x1, 0.1f, 0.75f});
    for (float end : {-1.0f, 1.0f}) {
      const float zc = end * axleZ;
      m.Box(0, {x0, 0.0f, std::min(end * 0.7f, end * 1.5f)},
            {x1, 0.16f, std::max(end * 0.7f, end * 1.5f)});
      // Axle box outside the wheel.
      const auto [bx0, bx1] = span(side * 1.08f, side * 1.22f);
      m.Box(0, {bx0, wheelY - 0.13f, zc - 0.13f}, {bx1, wheelY + 0.12f, zc + 0.13f});
      // Brake: shoe against the tread, the beam across to the other one.
      const float zs = end * (axleZ + 0.41f);
      m.Box(0, {side * gauge - 0.05f, wheelY - 0.13f, zs - 0.03f},
            {side * gauge + 0.05f, wheelY + 0.13f, zs + 0.03f});
      // Brake cylinder on the frame's inner side.
      Rod(m, 0, {side * 0.82f, 0.02f, end * 1.2f}, {side * 0.95f, 0.02f, end * 1.2f}, 0.075f, 6);
    }
  }
  for (float end : {-1.0f, 1.0f}) {
    const float zs = end * (axleZ + 0.47f);
    Bar(m, 0, {-0.82f, wheelY, zs}, {0.82f, wheelY, zs}, 0.05f);
    // The traction motor between the axle and the bolster.
    Rod(m, 0, {-0.42f, wheelY + 0.02f, end * 0.52f}, {0.42f, wheelY + 0.02f, end * 0.52f}, 0.2f, 8);
  }
  // The bolster across the middle and its two springs carrying the body.
  m.Box(0, {-0.95f, -0.06f, -0.22f}, {0.95f, 0.14f, 0.22f});
  for (float x : {-0.82f, 0.82f}) Spring(m, {x, 0.14f, 0}, 0.24f, 0.1f);
  return m;
}

// The bogie seen from afar: its side frames, axle boxes and bolster.
MeshBuilder BogieFar() {
  MeshBuilder m("BogieFar", 1);
  for (float side : {-1.0f, 1.0f}) {
    const float x0 = std::min(side * 0.95f, side * 1.22f),
                x1 = std::max(side * 0.95f, side * 1.22f);
    m.Box(0, {x0, -0.24f, -1.5f}, {x1, 0.16f, 1.5f});
  }
  m.Box(0, {-0.95f, -0.06f, -0.22f}, {0.95f, 0.14f, 0.22f});
  return m;
}

// A wheel at x = `x` whose flange faces the middle of the axle: tread, flange, disc and hub.
void Wheel(MeshBuilder& m, float x) {
  const float inward = x > 0 ? -1.0f : 1.0f;
  const vec3 c(x, 0, 0);
  const vec3 in(inward, 0, 0);
  Rod(m, 0, c - in * 0.06f, c + in * 0.045f, 0.39f, 12);
  Rod(m, 0, c + in * 0.045f, c + in * 0.07f, 0.42f, 12);
  Rod(m, 0, c - in * 0.09f, c - in * 0.06f, 0.16f, 6);
}

MeshBuilder WheelSet() {
  MeshBuilder m("WheelSet", 2);
  for (float x : {-0.76f, 0.76f}) Wheel(m, x);
  Rod(m, 1, {-0.9f, 0, 0}, {0.9f, 0, 0}, 0.08f, 10);
  return m;
}

// The wheel set seen from afar: the treads and the axle, fewer sides.
MeshBuilder WheelSetFar() {
  MeshBuilder m("WheelSetFar", 2);
  for (float x : {-0.76f, 0.76f}) Rod(m, 0, {x - 0.07f, 0, 0}, {x + 0.07f, 0, 0}, 0.42f, 8);
  Rod(m, 1, {-0.9f, 0, 0}, {0.9f, 0, 0}, 0.08f, 6);
  return m;
}

}  // namespace

std::vector<MeshFile> RunningGearMeshes() {
  return {{"trains/Bogie.json", Bogie().ToText()},
          {"trains/BogieFar.json", BogieFar().ToText()},
          {"trains/WheelSet.json", WheelSet().ToText()},
          {"trains/WheelSetFar.json", WheelSetFar().ToText()}};
}

}  // namespace meshgen
