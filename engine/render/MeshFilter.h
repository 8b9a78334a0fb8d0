#pragma once

#include <memory>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Which mesh the MeshRenderer on the same object draws: a mesh asset, a mesh set in code, or
// a built-in shape made on first use (so scenes can place boxes and mirror quads without a
// mesh file).
class MeshFilter : public Component {
  KOVRAIL_TYPE(MeshFilter)
  enum class Primitive { None = 0, Box = 1, Cylinder = 2, Plane = 3, Quad = 4 };

  // Null without a mesh or shape.
  const std::shared_ptr<Mesh>& GetMesh() const;
  void SetMesh(std::shared_ptr<Mesh> mesh);
  Primitive GetPrimitive() const { return m_primitive; }
  // Size of the shape: box size; cylinder diameter, height, diameter; plane width, -, depth;
  // quad width, height.
  void SetPrimitive(Primitive primitive, const Vector3& size = Vector3(1.0f));

  // A plainer stand-in drawn beyond FarDistance metres (details too small to see from there
  // left out); with FarDistance set but no far mesh, nothing is drawn beyond it at the quality
  // levels that thin out far detail. FarDistance 0 (the default): the mesh at any distance.
  const std::shared_ptr<Mesh>& GetFarMesh() const { return m_farMesh.Shared(); }
  float GetFarDistance() const { return m_farDistance; }
  void SetFar(std::shared_ptr<Mesh> mesh, float distance);

 private:
  mutable AssetRef<Mesh> m_mesh;
  Primitive m_primitive = Primitive::None;
  Vector3 m_primitiveSize{1.0f};
  AssetRef<Mesh> m_farMesh;
  float m_farDistance = 0.0f;
};

}  // namespace engine
