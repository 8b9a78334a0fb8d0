/*
 * Builds indexed triangle meshes in memory and turns them into the text of a mesh asset.
 * Positions, normals and texture coordinates sit in three parallel arrays, and each sub-mesh is a
 * list of indices into them, so whatever adds a vertex must extend all three arrays together. Flat
 * faces append vertices of their own, while smooth ones go through a map of rounded corners that
 * lets neighbours share a vertex. The boxes and cylinders are put together from the flat calls.
 * Text is made only at the end, with numbers passed through the same rounding helper.
 */
#include "tools/common/MeshBuilder.h"

#include <cmath>

#include <fmt/format.h>
#include <glm/common.hpp>
#include <glm/geometric.hpp>

namespace tools {

namespace {

// The unit normal of the face a-b-c; faces too small to have one point up.
template <typename Vec3>
Vec3 FaceNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
  // The corner order decides the side: a (0,1,0), b (0,1,1), c (1,1,1) gives edges (0,0,1) and
  // (1,0,1), whose cross product is (0,1,0), so the face points up. Swapping two corners flips it.
  const Vec3 n = glm::cross(b - a, c - a);
  const auto length = glm::length(n);
  return length > 1e-9f ? n / length : Vec3(0, 1, 0);
}

}  // namespace

std::string Rounded(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  double r = std::round(value * scale) / scale;
  if (r == 0.0) r = 0.0;  // no "-0"
  std::string text = fmt::format("{:.{}f}", r, decimals);
  // Only a fraction may lose zeros: "2.500" becomes "2.5" and "3.000" becomes "3", but with 0
  // decimals "10" has no point and must stay "10".
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

template <typename Real>
MeshBuilder<Real>::MeshBuilder(std::string name, std::size_t subMeshes)
    : m_name(std::move(name)), m_triangles(subMeshes) {}

template <typename Real>
void MeshBuilder<Real>::Quad(std::size_t subMesh, const Vec3& a, const Vec3& b, const Vec3& c,
                             const Vec3& d, const Vec2& uvA, const Vec2& uvB, const Vec2& uvC,
                             const Vec2& uvD) {
  // A quad whose first three corners lie on a line takes its normal from the other three.
  Vec3 normal = FaceNormal(a, b, c);
  if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) normal = FaceNormal(a, c, d);
  // Taken before the corners are added, so it is the index of `a`. With 8 vertices present the two
  // triangles are 8,9,10 and 8,10,11. The vertices are not entered in m_smoothCorners, so flat
  // edges stay hard.
  const auto base = static_cast<std::uint32_t>(m_positions.size());
  m_positions.insert(m_positions.end(), {a, b, c, d});
  m_normals.insert(m_normals.end(), {normal, normal, normal, normal});
  m_uvs.insert(m_uvs.end(), {uvA, uvB, uvC, uvD});
  auto& indices = m_triangles.at(subMesh);
  for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
}

template <typename Real>
void MeshBuilder<Real>::Quad(std::size_t subMesh, const Vec3& a, const Vec3& b, const Vec3& c,
                             const Vec3& d, const Vec2& uvA, const Vec2& uvB, const Vec2& uvC,
                             const Vec2& uvD, const Vec3& nA, const Vec3& nB, const Vec3& nC,
                             const Vec3& nD) {
  // Its corners are shared with the neighbouring quads of the same smooth surface.
  SmoothTriangle(subMesh, {a, b, c}, {nA, nB, nC}, {uvA, uvB, uvC});
  // Corners a and c come up again with the same values, so the map finds them and four distinct
  // corners cost at most four vertices, not six.
  SmoothTriangle(subMesh, {a, c, d}, {nA, nC, nD}, {uvA, uvC, uvD});
}

template <typename Real>
void MeshBuilder<Real>::Quad(std::size_t subMesh, const Vec3& a, const Vec3& b, const Vec3& c,
                             const Vec3& d, Real u1, Real v0, Real v1) {
  Quad(subMesh, a, b, c, d, Vec2(0, v0), Vec2(0, v1), Vec2(u1, v1), Vec2(u1, v0));
}

