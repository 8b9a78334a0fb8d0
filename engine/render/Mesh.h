#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/math/MathTypes.h"
#include "engine/render/RenderTypes.h"

namespace engine {

// Triangle geometry: positions with optional normals and texture coordinates, and one index
// list per sub-mesh (a renderer draws sub-mesh i with its material slot i). Front faces wind
// clockwise as seen from the front, so cross(b - a, c - a) points out of the surface in this
// left-handed space. A mesh asset file names its fields "Positions", "Normals", "Uvs" and
// "Triangles" (a list of index lists). A mesh file is read on first use of the mesh: a run
// that draws nothing never pays for the geometry of its scenery. Once the geometry is on the
// GPU, a mesh read from a file gives up its own copy and reads the file again if asked.
class Mesh : public Asset {
  KOVRAIL_TYPE(Mesh)
  Mesh() = default;
  explicit Mesh(std::string name) : m_name(std::move(name)) {}

  // A box centred on the origin with the given full size.
  static std::shared_ptr<Mesh> CreateBox(const Vector3& size = Vector3(1.0f));
  // An upright (along +Y) capped cylinder centred on the origin.
  static std::shared_ptr<Mesh> CreateCylinder(float radius = 0.5f, float height = 2.0f,
                                              int segments = 24);
  // A flat rectangle in the XZ plane facing +Y (a floor).
  static std::shared_ptr<Mesh> CreatePlane(float width = 10.0f, float depth = 10.0f);
  // A rectangle in the XY plane facing -Z, toward a camera that looks along +Z (mirrors, signs).
  static std::shared_ptr<Mesh> CreateQuad(float width = 1.0f, float height = 1.0f);

  bool ReadsFieldsOnFirstUse() const override { return true; }

  const std::string& GetName() const {
    ReadDeferredFields();
    return m_name;
  }
  void SetName(std::string name) {
    ReadDeferredFields();
    m_name = std::move(name);
    ++m_revision;
  }

  const std::vector<Vector3>& GetPositions() const {
    ReadDeferredFields();
    return m_positions;
  }
  void SetPositions(std::vector<Vector3> positions);
  // Answered without reading the geometry again once it was released.
  std::size_t GetVertexCount() const;
  const std::vector<Vector3>& GetNormals() const {
    ReadDeferredFields();
    return m_normals;
  }
  void SetNormals(std::vector<Vector3> normals) {
    ReadDeferredFields();
    m_normals = std::move(normals);
    ++m_revision;
  }
  const std::vector<Vector2>& GetUvs() const {
    ReadDeferredFields();
    return m_uvs;
  }
  void SetUvs(std::vector<Vector2> uvs) {
    ReadDeferredFields();
    m_uvs = std::move(uvs);
    ++m_revision;
  }

  std::size_t GetSubMeshCount() const {
    ReadDeferredFields();
    return m_triangles.size();
  }
  // Empty for a sub-mesh that does not exist.
  const std::vector<std::uint32_t>& GetIndices(std::size_t subMesh = 0) const;
  // Grows the sub-mesh list as needed.
  void SetIndices(std::vector<std::uint32_t> indices, std::size_t subMesh = 0);
  std::size_t GetTriangleCount() const;

  // Smooth normals from the triangles (area weighted).
  void RecalculateNormals();
  // Box around the positions, in mesh space; empty (zero size at the origin) without any.
  const RenderBounds& GetBounds() const;
  // Checks indices against the positions and the attribute counts; reports the first fault.
  bool Validate(std::string* problem = nullptr) const;

  // Counts the changes made through the setters: a copy made at one revision is stale at the
  // next. Reading the file (again) is no change.
  std::uint64_t GetRevision() const { return m_revision; }
  // Frees the vertex and index lists of a mesh that can read them from its file again (for
  // when its GPU copy is made); bounds and vertex count stay known. False, and nothing freed,
  // for a mesh made or changed in code.
  bool ReleaseGeometry();
  bool IsGeometryReleased() const { return AreFieldsLeftInFile(); }

 private:
  bool LetGeometryGo() const;

  std::string m_name;
  std::vector<Vector3> m_positions;
  std::vector<Vector3> m_normals;
  std::vector<Vector2> m_uvs;
  std::vector<std::vector<std::uint32_t>> m_triangles;
  // Computed on first use, so meshes read from files get bounds without a load hook.
  mutable RenderBounds m_bounds;
  mutable bool m_boundsValid = false;
  std::uint64_t m_revision = 0;
  std::size_t m_releasedVertexCount = 0;
};

}  // namespace engine
