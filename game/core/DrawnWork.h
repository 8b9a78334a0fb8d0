#pragma once

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace Kovrail {

// Tells work that only feeds the picture (bogies turning, wheels spinning, wagon lamps,
// passenger animation states) whether anyone will see it. A run that nobody watches switches
// its world's rendering off before the scene loads (headless drives) and keeps it off; such
// work changes nothing the drive itself reads, so it can stop there. Bind it once the object
// is in its world; unbound, or in a world without a render system (tests of single
// behaviours), everything runs as it always has.
class DrawnWork {
 public:
  void Bind(const engine::World& world) { m_render = world.FindService<engine::RenderSystem>(); }
  // Looked up once: the service lives as long as its world, and searching the world's services
  // every frame would cost more than some of the work it guards.
  bool Wanted() const { return !m_render || m_render->IsRenderingEnabled(); }

 private:
  const engine::RenderSystem* m_render = nullptr;
};

}  // namespace Kovrail
