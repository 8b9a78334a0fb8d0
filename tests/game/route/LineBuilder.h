#pragma once

#include <memory>
#include <utility>

#include <glm/vec3.hpp>

#include "game/route/RoutePoint.h"

namespace route_tests {

// Builds a route in code: every point added is linked to the one before it (PrevPoint) and
// the one after it (NextPoint), with ids equal to indices; the first and last ends.
class LineBuilder {
 public:
  template <class T = Kovrail::RoutePoint>
  T& Add(const glm::vec3& position) {
    auto point = std::make_unique<T>();
    T& added = *point;
    const auto id = static_cast<std::uint16_t>(m_points.size());
    point->Id = id;
    point->PrevPoint = id == 0 ? Kovrail::RoutePoint::None : static_cast<std::uint16_t>(id - 1);
    point->NextPoint = Kovrail::RoutePoint::None;
    if (id > 0) m_points.back()->NextPoint = id;
    point->SetPosition(position);
    m_points.push_back(std::move(point));
    return added;
  }

  // `count` plain points along +Z from `origin`, `spacing` metres apart.
  LineBuilder& Straight(int count, float spacing = 5.0f, glm::vec3 origin = glm::vec3(0.0f)) {
    for (int i = 0; i < count; ++i) Add(origin + glm::vec3(0.0f, 0.0f, spacing * i));
    return *this;
  }

  // `count` plain points from `origin`, each `step` from the one before.
  LineBuilder& Straight(int count, const glm::vec3& step,
                        const glm::vec3& origin = glm::vec3(0.0f)) {
    for (int i = 0; i < count; ++i) Add(origin + step * static_cast<float>(i));
    return *this;
  }

  // Replaces point `index` by a point of kind T at the same place with the same links.
  template <class T>
  T& Make(std::size_t index) {
    auto point = std::make_unique<T>();
    T& made = *point;
    const Kovrail::RoutePoint& old = *m_points[index];
    point->Id = old.Id;
    point->NextPoint = old.NextPoint;
    point->PrevPoint = old.PrevPoint;
    point->SetPosition(old.GetPosition());
    m_points[index] = std::move(point);
    return made;
  }

  Kovrail::RoutePoint& operator[](std::size_t index) { return *m_points[index]; }
  Kovrail::RoutePointList Build() { return std::move(m_points); }

 private:
  Kovrail::RoutePointList m_points;
};

}  // namespace route_tests
