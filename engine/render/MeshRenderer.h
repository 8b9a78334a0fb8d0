#pragma once

#include "engine/core/Ref.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshFilter;

// Draws the mesh of the MeshFilter on the same object, sub-mesh i with material slot i.
class MeshRenderer : public Renderer {
  KOVRAIL_TYPE(MeshRenderer)
  MeshRenderer() = default;

  // The filter on the same object, or null.
  MeshFilter* GetMeshFilter() const;

 protected:
  std::optional<RenderBounds> GetLocalBounds() const override;

 private:
  // Asked for every frame by the bounds: looked up again only once the one found is gone.
  mutable Ref<MeshFilter> m_filter;
};

}  // namespace engine
