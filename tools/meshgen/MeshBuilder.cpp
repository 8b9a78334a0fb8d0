/*
 * Turns simple shapes into vertex arrays and an index list per sub-mesh, and prints them as JSON
 * text. Boxes and cylinders are assembled from quads and triangles, which give each face its own
 * vertices with one common normal. Positions, normals and texture coordinates grow in step so that
 * one index addresses all three; code that adds a vertex must append to each array.
 */
#include "tools/meshgen/MeshBuilder.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/geometric.hpp>

namespace meshgen {

namespace {

// Gives the shortest text at a number of decimals: with 3, the value 1.35 gives "1.35", 2 gives
// "2" and −0.0004 gives "0".
std::string Rounded(float value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  double r = std::round(static_cast<double>(value) * scale) / scale;
  if (r == 0.0) r = 0.0;  // no "-0"
  std::string text = fmt::format("{:.{}f}", r, decimals);
  // Zeros are stripped only when there is a decimal point; otherwise 100 at 0 decimals would
  // shrink to 1.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

// A face without area has no direction of its own and gets straight up, which avoids a division by
// zero.
glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  const float length = glm::length(n);
  return length > 1e-9f ? n / length : glm::vec3(0, 1, 0);
}

}  // namespace

MeshBuilder::MeshBuilder(std::string name, std::size_t subMeshes)
    : m_name(std::move(name)), m_triangles(subMeshes) {}

void MeshBuilder::Quad(std::size_t subMesh, const glm::vec3& a, const glm::vec3& b,
                       const glm::vec3& c, const glm::vec3& d, const glm::vec2& uvA,
                       const glm::vec2& uvB, const glm::vec2& uvC, const glm::vec2& uvD) {
  glm::vec3 normal = FaceNormal(a, b, c);
  // When a and b coincide, the first triangle is empty and a-c-d supplies the normal. Both
  // triangles share it, so the corners should lie in one plane.
  if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) normal = FaceNormal(a, c, d);
  const auto base = static_cast<std::uint32_t>(m_positions.size());
  m_positions.insert(m_positions.end(), {a, b, c, d});
  m_normals.insert(m_normals.end(), {normal, normal, normal, normal});
  m_uvs.insert(m_uvs.end(), {uvA, uvB, uvC, uvD});
  auto& indices = m_triangles.at(subMesh);
  // Two triangles along the diagonal a-c with the same winding. With four vertices already stored
  // they become 4, 5, 6 and 4, 6, 7.
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void MeshBuilder::QuadMetric(std::size_t subMesh, const glm::vec3& a, const glm::vec3& b,
                             const glm::vec3& c, const glm::vec3& d,
                             const glm::vec2& metresPerRepeat, const glm::vec2& uvOffset) {
  // Assumes a rectangle, as c gets the full width and height. A quad 4 m wide and 3 m high at (2,
  // 3) metres per repeat spans 2 repeats in u and 1 in v.
  const float width = glm::length(d - a), height = glm::length(b - a);
  const glm::vec2 size(width / metresPerRepeat.x, height / metresPerRepeat.y);
  Quad(subMesh, a, b, c, d, uvOffset, uvOffset + glm::vec2(0, size.y), uvOffset + size,
       uvOffset + glm::vec2(size.x, 0));
}

void MeshBuilder::Triangle(std::size_t subMesh, const glm::vec3& a, const glm::vec3& b,
                           const glm::vec3& c, const glm::vec2& uvA, const glm::vec2& uvB,
                           const glm::vec2& uvC) {
  const glm::vec3 normal = FaceNormal(a, b, c);
  const auto base = static_cast<std::uint32_t>(m_positions.size());
  m_positions.insert(m_positions.end(), {a, b, c});
  m_normals.insert(m_normals.end(), {normal, normal, normal});
  m_uvs.insert(m_uvs.end(), {uvA, uvB, uvC});
  auto& indices = m_triangles.at(subMesh);
  for (std::uint32_t i : {0u, 1u, 2u}) indices.push_back(base + i);
}

// No component of lo may exceed that of hi: swapping one axis reverses the winding and turns the
// faces inward.
void MeshBuilder::Box(std::size_t subMesh, const glm::vec3& lo, const glm::vec3& hi) {
  const auto p = [&](int x, int y, int z) {
    return glm::vec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z);
  };
  const glm::vec2 u00(0, 0), u01(0, 1), u11(1, 1), u10(1, 0);
  Quad(subMesh, p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0), u00, u01, u11, u10);  // top
  Quad(subMesh, p(0, 0, 1), p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), u00, u01, u11, u10);  // bottom
  Quad(subMesh, p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0), u00, u01, u11, u10);  // -Z
  Quad(subMesh, p(1, 0, 1), p(1, 1, 1), p(0, 1, 1), p(0, 0, 1), u00, u01, u11, u10);  // +Z
  Quad(subMesh, p(0, 0, 1), p(0, 1, 1), p(0, 1, 0), p(0, 0, 0), u00, u01, u11, u10);  // -X
  Quad(subMesh, p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1), u00, u01, u11, u10);  // +X
}

