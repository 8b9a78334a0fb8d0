#pragma once

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/math/MathUtils.h"

namespace Kovrail {

// engine::MathUtils::MoveTowards, bit for bit, for a wagon catching up with its bogies'
// midpoint every frame. MoveTowards gives the target itself whenever it lies within reach; a
// target well within reach (the usual catch-up is a fraction of it) is told so here without
// the square root. The reach is kept where its square is a normal float, so that the rounded
// bound stays below the reach squared and the rounded length cannot exceed the reach.
inline glm::vec3 CatchUp(const glm::vec3& current, const glm::vec3& target, float reach) {
  const glm::vec3 offset = target - current;
  if (reach >= 1e-15f && reach < 1e18f && glm::dot(offset, offset) <= 0.99f * reach * reach)
    return target;
  return engine::MathUtils::MoveTowards(current, target, reach);
}

}  // namespace Kovrail
