#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace meshgen {

// Collects flat-shaded faces into sub-meshes and writes them in the engine's mesh asset form
// (millimetre positions). Space is the engine's: left-handed, +Y up, +Z forward; a face is
// front-facing when its corners run clockwise as seen from the front.
class MeshBuilder {
 public:
  MeshBuilder(std::string name, std::size_t subMeshes);

  // A quad a-b-c-d: bottom left, top left, top right, bottom right as seen from its front,
  // with the texture coordinates of those corners.
  void Quad(std::size_t subMesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
            const glm::vec3& d, const glm::vec2& uvA, const glm::vec2& uvB, const glm::vec2& uvC,
            const glm::vec2& uvD);
  // A quad whose texture coordinates are its corners' positions divided by `metresPerRepeat`
  // along the quad's own right (u) and up (v) edges, measured from a-: one repeat of the
  // picture covers that many metres.
  void QuadMetric(std::size_t subMesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                  const glm::vec3& d, const glm::vec2& metresPerRepeat,
                  const glm::vec2& uvOffset = glm::vec2(0.0f));
  void Triangle(std::size_t subMesh, const glm::vec3& a, const glm::vec3& b, const glm::vec3& c,
                const glm::vec2& uvA, const glm::vec2& uvB, const glm::vec2& uvC);
  // An axis-aligned box, faces out, each face showing the whole picture once.
  void Box(std::size_t subMesh, const glm::vec3& min, const glm::vec3& max);
  // A cylinder along X centred on `centre`, faces out, with caps.
  void CylinderX(std::size_t subMesh, const glm::vec3& centre, float radius, float width,
                 int segments);

  std::size_t TriangleCount() const;
  std::string ToText() const;

 private:
  std::string m_name;
  std::vector<glm::vec3> m_positions;
  std::vector<glm::vec3> m_normals;
  std::vector<glm::vec2> m_uvs;
  std::vector<std::vector<std::uint32_t>> m_triangles;
};

}  // namespace meshgen