void MeshBuilder::CylinderX(std::size_t subMesh, const glm::vec3& centre, float radius, float width,
                            int segments) {
  const float half = width / 2;
  const auto rim = [&](int i, float x) {
    // At i = segments the angle is a full turn, which meets the first rim point up to rounding and
    // closes the surface.
    const float angle = 6.2831853f * static_cast<float>(i) / static_cast<float>(segments);
    return centre + glm::vec3(x, std::cos(angle) * radius, std::sin(angle) * radius);
  };
  for (int i = 0; i < segments; ++i) {
    const float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
    Quad(subMesh, rim(i, -half), rim(i + 1, -half), rim(i + 1, half), rim(i, half), {u0, 0},
         {u1, 0}, {u1, 1}, {u0, 1});
    const glm::vec3 left = centre - glm::vec3(half, 0, 0), right = centre + glm::vec3(half, 0, 0);
    // The caps are fans around the centre; the left one takes its rim points in reverse order so
    // that it faces −X.
    Triangle(subMesh, right, rim(i, half), rim(i + 1, half), {0.5f, 0.5f}, {u0, 1}, {u1, 1});
    Triangle(subMesh, left, rim(i + 1, -half), rim(i, -half), {0.5f, 0.5f}, {u1, 0}, {u0, 0});
  }
}

std::size_t MeshBuilder::TriangleCount() const {
  std::size_t count = 0;
  for (const auto& list : m_triangles) count += list.size() / 3;
  return count;
}

std::string MeshBuilder::ToText() const {
  // The name is inserted without escaping, so it must contain no quotes or backslashes.
  std::string text = "{\"type\": \"Engine.Mesh\", \"fields\": {\"Name\": \"" + m_name + "\",\n";
  const auto vectors = [&](const char* key, const auto& list, int size, int decimals) {
    text += fmt::format(" \"{}\": [", key);
    for (std::size_t i = 0; i < list.size(); ++i) {
      text += i == 0 ? "" : (i % 8 == 0 ? ",\n  " : ",");
      text += "[";
      for (int k = 0; k < size; ++k) text += (k ? "," : "") + Rounded(list[i][k], decimals);
      text += "]";
    }
    text += "],\n";
  };
  vectors("Positions", m_positions, 3, 3);
  vectors("Normals", m_normals, 3, 3);
  vectors("Uvs", m_uvs, 2, 3);
  text += " \"Triangles\": [";
  // An empty sub-mesh still writes its brackets, so that places in the list stay equal to the
  // sub-mesh numbers.
  for (std::size_t s = 0; s < m_triangles.size(); ++s) {
    text += s == 0 ? "\n  [" : ",\n  [";
    for (std::size_t i = 0; i < m_triangles[s].size(); ++i)
      text += (i == 0 ? "" : (i % 24 == 0 ? ",\n   " : ",")) + std::to_string(m_triangles[s][i]);
    text += "]";
  }
  text += "]}}\n";
  return text;
}

}  // namespace meshgen
