/*
 * Picks the mesh a filter hands out and builds primitive shapes on demand. GetMesh makes a shape
 * only while m_mesh is null and keeps it there, so later calls return the same object. SetMesh and
 * SetPrimitive each clear what the other set, so the latest call decides.
 */
#include "engine/render/MeshFilter.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(engine::MeshFilter, "Engine.MeshFilter", void)

namespace engine {

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& type) {
  type.Field("Mesh", &MeshFilter::m_mesh)
      .Field("Primitive", &MeshFilter::m_primitive)
      .Field("PrimitiveSize", &MeshFilter::m_primitiveSize)
      .Field("FarMesh", &MeshFilter::m_farMesh)
      .Field("FarDistance", &MeshFilter::m_farDistance);
}

void MeshFilter::SetFar(std::shared_ptr<Mesh> mesh, float distance) {
  m_farMesh = AssetRef<Mesh>(std::move(mesh), std::string());
  m_farDistance = distance;
}

const std::shared_ptr<Mesh>& MeshFilter::GetMesh() const {
  if (!m_mesh && m_primitive != Primitive::None) {
    const Vector3& s = m_primitiveSize;
    std::shared_ptr<Mesh> shape;
    switch (m_primitive) {
      case Primitive::Box:
        shape = Mesh::CreateBox(s);
        break;
      case Primitive::Cylinder:
        // Size (2, 3, 2) gives radius 1 and height 3; z is not read.
        shape = Mesh::CreateCylinder(s.x * 0.5f, s.y);
        break;
      case Primitive::Plane:
        shape = Mesh::CreatePlane(s.x, s.z);
        break;
      case Primitive::Quad:
        shape = Mesh::CreateQuad(s.x, s.y);
        break;
      case Primitive::None:
        break;
    }
    m_mesh = AssetRef<Mesh>(std::move(shape), std::string());
  }
  return m_mesh.Shared();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
  m_mesh = AssetRef<Mesh>(std::move(mesh), std::string());
  // Without this, setting null would bring the old shape back at the next GetMesh.
  m_primitive = Primitive::None;
}

void MeshFilter::SetPrimitive(Primitive primitive, const Vector3& size) {
  m_primitive = primitive;
  m_primitiveSize = size;
  m_mesh = {};
}

}  // namespace engine
