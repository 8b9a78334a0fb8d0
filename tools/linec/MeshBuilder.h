#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace linec {

// Collects flat-shaded quads into sub-meshes and writes them as an engine mesh asset, with
// coordinates rounded to millimetres so the files stay small and stable.
class MeshBuilder {
 public:
  explicit MeshBuilder(std::string name, std::size_t subMeshes = 1);

  // A quad a-b-c-d, clockwise as seen from its front; `v0`/`v1` are the texture coordinates'
  // v at a-d and at b-c (u runs 0 at a, b to `u1` at d, c).
  void Quad(std::size_t subMesh, const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c,
            const glm::dvec3& d, double u1 = 1.0, double v0 = 0.0, double v1 = 1.0);
  // The same with each corner's own texture coordinates.
  void Quad(std::size_t subMesh, const glm::dvec3& a, const glm::dvec3& b, const glm::dvec3& c,
            const glm::dvec3& d, const glm::dvec2& uvA, const glm::dvec2& uvB,
            const glm::dvec2& uvC, const glm::dvec2& uvD);
  // An axis-aligned box (in mesh space) with its six faces facing out.
  void Box(std::size_t subMesh, const glm::dvec3& min, const glm::dvec3& max);

  bool Empty() const { return m_positions.empty(); }
  // The box around every position so far (both zero while empty).
  void Bounds(glm::dvec3& min, glm::dvec3& max) const;
  std::string ToText() const;

 private:
  std::string m_name;
  std::vector<glm::dvec3> m_positions;
  std::vector<glm::dvec3> m_normals;
  std::vector<glm::dvec2> m_uvs;
  std::vector<std::vector<std::uint32_t>> m_triangles;
};

// A number with at most `decimals` decimals and no trailing zeros ("-0" written as "0").
std::string Rounded(double value, int decimals = 3);

}  // namespace linec
