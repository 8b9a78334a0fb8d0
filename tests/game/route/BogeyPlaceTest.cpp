#include "game/route/BogeyPlace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "game/route/Route.h"
#include "tests/game/route/LineBuilder.h"

namespace route_tests {
namespace {

using namespace Kovrail;

// A bend with uneven spacing, a short segment and a point doubled on the spot (a segment too
// short to project along), so that every branch of the projection is met.
RoutePointList Bend() {
  LineBuilder line;
  float angle = 0.0f;
  glm::vec3 at(0.0f);
  for (int i = 0; i < 24; ++i) {
    line.Add(at);
    if (i == 19) continue;  // point 20 sits on point 19
    const float spacing = i == 5 ? 0.4f : 3.0f + 0.7f * static_cast<float>(i % 4);
    at += spacing * glm::vec3(std::sin(angle), 0.0f, std::cos(angle));
    angle += 0.06f;
  }
  return line.Build();
}

bool SameBits(const glm::vec3& a, const glm::vec3& b) {
  return std::memcmp(&a, &b, sizeof(glm::vec3)) == 0;
}

// One bogie driven on two copies of a line: the plain projection on one, the kept place on
// the other. Both must agree bit for bit in the position, the point headed for and every mark.
struct Twin {
  Route plain{Bend()};
  Route kept{Bend()};
  RoutePoint* plainPoint = plain.Points()[2].get();
  RoutePoint* keptPoint = kept.Points()[2].get();
  BogeyPlace place;
  glm::vec3 at = plain.Points()[2]->GetPosition();

  void Step(std::uint8_t train, const glm::vec3& direction, float metres) {
    const glm::vec3 desired = at + direction * metres;
    const glm::vec3 a = plain.GetProjectedPosition(train, desired, direction, plainPoint);
    const glm::vec3 b = kept.GetProjectedPosition(train, desired, direction, keptPoint, place);
    ASSERT_TRUE(SameBits(a, b)) << "point " << plainPoint->Id;
    ASSERT_EQ(plainPoint->Id, keptPoint->Id);
    for (std::size_t i = 0; i < plain.Points().size(); ++i)
      ASSERT_EQ(plain.Points()[i]->GetOccipiedId(), kept.Points()[i]->GetOccipiedId()) << i;
    at = a;
  }
  glm::vec3 Heading() const {
    const RoutePoint* ahead = plain.GetNextPoint(*plainPoint, plainDirection);
    return ahead ? glm::normalize(ahead->GetPosition() - at) : plainDirection;
  }
  glm::vec3 plainDirection{0, 0, 1};
};

TEST(BogeyPlace, KeptPlaceAnswersAsThePlainProjection) {
  Twin twin;
  // Forward through the bend and past the doubled point to the end of the line, stopping now
  // and then (the same question again and again).
  for (int step = 0; step < 160; ++step) {
    const float metres = step % 20 < 5 ? 0.0f : 0.35f;
    twin.Step(3, twin.Heading(), metres);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // Turned about (another train's mark behind stays), and the floating origin shifting.
  twin.plain.Points()[20]->SetOccipiedId(9);
  twin.kept.Points()[20]->SetOccipiedId(9);
  twin.plainDirection = {0, 0, -1};
  for (int step = 0; step < 120; ++step) {
    if (step == 40) {
      twin.plain.Move({5.0f, 0.0f, -2.5f});
      twin.kept.Move({5.0f, 0.0f, -2.5f});
      twin.at -= glm::vec3(5.0f, 0.0f, -2.5f);
    }
    const float metres = step % 15 < 3 ? 0.0f : 0.5f;
    twin.Step(3, twin.Heading(), metres);
    if (::testing::Test::HasFatalFailure()) return;
  }
  // The caller setting the bogie on another point: the place follows.
  twin.plainPoint = twin.plain.Points()[8].get();
  twin.keptPoint = twin.kept.Points()[8].get();
  twin.at = twin.plainPoint->GetPosition();
  twin.plainDirection = {0, 0, 1};
  for (int step = 0; step < 30; ++step) twin.Step(3, twin.Heading(), 0.5f);
}

TEST(BogeyPlace, LinkToAMissingPointReportsAsThePlainProjection) {
  for (const bool keep : {false, true}) {
    LineBuilder line;
    line.Straight(6);
    line[3].NextPoint = 40;  // no such point
    Route route(line.Build());
    RoutePoint* current = route.Points()[3].get();
    BogeyPlace place;
    engine::LogCapture capture;
    // Facing against the ids, the missing link is the one behind the bogie.
    const glm::vec3 direction{0, 0, -1};
    const glm::vec3 desired{0, 0, 14};
    const glm::vec3 at = keep ? route.GetProjectedPosition(1, desired, direction, current, place)
                              : route.GetProjectedPosition(1, desired, direction, current);
    EXPECT_EQ(at, glm::vec3(0, 0, 15)) << keep;
    EXPECT_EQ(current, route.Points()[3].get()) << keep;
    EXPECT_EQ(capture.Count("Can't find point with id 40!"), 1u) << keep;
  }
}

}  // namespace
}  // namespace route_tests
