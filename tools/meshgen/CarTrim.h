#pragma once

#include <cstddef>

#include "tools/common/MeshBuilder.h"

namespace meshgen {

// Raised frames that the car shells put around their openings, in the car body's frame:
// a seal standing `depth` metres out of the skin plane x = `x` (on the side `side`, ±1),
// `width` metres wide, around the rectangle z0..z1 by y0..y1.
void OpeningFrame(tools::MeshBuilder<float>& mesh, std::size_t subMesh, float x, float side,
                  float z0, float z1, float y0, float y1, float width, float depth);

// The same around a rectangle in the end wall z = `z` (facing `facing`, ±1): x0..x1 by y0..y1.
void EndFrame(tools::MeshBuilder<float>& mesh, std::size_t subMesh, float z, float facing, float x0,
              float x1, float y0, float y1, float width, float depth);

// A bar of square section `size` metres from `from` to `to` (brackets, rails, gutters).
void Bar(tools::MeshBuilder<float>& mesh, std::size_t subMesh, const glm::vec3& from,
         const glm::vec3& to, float size);

// A round bar from `from` to `to`, smooth around, with flat caps (axles, lamps, springs).
void Rod(tools::MeshBuilder<float>& mesh, std::size_t subMesh, const glm::vec3& from,
         const glm::vec3& to, float radius, int segments = 12);

}  // namespace meshgen
