/*
 * Gathers quads into vertex lists and per-sub-mesh triangle indices, then prints them as JSON
 * text. Box goes through the short Quad, which fills in texture coordinates and hands over to the
 * full one, where the vertices are stored. Positions, normals and texture coordinates grow in
 * step, so one index addresses all three.
 */
#include "tools/linec/MeshBuilder.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace linec {

std::string Rounded(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  double r = std::round(value * scale) / scale;
  // Negative zero compares equal to zero, so this assignment drops its sign.
  if (r == 0.0) r = 0.0;  // no "-0"
  std::string text = fmt::format("{:.{}f}", r, decimals);
  // Zeros are stripped only after a decimal point: "1.250" becomes "1.25" and "3.000" becomes "3",
  // but "10" written with no decimals stays whole.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

MeshBuilder::MeshBuilder(std::string name, std::size_t subMeshes)
    : m_name(std::move(name)), m_triangles(subMeshes) {}

void MeshBuilder::Quad(std::size_t subMesh, const glm::dvec3& a, const glm::dvec3& b,
                       const glm::dvec3& c, const glm::dvec3& d, double u1, double v0, double v1) {
  Quad(subMesh, a, b, c, d, {0.0, v0}, {0.0, v1}, {u1, v1}, {u1, v0});
}

void MeshBuilder::Quad(std::size_t subMesh, const glm::dvec3& a, const glm::dvec3& b,
                       const glm::dvec3& c, const glm::dvec3& d, const glm::dvec2& uvA,
                       const glm::dvec2& uvB, const glm::dvec2& uvC, const glm::dvec2& uvD) {
  // Clockwise from the front in a left-handed space: cross(b - a, c - a) points out.
  glm::dvec3 normal = glm::cross(b - a, c - a);
  // When a, b and c lie on one line, as when a equals b, the other triangle supplies the normal.
  // If both are degenerate, the normal stays near zero, since normalizing it would divide by zero.
  if (glm::length(normal) < 1e-12) normal = glm::cross(c - a, d - a);
  if (glm::length(normal) > 1e-12) normal = glm::normalize(normal);
  // Taken before the corners are added, so the indices below point at this quad's own four.
  // Corners are not shared between quads, which keeps the shading flat.
  const auto base = static_cast<std::uint32_t>(m_positions.size());
  for (const glm::dvec3& p : {a, b, c, d}) {
    m_positions.push_back(p);
    m_normals.push_back(normal);
  }
  for (const glm::dvec2& uv : {uvA, uvB, uvC, uvD}) m_uvs.push_back(uv);
  // `subMesh` must be below the count given to the constructor.
  auto& indices = m_triangles[subMesh];
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

void MeshBuilder::Bounds(glm::dvec3& lo, glm::dvec3& hi) const {
  // Starts from a real position, so the origin is not drawn into the box of a mesh lying away from
  // it.
  lo = hi = m_positions.empty() ? glm::dvec3(0.0) : m_positions.front();
  for (const glm::dvec3& p : m_positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
}

void MeshBuilder::Box(std::size_t subMesh, const glm::dvec3& lo, const glm::dvec3& hi) {
  // Picks a corner by 0 for `lo` and 1 for `hi` on each axis. The faces point outward only while
  // `lo` is below `hi` on every axis.
  const auto p = [&](int x, int y, int z) {
    return glm::dvec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z);
  };
  Quad(subMesh, p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0));  // top
  Quad(subMesh, p(0, 0, 1), p(0, 0, 0), p(1, 0, 0), p(1, 0, 1));  // bottom
  Quad(subMesh, p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0));  // -Z
  Quad(subMesh, p(1, 0, 1), p(1, 1, 1), p(0, 1, 1), p(0, 0, 1));  // +Z
  Quad(subMesh, p(0, 0, 1), p(0, 1, 1), p(0, 1, 0), p(0, 0, 0));  // -X
  Quad(subMesh, p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1));  // +X
}

std::string MeshBuilder::ToText() const {
  std::string text = "{\"type\": \"Engine.Mesh\", \"fields\": {\"Name\": \"" + m_name + "\",\n";
  // Each list ends with a comma, so another key has to follow; Triangles comes last and closes the
  // object.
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
  // A sub-mesh without triangles is still written as an empty list, so the later ones keep their
  // numbers.
  for (std::size_t s = 0; s < m_triangles.size(); ++s) {
    text += s == 0 ? "\n  [" : ",\n  [";
    for (std::size_t i = 0; i < m_triangles[s].size(); ++i)
      text += (i == 0 ? "" : (i % 24 == 0 ? ",\n   " : ",")) + std::to_string(m_triangles[s][i]);
    text += "]";
  }
  text += "]}}\n";
  return text;
}

}  // namespace linec
