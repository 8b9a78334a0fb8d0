#pragma once

#include "engine/render/MaterialPropertyTable.h"

namespace engine {

// Values one renderer (or one material slot of it) draws with instead of its material's,
// without copying the material. Set on a renderer with Renderer::SetPropertyBlock; the
// renderer keeps its own copy, so change the block and set it again.
class MaterialPropertyBlock : public MaterialPropertyTable {};

}  // namespace engine
