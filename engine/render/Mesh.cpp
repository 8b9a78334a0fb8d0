/*
 * Holds triangle geometry, builds simple shapes and measures bounds. Geometry that comes from a
 * file can be read late and let go again: methods that need the lists call ReadDeferredFields
 * first, while the bounds and the vertex count are remembered after the lists are gone. The
 * revision counts changes made in code; once it is not 0 the lists may differ from the file, so
 * they are no longer released. The shape builders fill local lists and hand them over through the
 * setters, so their meshes stay in memory.
 */
#include "engine/render/Mesh.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/math/MathUtils.h"

KOVRAIL_REGISTER_TYPE(engine::Mesh, "Engine.Mesh", engine::Asset)

namespace engine {

// Bounds, revision and released vertex count are not authored; they follow from the lists and from
// what is done to them.
void Mesh::Reflect(TypeBuilder<Mesh>& type) {
  type.Field("Name", &Mesh::m_name)
      .Field("Positions", &Mesh::m_positions)
      .Field("Normals", &Mesh::m_normals)
      .Field("Uvs", &Mesh::m_uvs)
      .Field("Triangles", &Mesh::m_triangles);
}

namespace {

// Appends a quad a-b-c-d given clockwise as seen from its front.
void AddQuad(std::vector<Vector3>& positions, std::vector<Vector3>& normals,
             std::vector<Vector2>& uvs, std::vector<std::uint32_t>& indices, const Vector3& a,
             const Vector3& b, const Vector3& c, const Vector3& d, const Vector3& normal) {
  // Taken before the insert, so the indices point at the four new vertices. A second quad has base
  // 4 and adds 4, 5, 6 and 4, 6, 7.
  auto base = static_cast<std::uint32_t>(positions.size());
  positions.insert(positions.end(), {a, b, c, d});
  normals.insert(normals.end(), {normal, normal, normal, normal});
  // a is the bottom left of the picture, b the top left, c the top right, d the bottom right.
  uvs.insert(uvs.end(), {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

// Faces share no vertices, since each corner needs a different normal and UV per face: 24 vertices
// and 36 indices in all.
std::shared_ptr<Mesh> Mesh::CreateBox(const Vector3& size) {
  auto mesh = std::make_shared<Mesh>("Box");
  // Half extents, so the box is centred on the origin: size (2, 4, 6) reaches from (-1, -2, -3) to
  // (1, 2, 3). A negative size would mirror the corners and turn faces inside out, hence the abs.
  Vector3 h = glm::abs(size) * 0.5f;
  std::vector<Vector3> p, n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> idx;
  // Each face seen from outside: bottom left, top left, top right, bottom right.
  AddQuad(p, n, uv, idx, {-h.x, -h.y, -h.z}, {-h.x, h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, -h.y, -h.z},
          {0, 0, -1});  // front (-Z)
  AddQuad(p, n, uv, idx, {h.x, -h.y, h.z}, {h.x, h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, -h.y, h.z},
          {0, 0, 1});  // back (+Z)
  AddQuad(p, n, uv, idx, {h.x, -h.y, -h.z}, {h.x, h.y, -h.z}, {h.x, h.y, h.z}, {h.x, -h.y, h.z},
          {1, 0, 0});  // right
  AddQuad(p, n, uv, idx, {-h.x, -h.y, h.z}, {-h.x, h.y, h.z}, {-h.x, h.y, -h.z}, {-h.x, -h.y, -h.z},
          {-1, 0, 0});  // left
  AddQuad(p, n, uv, idx, {-h.x, h.y, -h.z}, {-h.x, h.y, h.z}, {h.x, h.y, h.z}, {h.x, h.y, -h.z},
          {0, 1, 0});  // top
  AddQuad(p, n, uv, idx, {-h.x, -h.y, h.z}, {-h.x, -h.y, -h.z}, {h.x, -h.y, -h.z}, {h.x, -h.y, h.z},
          {0, -1, 0});  // bottom
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetUvs(std::move(uv));
  mesh->SetIndices(std::move(idx));
  return mesh;
}

// Builds a closed cylinder around the Y axis, centred on the origin. Each segment adds 10 vertices
// (4 side, 3 per cap) and 12 indices, so 3 segments give 30 and 36.
std::shared_ptr<Mesh> Mesh::CreateCylinder(float radius, float height, int segments) {
  auto mesh = std::make_shared<Mesh>("Cylinder");
  // Fewer than three sides enclose no volume, and 0 would divide by zero in rim.
  segments = std::max(segments, 3);
  radius = std::abs(radius);
  float top = std::abs(height) * 0.5f;
  std::vector<Vector3> p, n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> idx;
  // Gives a unit direction, used both as the side normal and, times the radius, as the position.
  // It starts at +Z and a quarter turn later points along +X.
  auto rim = [&](int i) {
    float angle = 2.0f * MathUtils::Pi * static_cast<float>(i) / static_cast<float>(segments);
    return Vector3(std::sin(angle), 0.0f, std::cos(angle));  // clockwise seen from above
  };
  for (int i = 0; i < segments; ++i) {
    Vector3 a = rim(i), b = rim(i + 1);
    // The last segment ends at u = 1 on the same spot where the first began at u = 0; the seam
    // works because segments do not share vertices.
    float u0 = static_cast<float>(i) / segments, u1 = static_cast<float>(i + 1) / segments;
    // Side: seen from outside, going clockwise from above runs right to left, so b is left.
    auto base = static_cast<std::uint32_t>(p.size());
    p.insert(p.end(), {b * radius + Vector3(0, -top, 0), b * radius + Vector3(0, top, 0),
                       a * radius + Vector3(0, top, 0), a * radius + Vector3(0, -top, 0)});
    // Neighbouring segments use the same normal on their common edge, so the side is shaded as
    // round.
    n.insert(n.end(), {b, b, a, a});
    uv.insert(uv.end(), {Vector2(u1, 0), Vector2(u1, 1), Vector2(u0, 1), Vector2(u0, 0)});
    idx.insert(idx.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // Caps: a fan triangle each.
    base = static_cast<std::uint32_t>(p.size());
    p.insert(p.end(), {Vector3(0, top, 0), a * radius + Vector3(0, top, 0),
                       b * radius + Vector3(0, top, 0)});
    n.insert(n.end(), {Vector3(0, 1, 0), Vector3(0, 1, 0), Vector3(0, 1, 0)});
    // The cap shows a disc cut from the picture: the centre is (0.5, 0.5) and the rim point at +Z
    // is (0.5, 1).
    uv.insert(uv.end(), {Vector2(0.5f, 0.5f), Vector2(0.5f + a.x * 0.5f, 0.5f + a.z * 0.5f),
                         Vector2(0.5f + b.x * 0.5f, 0.5f + b.z * 0.5f)});
    idx.insert(idx.end(), {base, base + 1, base + 2});
    // The bottom is seen from below, so b comes before a to keep the winding clockwise from
    // outside.
    base = static_cast<std::uint32_t>(p.size());
    p.insert(p.end(), {Vector3(0, -top, 0), b * radius + Vector3(0, -top, 0),
                       a * radius + Vector3(0, -top, 0)});
    n.insert(n.end(), {Vector3(0, -1, 0), Vector3(0, -1, 0), Vector3(0, -1, 0)});
    uv.insert(uv.end(), {Vector2(0.5f, 0.5f), Vector2(0.5f + b.x * 0.5f, 0.5f + b.z * 0.5f),
                         Vector2(0.5f + a.x * 0.5f, 0.5f + a.z * 0.5f)});
    idx.insert(idx.end(), {base, base + 1, base + 2});
  }
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetUvs(std::move(uv));
  mesh->SetIndices(std::move(idx));
  return mesh;
}

// Lies flat at y = 0, facing up only, with the top of the picture towards +Z. Width 10 and depth 4
// span x from -5 to 5 and z from -2 to 2.
std::shared_ptr<Mesh> Mesh::CreatePlane(float width, float depth) {
  auto mesh = std::make_shared<Mesh>("Plane");
  float hx = std::abs(width) * 0.5f, hz = std::abs(depth) * 0.5f;
  std::vector<Vector3> p, n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> idx;
  AddQuad(p, n, uv, idx, {-hx, 0, -hz}, {-hx, 0, hz}, {hx, 0, hz}, {hx, 0, -hz}, {0, 1, 0});
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetUvs(std::move(uv));
  mesh->SetIndices(std::move(idx));
  return mesh;
}

// Stands upright at z = 0 and faces -Z, towards a viewer who looks along +Z.
std::shared_ptr<Mesh> Mesh::CreateQuad(float width, float height) {
  auto mesh = std::make_shared<Mesh>("Quad");
  float hx = std::abs(width) * 0.5f, hy = std::abs(height) * 0.5f;
  std::vector<Vector3> p, n;
  std::vector<Vector2> uv;
  std::vector<std::uint32_t> idx;
  AddQuad(p, n, uv, idx, {-hx, -hy, 0}, {-hx, hy, 0}, {hx, hy, 0}, {hx, -hy, 0}, {0, 0, -1});
  mesh->SetPositions(std::move(p));
  mesh->SetNormals(std::move(n));
  mesh->SetUvs(std::move(uv));
  mesh->SetIndices(std::move(idx));
  return mesh;
}

void Mesh::SetPositions(std::vector<Vector3> positions) {
  // The file's other lists must be in before this one is replaced, as they stay in use with the
  // new positions. Their lengths are not adjusted; Validate reports a mismatch.
  ReadDeferredFields();
  m_positions = std::move(positions);
  m_boundsValid = false;
  ++m_revision;
}

std::size_t Mesh::GetVertexCount() const {
  if (HasFieldsToRead()) GetBounds();  // measures the file's geometry without keeping it
  // After a release the position list is empty, so the count saved by LetGeometryGo answers
  // instead.
  if (IsGeometryReleased()) return m_releasedVertexCount;
  return m_positions.size();
}

bool Mesh::ReleaseGeometry() {
  if (IsGeometryReleased()) return true;
  // Geometry changed in code cannot be had back from the file, so it is kept.
  if (m_revision != 0) return false;
  GetBounds();  // kept: culling asks for them every frame
  return LetGeometryGo();
}

bool Mesh::LetGeometryGo() const {
  // Only the lists go, which the file holds just the same: no change anyone can see.
  auto& self = const_cast<Mesh&>(*this);
  // The count is taken while the list is still full, and the lists are emptied only once
  // LeaveFieldsInFile has agreed; on false they stay whole.
  const std::size_t vertexCount = m_positions.size();
  if (!self.LeaveFieldsInFile()) return false;
  self.m_releasedVertexCount = vertexCount;
  // Swapped with empty lists, so that the memory itself goes.
  std::vector<Vector3>().swap(self.m_positions);
  std::vector<Vector3>().swap(self.m_normals);
  std::vector<Vector2>().swap(self.m_uvs);
  std::vector<std::vector<std::uint32_t>>().swap(self.m_triangles);
  return true;
}

// An unknown sub-mesh gives an empty list, static so that the reference stays valid. A reference
// to a real list ends when the geometry is released or SetIndices adds sub-meshes.
const std::vector<std::uint32_t>& Mesh::GetIndices(std::size_t subMesh) const {
  ReadDeferredFields();
  static const std::vector<std::uint32_t> kNone;
  return subMesh < m_triangles.size() ? m_triangles[subMesh] : kNone;
}

void Mesh::SetIndices(std::vector<std::uint32_t> indices, std::size_t subMesh) {
  ReadDeferredFields();
  // Sub-meshes skipped over become empty: setting number 2 on a mesh with one leaves number 1
  // without triangles.
  if (m_triangles.size() <= subMesh) m_triangles.resize(subMesh + 1);
  m_triangles[subMesh] = std::move(indices);
  ++m_revision;
}

std::size_t Mesh::GetTriangleCount() const {
  ReadDeferredFields();
  std::size_t count = 0;
  // Only whole triangles count, per sub-mesh: 7 indices make 2.
  for (const auto& list : m_triangles) count += list.size() / 3;
  return count;
}

// Sums the face normals at each vertex and then normalises. Faces that share a vertex blend
// smoothly; a hard edge needs separate vertices, as AddQuad makes. Leftover indices and triangles
// with an index out of range are passed over.
void Mesh::RecalculateNormals() {
  ReadDeferredFields();
  std::vector<Vector3> normals(m_positions.size(), Vector3(0.0f));
  for (const auto& list : m_triangles) {
    for (std::size_t i = 0; i + 2 < list.size(); i += 3) {
      std::uint32_t a = list[i], b = list[i + 1], c = list[i + 2];
      if (a >= m_positions.size() || b >= m_positions.size() || c >= m_positions.size()) continue;
      // Unnormalised, so larger triangles weigh more.
      Vector3 face = glm::cross(m_positions[b] - m_positions[a], m_positions[c] - m_positions[a]);
      normals[a] += face;
      normals[b] += face;
      normals[c] += face;
    }
  }
  for (Vector3& normal : normals) normal = MathUtils::NormalizeSafe(normal);
  m_normals = std::move(normals);
  ++m_revision;
}

const RenderBounds& Mesh::GetBounds() const {
  if (!m_boundsValid) {
    // Culling asks every renderer for its bounds, also those far down the line: reading a
    // file just for them does not keep its geometry (the upload reads it again).
    const bool readJustForBounds = HasFieldsToRead() && m_revision == 0;
    ReadDeferredFields();
    if (m_positions.empty()) {
      m_bounds = RenderBounds{};
    } else {
      // Starting from a real vertex rather than from zero keeps the origin out of the box when the
      // mesh lies away from it.
      Vector3 min = m_positions.front(), max = m_positions.front();
      for (const Vector3& p : m_positions) {
        min = glm::min(min, p);
        max = glm::max(max, p);
      }
      m_bounds = RenderBounds::FromMinMax(min, max);
    }
    // Marked valid before the lists may go, so later calls return the stored box without reading
    // the file again.
    m_boundsValid = true;
    if (readJustForBounds) LetGeometryGo();
  }
  return m_bounds;
}

// Stops at the first problem found and describes it if the caller passed a string; on success the
// string is left alone. Having no normals or no UVs at all is accepted.
bool Mesh::Validate(std::string* problem) const {
  ReadDeferredFields();
  auto fail = [problem](std::string text) {
    if (problem) *problem = std::move(text);
    return false;
  };
  if (!m_normals.empty() && m_normals.size() != m_positions.size())
    return fail("mesh '" + m_name + "' has " + std::to_string(m_normals.size()) + " normals for " +
                std::to_string(m_positions.size()) + " positions");
  if (!m_uvs.empty() && m_uvs.size() != m_positions.size())
    return fail("mesh '" + m_name + "' has " + std::to_string(m_uvs.size()) + " uvs for " +
                std::to_string(m_positions.size()) + " positions");
  for (std::size_t s = 0; s < m_triangles.size(); ++s) {
    if (m_triangles[s].size() % 3 != 0)
      return fail("mesh '" + m_name + "' sub-mesh " + std::to_string(s) +
                  " has an index count that is not a multiple of 3");
    // Indices count from 0, so with 24 positions 23 is the last one allowed.
    for (std::uint32_t index : m_triangles[s])
      if (index >= m_positions.size())
        return fail("mesh '" + m_name + "' sub-mesh " + std::to_string(s) + " refers to vertex " +
                    std::to_string(index) + " of " + std::to_string(m_positions.size()));
  }
  return true;
}

}  // namespace engine
