#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace tools {

// Collects flat-shaded faces into sub-meshes and writes them in the engine's mesh asset form,
// with coordinates rounded to millimetres so the files stay small and stable. Space is the
// engine's: left-handed, +Y up, +Z forward; a face is front-facing when its corners run
// clockwise as seen from the front. `Real` is the precision the generator computes in (the
// mesh generator works in float, the line compiler in double); the files depend on it.
template <typename Real>
class MeshBuilder {
 public:
  using Vec2 = glm::vec<2, Real>;
  using Vec3 = glm::vec<3, Real>;

  explicit MeshBuilder(std::string name, std::size_t subMeshes = 1);

  // A quad a-b-c-d: bottom left, top left, top right, bottom right as seen from its front,
  // with the texture coordinates of those corners.
  void Quad(std::size_t subMesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
            const Vec2& uvA, const Vec2& uvB, const Vec2& uvC, const Vec2& uvD);
  // The same with a normal of its own at each corner (a curved surface shaded smoothly); its
  // corners are shared like SmoothTriangle's.
  void Quad(std::size_t subMesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
            const Vec2& uvA, const Vec2& uvB, const Vec2& uvC, const Vec2& uvD, const Vec3& nA,
            const Vec3& nB, const Vec3& nC, const Vec3& nD);
  // The same with u running 0 at a, b to `u1` at d, c, and v being `v0` at a-d and `v1` at b-c.
  void Quad(std::size_t subMesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
            Real u1 = 1, Real v0 = 0, Real v1 = 1);
  // A quad whose texture coordinates are its corners' positions divided by `metresPerRepeat`
  // along the quad's own right (u) and up (v) edges, measured from a-: one repeat of the
  // picture covers that many metres.
  void QuadMetric(std::size_t subMesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                  const Vec2& metresPerRepeat, const Vec2& uvOffset = Vec2(0));
  void Triangle(std::size_t subMesh, const Vec3& a, const Vec3& b, const Vec3& c, const Vec2& uvA,
                const Vec2& uvB, const Vec2& uvC);
  // A triangle with its own corner normals (smooth surfaces); the corners run as for Triangle.
  // Corners equal to an earlier smooth triangle's (to the file's precision) are shared, so a
  // smooth surface costs a renderer one vertex per corner point, not three per triangle.
  void SmoothTriangle(std::size_t subMesh, const Vec3 (&corners)[3], const Vec3 (&normals)[3],
                      const Vec2 (&uvs)[3]);
  // An axis-aligned box, faces out, each face showing the whole picture once.
  void Box(std::size_t subMesh, const Vec3& min, const Vec3& max);
  // A cylinder along X centred on `centre`, faces out, with caps.
  void CylinderX(std::size_t subMesh, const Vec3& centre, Real radius, Real width, int segments);

  // Drops the sub-mesh's triangles (the sub-mesh stays, empty) and the corners no other
  // triangle uses: a plainer copy of a mesh for far away.
  void ClearSubMesh(std::size_t subMesh);

  bool Empty() const { return m_positions.empty(); }
  // The box around every position so far (both zero while empty).
  void Bounds(Vec3& min, Vec3& max) const;
  std::size_t TriangleCount() const;
  std::string ToText() const;

 private:
  std::string m_name;
  std::vector<Vec3> m_positions;
  std::vector<Vec3> m_normals;
  std::vector<Vec2> m_uvs;
  std::vector<std::vector<std::uint32_t>> m_triangles;
  std::map<std::array<std::int64_t, 8>, std::uint32_t> m_smoothCorners;
};

extern template class MeshBuilder<float>;
extern template class MeshBuilder<double>;

// A number with at most `decimals` decimals and no trailing zeros ("-0" written as "0").
std::string Rounded(double value, int decimals = 3);

}  // namespace tools
