/*
 * Does the box and plane arithmetic behind culling. Transformed carries a local box into world
 * space, FromViewProjection cuts six planes out of a camera matrix, and Intersects tests one
 * against the other.
 */
#include "engine/render/RenderTypes.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace engine {

RenderBounds RenderBounds::FromMinMax(const glm::vec3& min, const glm::vec3& max) {
  // The absolute value keeps the extents non-negative even if the corners come swapped. Corners 2
  // and 6 on an axis give centre 4 and extent 2.
  return RenderBounds{(min + max) * 0.5f, glm::abs(max - min) * 0.5f};
}

void RenderBounds::Encapsulate(const glm::vec3& point) {
  *this = FromMinMax(glm::min(GetMin(), point), glm::max(GetMax(), point));
}

bool RenderBounds::Contains(const glm::vec3& point) const {
  glm::vec3 d = glm::abs(point - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

RenderBounds RenderBounds::Transformed(const glm::mat4& transform) const {
  // The new half-size is the sum of the absolute basis vectors scaled by the old one (Arvo).
  glm::vec3 newCenter = glm::vec3(transform * glm::vec4(center, 1.0f));
  glm::vec3 newExtents(0.0f);
  for (int axis = 0; axis < 3; ++axis)
    newExtents += glm::abs(glm::vec3(transform[axis])) * extents[axis];
  return RenderBounds{newCenter, newExtents};
}

Frustum Frustum::FromViewProjection(const glm::mat4& m) {
  // glm stores columns, so m[column][row]; a row has to be gathered from all four.
  auto row = [&m](int i) { return glm::vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
  Frustum frustum;
  // -w <= x is the same as w + x >= 0, which is row 3 plus row 0 applied to the point, so the
  // normal points inside.
  frustum.planes[Left] = row(3) + row(0);
  frustum.planes[Right] = row(3) - row(0);
  frustum.planes[Bottom] = row(3) + row(1);
  frustum.planes[Top] = row(3) - row(1);
  frustum.planes[Near] = row(3) + row(2);
  frustum.planes[Far] = row(3) - row(2);
  for (glm::vec4& plane : frustum.planes) {
    float length = glm::length(glm::vec3(plane));
    // Dividing d along with the normal keeps the plane where it is and turns the result into a
    // distance.
    if (length > 0.0f) plane /= length;
  }
  return frustum;
}

bool Frustum::Contains(const glm::vec3& point) const {
  for (const glm::vec4& plane : planes)
    if (glm::dot(glm::vec3(plane), point) + plane.w < 0.0f) return false;
  return true;
}

bool Frustum::Intersects(const RenderBounds& bounds) const {
  for (const glm::vec4& plane : planes) {
    glm::vec3 normal(plane);
    // The box's reach toward the inside of the plane.
    float reach = glm::dot(glm::abs(normal), bounds.extents);
    // Outside only when even the corner farthest along the normal is behind the plane: a centre at
    // -2 with reach 3 gives 1 and stays in.
    if (glm::dot(normal, bounds.center) + plane.w + reach < 0.0f) return false;
  }
  return true;
}

}  // namespace engine
