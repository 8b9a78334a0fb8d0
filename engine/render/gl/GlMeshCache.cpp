/*
 * Turns a mesh's separate position, normal, uv and index lists into one interleaved vertex buffer
 * and one index buffer, and keeps the result for later frames. Get is the way in: it returns a
 * stored entry while that still matches the mesh, and otherwise releases it and has Upload build
 * another. Failed uploads are stored too, as entries without GL objects. Collect has to be called
 * from outside to drop entries, and the destructor releases what is left, so both need the GL
 * context current.
 */
#include "engine/render/gl/GlMeshCache.h"

#include <glm/geometric.hpp>

#include <epoxy/gl.h>

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Upload describes this layout to GL through sizeof and offsetof, so a new or retyped field also
// needs its attribute call there.
struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
  glm::vec2 uv;
};

// Meshes authored without normals still shade: area-weighted normals from the triangles.
std::vector<glm::vec3> SmoothNormals(const Mesh& mesh) {
  std::vector<glm::vec3> normals(mesh.GetPositions().size(), glm::vec3(0.0f));
  const auto& p = mesh.GetPositions();
  for (std::size_t s = 0; s < mesh.GetSubMeshCount(); ++s) {
    const auto& indices = mesh.GetIndices(s);
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
      // The cross product is left unnormalized: its length is twice the triangle's area, which
      // gives larger triangles more weight in the sum.
      glm::vec3 n = glm::cross(p[b] - p[a], p[c] - p[a]);
      normals[a] += n;
      normals[b] += n;
      normals[c] += n;
    }
  }
  for (auto& n : normals) {
    float length = glm::length(n);
    // Vertices that no triangle uses, or whose normals cancel out, have a sum near zero; they
    // point up instead of being divided by it.
    n = length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
  }
  return normals;
}

}  // namespace

GlMeshCache::~GlMeshCache() {
  for (auto& [key, entry] : m_entries) Release(entry.gpu);
}

const GlMeshCache::GpuMesh* GlMeshCache::Get(const std::shared_ptr<Mesh>& mesh,
                                             std::uint64_t frame) {
  if (!mesh) return nullptr;
  auto it = m_entries.find(mesh.get());
  if (it != m_entries.end()) {
    Entry& entry = it->second;
    // The key is a bare address, which a new mesh may reuse after the old one is destroyed;
    // comparing the owner keeps it from getting the old mesh's buffers.
    if (entry.owner.lock() == mesh && entry.revision == mesh->GetRevision()) {
      entry.lastUsed = frame;
      return entry.valid ? &entry.gpu : nullptr;
    }
    Release(entry.gpu);
    m_entries.erase(it);
  }
  Entry entry;
  entry.owner = mesh;
  entry.revision = mesh->GetRevision();
  entry.valid = Upload(*mesh, entry.gpu);
  // Must follow Upload, which reads the lists this call may free.
  if (entry.valid) mesh->ReleaseGeometry();
  entry.lastUsed = frame;
  auto [inserted, ok] = m_entries.emplace(mesh.get(), std::move(entry));
  // The pointer goes into the map's node, so adding other meshes leaves it valid; it dangles once
  // Collect or a later Get erases this entry.
  return inserted->second.valid ? &inserted->second.gpu : nullptr;
}

bool GlMeshCache::Upload(const Mesh& mesh, GpuMesh& gpu) {
  if (mesh.GetPositions().empty() || mesh.GetTriangleCount() == 0) return false;
  // Logged once: the cache keeps the result for as long as the mesh is unchanged.
  if (std::string problem; !mesh.Validate(&problem)) {
    Log::Error((mesh.GetPath().empty() ? std::string("mesh made in code") : mesh.GetPath()) + ": " +
               problem + "; not drawn");
    return false;
  }
  const auto& positions = mesh.GetPositions();
  std::vector<glm::vec3> computedNormals;
  const std::vector<glm::vec3>* normals = &mesh.GetNormals();
  if (normals->size() != positions.size()) {
    computedNormals = SmoothNormals(mesh);
    normals = &computedNormals;
  }
  const auto& uvs = mesh.GetUvs();
  std::vector<Vertex> vertices(positions.size());
  for (std::size_t i = 0; i < positions.size(); ++i)
    vertices[i] = {positions[i], (*normals)[i], i < uvs.size() ? uvs[i] : glm::vec2(0.0f)};

  std::vector<std::uint32_t> indices;
  for (std::size_t s = 0; s < mesh.GetSubMeshCount(); ++s) {
    const auto& list = mesh.GetIndices(s);
    // Added even when the list is empty, so positions here match the mesh's own sub-mesh numbers.
    SubMesh& part = gpu.subMeshes.emplace_back();
    part.firstIndex = indices.size();
    // Drops an incomplete last triangle: 8 indices give 6.
    part.indexCount = list.size() - list.size() % 3;
    const auto used = list.begin() + static_cast<std::ptrdiff_t>(part.indexCount);
    if (part.indexCount > 0) {
      const auto [lowest, highest] = std::minmax_element(list.begin(), used);
      part.lowestVertex = static_cast<std::uint32_t>(*lowest);
      part.highestVertex = static_cast<std::uint32_t>(*highest);
    }
    indices.insert(indices.end(), list.begin(), used);
  }

  glGenVertexArrays(1, &gpu.vertexArray);
  glBindVertexArray(gpu.vertexArray);
  glGenBuffers(1, &gpu.vertexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &gpu.indexBuffer);
  // The vertex array records this binding, so it must be bound already and stay bound until the
  // setup ends.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
               GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glBindVertexArray(0);
  return true;
}

void GlMeshCache::Release(GpuMesh& gpu) {
  if (gpu.vertexArray) glDeleteVertexArrays(1, &gpu.vertexArray);
  if (gpu.vertexBuffer) glDeleteBuffers(1, &gpu.vertexBuffer);
  if (gpu.indexBuffer) glDeleteBuffers(1, &gpu.indexBuffer);
  // Zeroed names make a second Release harmless.
  gpu = {};
}

void GlMeshCache::Collect(std::uint64_t frame, std::uint64_t idleFrames) {
  for (auto it = m_entries.begin(); it != m_entries.end();) {
    // With lastUsed 100 and idleFrames 600, frame 700 keeps the entry and 701 frees it.
    const bool idle = idleFrames > 0 && frame > it->second.lastUsed + idleFrames;
    if (it->second.owner.expired() || idle) {
      Release(it->second.gpu);
      it = m_entries.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace engine
