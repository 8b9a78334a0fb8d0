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

 private:
  mutable AssetRef<Mesh> m_mesh;
  Primitive m_primitive = Primitive::None;
  Vector3 m_primitiveSize{1.0f};
};

}  // namespace engine