template <typename Real>
void MeshBuilder<Real>::QuadMetric(std::size_t subMesh, const Vec3& a, const Vec3& b, const Vec3& c,
                                   const Vec3& d, const Vec2& metresPerRepeat,
                                   const Vec2& uvOffset) {
  // Only the edges a-d and a-b are measured, so the quad should be close to a parallelogram. A
  // quad 4 m wide and 2 m high at 2 m per repeat spans 2 in u and 1 in v. Neither repeat length
  // may be zero.
  const Real width = glm::length(d - a), height = glm::length(b - a);
  const Vec2 size(width / metresPerRepeat.x, height / metresPerRepeat.y);
  Quad(subMesh, a, b, c, d, uvOffset, uvOffset + Vec2(0, size.y), uvOffset + size,
       uvOffset + Vec2(size.x, 0));
}

template <typename Real>
void MeshBuilder<Real>::Triangle(std::size_t subMesh, const Vec3& a, const Vec3& b, const Vec3& c,
                                 const Vec2& uvA, const Vec2& uvB, const Vec2& uvC) {
  const Vec3 normal = FaceNormal(a, b, c);
  const auto base = static_cast<std::uint32_t>(m_positions.size());
  m_positions.insert(m_positions.end(), {a, b, c});
  m_normals.insert(m_normals.end(), {normal, normal, normal});
  m_uvs.insert(m_uvs.end(), {uvA, uvB, uvC});
  auto& indices = m_triangles.at(subMesh);
  for (std::uint32_t i : {0u, 1u, 2u}) indices.push_back(base + i);
}

template <typename Real>
void MeshBuilder<Real>::SmoothTriangle(std::size_t subMesh, const Vec3 (&corners)[3],
                                       const Vec3 (&normals)[3], const Vec2 (&uvs)[3]) {
  auto& indices = m_triangles.at(subMesh);
  for (int i = 0; i < 3; ++i) {
    // The normal must not have zero length, since normalising divides by it.
    const Vec3 normal = glm::normalize(normals[i]);
    // Whole thousandths match the three decimals that ToText writes: 1.2341 and 1.2344 both become
    // 1234 and share a vertex. The normal and texture coordinates are in the key too, so a crease
    // or a texture seam keeps separate vertices at one position.
    const auto key = [](Real v) { return static_cast<std::int64_t>(std::llround(v * 1000)); };
    const std::array<std::int64_t, 8> corner = {
        key(corners[i].x), key(corners[i].y), key(corners[i].z), key(normal.x),
        key(normal.y),     key(normal.z),     key(uvs[i].x),     key(uvs[i].y)};
    // The size offered is the index the corner will have if it is new, so the pushes below must
    // follow before anything else adds a vertex. The sub-mesh is not in the key, so sub-meshes can
    // share vertices.
    const auto [at, added] =
        m_smoothCorners.try_emplace(corner, static_cast<std::uint32_t>(m_positions.size()));
    if (added) {
      m_positions.push_back(corners[i]);
      m_normals.push_back(normal);
      m_uvs.push_back(uvs[i]);
    }
    indices.push_back(at->second);
  }
}

template <typename Real>
void MeshBuilder<Real>::ClearSubMesh(std::size_t subMesh) {
  // Emptied first, so that its indices do not keep vertices alive in the walk below.
  m_triangles.at(subMesh).clear();
  constexpr std::uint32_t kUnused = ~std::uint32_t{0};
  std::vector<std::uint32_t> moved(m_positions.size(), kUnused);
  std::vector<Vec3> positions, normals;
  std::vector<Vec2> uvs;
  for (auto& indices : m_triangles)
    for (std::uint32_t& index : indices) {
      // Vertices are renumbered in order of first use: remaining indices 4,5,6,4 become 0,1,2,0.
      if (moved[index] == kUnused) {
        moved[index] = static_cast<std::uint32_t>(positions.size());
        positions.push_back(m_positions[index]);
        normals.push_back(m_normals[index]);
        uvs.push_back(m_uvs[index]);
      }
      index = moved[index];
    }
  m_positions = std::move(positions);
  m_normals = std::move(normals);
  m_uvs = std::move(uvs);
  // The map still holds the old indices, which would join later smooth triangles to the wrong
  // vertices. After this, new smooth corners no longer share with those added earlier.
  m_smoothCorners.clear();
}

