#include "tools/meshgen/CarTrim.h"

#include <algorithm>
#include <cmath>

#include <glm/geometric.hpp>

namespace meshgen {

namespace {

using glm::vec2;
using glm::vec3;

// A quad facing `toward`, whichever way its corners were listed.
void Facing(tools::MeshBuilder<float>& m, std::size_t sub, vec3 a, vec3 b, vec3 c, vec3 d,
            const vec3& toward) {
  if (glm::dot(glm::cross(b - a, c - a), toward) < 0) std::swap(b, d);
  m.Quad(sub, a, b, c, d, vec2(0.02f, 0.02f), vec2(0.02f, 0.98f), vec2(0.98f, 0.98f),
         vec2(0.98f, 0.02f));
}

// A box given by its eight corners through a map from a unit cube (faces out).
template <typename Corner>
void Block(tools::MeshBuilder<float>& m, std::size_t sub, const Corner& p) {
  const vec3 centre = (p(0, 0, 0) + p(1, 1, 1)) * 0.5f;
  const auto face = [&](vec3 a, vec3 b, vec3 c, vec3 d) {
    Facing(m, sub, a, b, c, d, (a + b + c + d) * 0.25f - centre);
  };
  face(p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0));
  face(p(0, 0, 0), p(0, 0, 1), p(1, 0, 1), p(1, 0, 0));
  face(p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0));
  face(p(0, 0, 1), p(0, 1, 1), p(1, 1, 1), p(1, 0, 1));
  face(p(0, 0, 0), p(0, 0, 1), p(0, 1, 1), p(0, 1, 0));
  face(p(1, 0, 0), p(1, 0, 1), p(1, 1, 1), p(1, 1, 0));
}

// One strip of a frame: the rectangle (u0..u1, v0..v1) in a wall's own coordinates, raised
// by `depth` along `out`, its ends mitred where the strips of the frame meet.
// One strip of a frame: the rectangle (u0..u1, v0..v1) in a wall's own coordinates, raised
// by `depth` along the wall's outward axis. Only its face is drawn: the edges of a seal two
// centimetres proud are not worth their vertices.
template <typename Place>
void Strip(tools::MeshBuilder<float>& m, std::size_t sub, const Place& at, float u0, float u1,
           float v0, float v1, float depth) {
  Facing(m, sub, at(u0, v0, depth), at(u0, v1, depth), at(u1, v1, depth), at(u1, v0, depth),
         at(u0, v0, depth) - at(u0, v0, 0.0f));
}

template <typename Place>
void Frame(tools::MeshBuilder<float>& m, std::size_t sub, const Place& at, float u0, float u1,
           float v0, float v1, float w, float depth) {
  Strip(m, sub, at, u0 - w, u1 + w, v1, v1 + w, depth);  // top
  Strip(m, sub, at, u0 - w, u1 + w, v0 - w, v0, depth);  // bottom
  Strip(m, sub, at, u0 - w, u0, v0, v1, depth);          // one side
  Strip(m, sub, at, u1, u1 + w, v0, v1, depth);          // the other
}

}  // namespace

void OpeningFrame(tools::MeshBuilder<float>& m, std::size_t sub, float x, float side, float z0,
                  float z1, float y0, float y1, float width, float depth) {
  Frame(
      m, sub, [&](float u, float v, float d) { return vec3(x + side * d, v, u); }, z0, z1, y0, y1,
      width, depth);
}

void EndFrame(tools::MeshBuilder<float>& m, std::size_t sub, float z, float facing, float x0,
              float x1, float y0, float y1, float width, float depth) {
  Frame(
      m, sub, [&](float u, float v, float d) { return vec3(u, v, z + facing * d); }, x0, x1, y0, y1,
      width, depth);
}

void Bar(tools::MeshBuilder<float>& m, std::size_t sub, const vec3& from, const vec3& to,
         float size) {
  const vec3 axis = glm::normalize(to - from);
  const vec3 helper = std::abs(axis.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
  const vec3 a = glm::normalize(glm::cross(axis, helper)) * (size / 2);
  const vec3 b = glm::normalize(glm::cross(axis, a)) * (size / 2);
  Block(m, sub, [&](int i, int j, int k) { return (i ? to : from) + (j ? a : -a) + (k ? b : -b); });
}

void Rod(tools::MeshBuilder<float>& m, std::size_t sub, const vec3& from, const vec3& to,
         float radius, int segments) {
  const vec3 axis = glm::normalize(to - from);
  const vec3 helper = std::abs(axis.y) < 0.9f ? vec3(0, 1, 0) : vec3(1, 0, 0);
  const vec3 a = glm::normalize(glm::cross(axis, helper));
  const vec3 b = glm::cross(axis, a);
  const auto dir = [&](int i) {
    const float t = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    return a * std::cos(t) + b * std::sin(t);
  };
  const auto tri = [&](vec3 p0, vec3 p1, vec3 p2, vec3 n0, vec3 n1, vec3 n2, vec2 uv) {
    if (glm::dot(glm::cross(p1 - p0, p2 - p0), n0 + n1 + n2) < 0) {
      std::swap(p1, p2);
      std::swap(n1, n2);
    }
    m.SmoothTriangle(sub, {p0, p1, p2}, {n0, n1, n2}, {uv, uv, uv});
  };
  for (int i = 0; i < segments; ++i) {
    const vec3 d0 = dir(i), d1 = dir(i + 1);
    const vec2 uv(static_cast<float>(i) / static_cast<float>(segments), 0.5f);
    tri(from + d0 * radius, to + d0 * radius, to + d1 * radius, d0, d0, d1, uv);
    tri(from + d0 * radius, to + d1 * radius, from + d1 * radius, d0, d1, d1, uv);
    tri(to, to + d0 * radius, to + d1 * radius, axis, axis, axis, vec2(0.5f));
    tri(from, from + d1 * radius, from + d0 * radius, -axis, -axis, -axis, vec2(0.5f));
  }
}

}  // namespace meshgen
