#include "engine/render/MeshRenderer.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/render/MeshFilter.h"

KOVRAIL_REGISTER_TYPE(engine::MeshRenderer, "Engine.MeshRenderer", engine::Renderer)

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>&) {}

MeshFilter* MeshRenderer::GetMeshFilter() const {
  // Components are only ever appended, so the first filter found stays the first while it
  // lives.
  if (MeshFilter* filter = m_filter.Get()) return filter;
  m_filter = GetComponent<MeshFilter>();
  return m_filter.Get();
}

std::optional<RenderBounds> MeshRenderer::GetLocalBounds() const {
  MeshFilter* filter = GetMeshFilter();
  if (!filter || !filter->GetMesh() || filter->GetMesh()->GetVertexCount() == 0)
    return std::nullopt;
  return filter->GetMesh()->GetBounds();
}

}  // namespace engine