template <typename Real>
void MeshBuilder<Real>::Box(std::size_t subMesh, const Vec3& lo, const Vec3& hi) {
  const auto p = [&](int x, int y, int z) {
    return Vec3(x ? hi.x : lo.x, y ? hi.y : lo.y, z ? hi.z : lo.z);
  };
  Quad(subMesh, p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0));  // top
  Quad(subMesh, p(0, 0, 1), p(0, 0, 0), p(1, 0, 0), p(1, 0, 1));  // bottom
  Quad(subMesh, p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0));  // -Z
  Quad(subMesh, p(1, 0, 1), p(1, 1, 1), p(0, 1, 1), p(0, 0, 1));  // +Z
  Quad(subMesh, p(0, 0, 1), p(0, 1, 1), p(0, 1, 0), p(0, 0, 0));  // -X
  Quad(subMesh, p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1));  // +X
}

template <typename Real>
void MeshBuilder<Real>::CylinderX(std::size_t subMesh, const Vec3& centre, Real radius, Real width,
                                  int segments) {
  const Real half = width / 2;
  const auto rim = [&](int i, Real x) {
    // Angle 0 is +Y and grows toward +Z; with 4 segments, i = 1 lies on +Z.
    const Real angle = Real(6.2831853f) * static_cast<Real>(i) / static_cast<Real>(segments);
    return centre + Vec3(x, std::cos(angle) * radius, std::sin(angle) * radius);
  };
  for (int i = 0; i < segments; ++i) {
    const Real u0 = static_cast<Real>(i) / static_cast<Real>(segments);
    const Real u1 = static_cast<Real>(i + 1) / static_cast<Real>(segments);
    Quad(subMesh, rim(i, -half), rim(i + 1, -half), rim(i + 1, half), rim(i, half), Vec2(u0, 0),
         Vec2(u1, 0), Vec2(u1, 1), Vec2(u0, 1));
    const Vec3 left = centre - Vec3(half, 0, 0), right = centre + Vec3(half, 0, 0);
    Triangle(subMesh, right, rim(i, half), rim(i + 1, half), Vec2(0.5f, 0.5f), Vec2(u0, 1),
             Vec2(u1, 1));
    // The rim runs the other way round from the right cap, which turns this face toward -X.
    Triangle(subMesh, left, rim(i + 1, -half), rim(i, -half), Vec2(0.5f, 0.5f), Vec2(u1, 0),
             Vec2(u0, 0));
  }
}

template <typename Real>
void MeshBuilder<Real>::Bounds(Vec3& lo, Vec3& hi) const {
  // Starting from a real vertex keeps the origin out of the box of a mesh that lies away from it.
  lo = hi = m_positions.empty() ? Vec3(0) : m_positions.front();
  for (const Vec3& p : m_positions) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
}

template <typename Real>
std::size_t MeshBuilder<Real>::TriangleCount() const {
  std::size_t count = 0;
  for (const auto& list : m_triangles) count += list.size() / 3;
  return count;
}

template <typename Real>
std::string MeshBuilder<Real>::ToText() const {
  // The name is inserted unescaped, so it must hold no quotes or backslashes.
  std::string text = "{\"type\": \"Engine.Mesh\", \"fields\": {\"Name\": \"" + m_name + "\",\n";
  const auto vectors = [&](const char* key, const auto& list, int size, int decimals) {
    text += fmt::format(" \"{}\": [", key);
    for (std::size_t i = 0; i < list.size(); ++i) {
      text += i == 0 ? "" : (i % 8 == 0 ? ",\n  " : ",");
      text += "[";
      for (int k = 0; k < size; ++k)
        text += (k ? "," : "") + Rounded(static_cast<double>(list[i][k]), decimals);
      text += "]";
    }
    text += "],\n";
  };
  vectors("Positions", m_positions, 3, 3);
  vectors("Normals", m_normals, 3, 3);
  vectors("Uvs", m_uvs, 2, 3);
  text += " \"Triangles\": [";
  for (std::size_t s = 0; s < m_triangles.size(); ++s) {
    // An empty sub-mesh still writes its pair of brackets, so the later ones keep their numbers.
    text += s == 0 ? "\n  [" : ",\n  [";
    for (std::size_t i = 0; i < m_triangles[s].size(); ++i)
      text += (i == 0 ? "" : (i % 24 == 0 ? ",\n   " : ",")) + std::to_string(m_triangles[s][i]);
    text += "]";
  }
  text += "]}}\n";
  return text;
}

// The template bodies are in this .cpp and the header declares these instances extern, so another
// `Real` needs its own line in both places.
template class MeshBuilder<float>;
template class MeshBuilder<double>;

}  // namespace tools
