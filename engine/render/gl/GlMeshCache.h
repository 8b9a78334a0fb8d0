#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Mesh;

// GPU copies of meshes: one vertex array per mesh with all sub-meshes in one index buffer.
// A mesh whose vertex or index lists were replaced since the upload is uploaded again.
// Copies that no camera drew for a while are freed (the scenery a train has passed) and made
// again if the mesh comes back into view. A mesh read from a file frees its own lists once
// uploaded (nothing else reads them), so each mesh lives once, on the GPU; an upload made
// again reads the file again. Needs a current GL context for its whole life.
class GlMeshCache {
 public:
  struct SubMesh {
    std::size_t firstIndex = 0;
    std::size_t indexCount = 0;
    // The vertices its indices reach: a draw that names them spares the driver a pass over
    // the indices to find them.
    std::uint32_t lowestVertex = 0;
    std::uint32_t highestVertex = 0;
  };
  struct GpuMesh {
    unsigned vertexArray = 0;
    unsigned vertexBuffer = 0;
    unsigned indexBuffer = 0;
    std::vector<SubMesh> subMeshes;
  };

  GlMeshCache() = default;
  ~GlMeshCache();
  GlMeshCache(const GlMeshCache&) = delete;
  GlMeshCache& operator=(const GlMeshCache&) = delete;

  // Null for a mesh without triangles or with indices outside its vertices. `frame` is the
  // number of the frame being drawn: what Collect measures idleness against.
  const GpuMesh* Get(const std::shared_ptr<Mesh>& mesh, std::uint64_t frame = 0);
  // Frees the copies of meshes that no longer exist, and of those not asked for since more
  // than `idleFrames` frames before `frame` (0 keeps them).
  void Collect(std::uint64_t frame = 0, std::uint64_t idleFrames = 0);
  std::size_t Size() const { return m_entries.size(); }

 private:
  struct Entry {
    std::weak_ptr<Mesh> owner;
    // The mesh's revision the upload was made from.
    std::uint64_t revision = 0;
    GpuMesh gpu;
    bool valid = false;
    std::uint64_t lastUsed = 0;
  };
  static bool Upload(const Mesh& mesh, GpuMesh& gpu);
  static void Release(GpuMesh& gpu);

  std::unordered_map<const Mesh*, Entry> m_entries;
};

}  // namespace engine
