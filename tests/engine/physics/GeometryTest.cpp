/*
 * Checks the shape queries of the physics code: overlap, bounds, distance from a segment to a box,
 * raycasts and capsule penetration. Tables of hand-worked cases sit just to either side of
 * contact, where an inexact test would give the wrong answer. Two further tests draw random shapes
 * from fixed seeds and compare separate ways to the same result, then check that the sample held
 * enough of both outcomes to mean something.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include <glm/mat3x3.hpp>

#include "engine/math/MathUtils.h"
#include "engine/physics/Geometry.h"

namespace engine {
namespace {

using Kind = ColliderShape::Kind;

// Sizes are half extents: {1, 1, 1} is a box 2 wide. Yaw turns about y and roll about z.
ColliderShape Box(glm::vec3 center, glm::vec3 half, float yaw = 0, float roll = 0) {
  return ColliderShape::Box(center, MathUtils::Euler(0, yaw, roll), half);
}
ColliderShape Ball(glm::vec3 center, float radius) { return ColliderShape::Sphere(center, radius); }
// The axis may have any length but zero. halfLength measures the core without its round ends, so
// the capsule reaches halfLength + radius from its centre.
ColliderShape Rod(glm::vec3 center, glm::vec3 axis, float halfLength, float radius) {
  return ColliderShape::Capsule(center, glm::normalize(axis), halfLength, radius);
}

TEST(Geometry, OverlapsIsExactForEveryPairOfShapes) {
  struct Case {
    const char* what;
    ColliderShape a;
    ColliderShape b;
    bool overlap;
  };
  // Touching counts as overlap: the first two boxes meet at 1 + 1 = 2 and are apart at 2.01. The
  // turned box reaches 1.414, so contact ends at 2.414, between the 2.4 and 2.45 tried. Capsules
  // of radius 0.3 meet up to 0.6 between their cores, hence 0.59 and 0.61.
  const Case cases[] = {
      {"boxes face to face", Box({0, 0, 0}, {1, 1, 1}), Box({2, 0, 0}, {1, 1, 1}), true},
      {"boxes apart", Box({0, 0, 0}, {1, 1, 1}), Box({2.01f, 0, 0}, {1, 1, 1}), false},
      // A box turned 45 degrees reaches sqrt(2) along x: its corner enters the other box.
      {"turned corner in", Box({0, 0, 0}, {1, 1, 1}), Box({2.4f, 0, 0}, {1, 1, 1}, 45), true},
      {"turned corner out", Box({0, 0, 0}, {1, 1, 1}), Box({2.45f, 0, 0}, {1, 1, 1}, 45), false},
      // The box edge at x = y = 1 is sqrt(0.5) = 0.7071 from the ball's centre.
      {"ball near a box edge", Box({0, 0, 0}, {1, 1, 1}), Ball({1.5f, 1.5f, 0}, 0.71f), true},
      {"ball off a box edge", Box({0, 0, 0}, {1, 1, 1}), Ball({1.5f, 1.5f, 0}, 0.70f), false},
      {"capsule lying over a box", Box({0, 0, 0}, {1, 1, 1}),
       Rod({0, 1.4f, 0}, {1, 0, 0}, 5, 0.41f), true},
      {"capsule above a box", Box({0, 0, 0}, {1, 1, 1}), Rod({0, 1.5f, 0}, {1, 0, 0}, 5, 0.49f),
       false},
      {"capsule through a box", Box({0, 0, 0}, {0.2f, 0.2f, 0.2f}),
       Rod({0, 0, 0}, {1, 1, 0}, 5, 0.01f), true},
      {"capsule past a box corner", Box({0, 0, 0}, {1, 1, 1}), Rod({2, 2, 0}, {1, -1, 0}, 3, 0.3f),
       false},  // its core passes 1.41 from the edge
      {"capsules crossing", Rod({0, 0, 0}, {1, 0, 0}, 2, 0.3f),
       Rod({0, 0.59f, 0}, {0, 0, 1}, 2, 0.3f), true},
      {"capsules parallel apart", Rod({0, 0, 0}, {1, 0, 0}, 2, 0.3f),
       Rod({1, 0.61f, 0}, {1, 0, 0}, 2, 0.3f), false},
      {"ball at a capsule end", Rod({0, 0, 0}, {0, 1, 0}, 1, 0.5f), Ball({0, 2, 0}, 0.5f), true},
      {"balls apart", Ball({0, 0, 0}, 1), Ball({0, 0, 2.01f}, 1), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(geometry::Overlaps(c.a, c.b), c.overlap) << c.what;
    // The answer must not depend on which shape comes first.
    EXPECT_EQ(geometry::Overlaps(c.b, c.a), c.overlap) << c.what << " (swapped)";
    if (c.overlap) {
      // Only this direction holds. Bounds may overlap while the shapes do not, as with the ball
      // off the box edge, whose bounds start at x = 0.8.
      EXPECT_TRUE(geometry::Bounds(c.a).Overlaps(geometry::Bounds(c.b)))
          << c.what << ": bounds must contain the shapes";
    }
  }
}

// Two boxes meet exactly when an edge of one runs through the other (a box inside the
// other included): an independent check of the separating axis test on random pairs.
bool EdgesMeet(const ColliderShape& a, const ColliderShape& b) {
  // The columns are the directions of the box's own axes in the world.
  glm::mat3 axes = glm::mat3_cast(a.rotation);
  for (int along = 0; along < 3; ++along) {
    // The other two axes; for along = 1 they are 2 and 0. Their four sign pairs give the four
    // edges parallel to this axis, 12 edges in all.
    int u = (along + 1) % 3;
    int v = (along + 2) % 3;
    for (float su : {-1.0f, 1.0f})
      for (float sv : {-1.0f, 1.0f}) {
        glm::vec3 middle =
            a.center + axes[u] * (su * a.halfExtents[u]) + axes[v] * (sv * a.halfExtents[v]);
        glm::vec3 half = axes[along] * a.halfExtents[along];
        float t;
        // The distance is zero when the edge touches b, passes through it or lies wholly inside
        // it.
        if (geometry::SegmentBoxDistanceSquared(middle - half, middle + half, b, t) == 0.0f)
          return true;
      }
  }
  return false;
}

TEST(Geometry, BoxTestAgreesWithEdgeCrossingsOnRandomPairs) {
  std::mt19937 random(20240611);
  std::uniform_real_distribution<float> position(-2.0f, 2.0f);
  std::uniform_real_distribution<float> size(0.05f, 1.5f);
  std::uniform_real_distribution<float> angle(0.0f, 360.0f);
  auto randomBox = [&] {
    return ColliderShape::Box({position(random), position(random), position(random)},
                              MathUtils::Euler(angle(random), angle(random), angle(random)),
                              {size(random), size(random), size(random)});
  };
  int overlapping = 0;
  for (int i = 0; i < 3000; ++i) {
    ColliderShape a = randomBox();
    ColliderShape b = randomBox();
    // Both orders are needed: when a lies inside b, a's edges are in b but none of b's edges reach
    // a.
    bool expected = EdgesMeet(a, b) || EdgesMeet(b, a);
    ASSERT_EQ(geometry::BoxesOverlap(a, b), expected) << "pair " << i;
    overlapping += expected;
  }
  // At least a tenth of the pairs must fall on each side, or a test that gave one answer
  // throughout could pass.
  EXPECT_GT(overlapping, 300) << "the sample covers both answers";
  EXPECT_LT(overlapping, 2700);
}

// Spheres are tested against boxes as segments of no length: their distance must be the very
// value the search along a segment gives, inside or outside, with zeros of either sign.
TEST(Geometry, PointSegmentsKeepTheSearchedDistanceToBoxes) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coordinate(-3.0f, 3.0f);
  std::uniform_real_distribution<float> size(0.05f, 2.0f);
  std::uniform_real_distribution<float> angle(0.0f, 360.0f);
  int inside = 0;
  for (int i = 0; i < 2000; ++i) {
    // Even cases are turned, odd ones are aligned with the axes, where zero coordinates stay
    // exact.
    const bool turned = i % 2 == 0;
    // Each centre has y = 0, so a point with y = -0 gives a local offset of -0 in the aligned
    // boxes: -0 - 0 is -0.
    ColliderShape box = ColliderShape::Box(
        i % 5 == 0 ? glm::vec3(0.0f) : glm::vec3(coordinate(random), 0.0f, coordinate(random)),
        turned ? MathUtils::Euler(angle(random), angle(random), 0) : glm::quat(1, 0, 0, 0),
        {size(random), size(random), size(random)});
    glm::vec3 point{coordinate(random), i % 3 == 0 ? -0.0f : coordinate(random),
                    coordinate(random)};
    float t;
    const float searched = geometry::SegmentBoxDistanceSquared(point, point, box, t);
    // ASSERT_EQ on floats allows no tolerance, so a shortcut for points has to reproduce the
    // searched value exactly.
    ASSERT_EQ(geometry::SegmentBoxDistanceSquared(point, point, box), searched) << "case " << i;
    // A segment with real length: leaving out t must not change the distance here either.
    const glm::vec3 end = point + glm::vec3(0.0f, 0.0f, 0.5f);
    ASSERT_EQ(geometry::SegmentBoxDistanceSquared(point, end, box),
              geometry::SegmentBoxDistanceSquared(point, end, box, t))
        << "segment " << i;
    // Zero distance means the point is in the box or on its surface.
    inside += searched == 0.0f;
  }
  EXPECT_GT(inside, 50) << "the sample covers points inside and outside";
  EXPECT_LT(inside, 1900);
}

TEST(Geometry, RaycastFindsEntryPointAndNormal) {
  struct Case {
    const char* what;
    ColliderShape shape;
    glm::vec3 origin;
    glm::vec3 direction;
    bool hit;
    float distance;
    glm::vec3 normal;
  };
  // Distances run to the surface: 5 - 1 = 4 for the ball, 5 - 0.5 = 4.5 for the capsule's side,
  // and 5 - (1 + 0.5) = 3.5 for its cap. A ray that starts inside the capsule reports no hit.
  const Case cases[] = {
      {"ball", Ball({0, 0, 5}, 1), {0, 0, 0}, {0, 0, 1}, true, 4, {0, 0, -1}},
      {"ball missed", Ball({0, 0, 5}, 1), {0, 1.01f, 0}, {0, 0, 1}, false, 0, {}},
      {"ball behind", Ball({0, 0, -5}, 1), {0, 0, 0}, {0, 0, 1}, false, 0, {}},
      {"box top", Box({0, -1, 0}, {5, 1, 5}), {1, 3, 1}, {0, -1, 0}, true, 3, {0, 1, 0}},
      {"capsule side",
       Rod({0, 0, 5}, {0, 1, 0}, 1, 0.5f),
       {0, 0.5f, 0},
       {0, 0, 1},
       true,
       4.5f,
       {0, 0, -1}},
      {"capsule cap",
       Rod({0, 0, 0}, {0, 1, 0}, 1, 0.5f),
       {0, 5, 0},
       {0, -1, 0},
       true,
       3.5f,
       {0, 1, 0}},
      {"capsule from inside",
       Rod({0, 0, 0}, {0, 1, 0}, 1, 0.5f),
       {0, 1, 0},
       {0, 0, 1},
       false,
       0,
       {}},
  };
  for (const Case& c : cases) {
    float distance = -1;
    glm::vec3 normal{0.0f};
    bool hit = geometry::Raycast(c.shape, c.origin, c.direction, 100, distance, normal);
    ASSERT_EQ(hit, c.hit) << c.what;
    // After a miss, distance and normal are not looked at.
    if (!hit) continue;
    EXPECT_NEAR(distance, c.distance, 1e-4f) << c.what;
    EXPECT_NEAR(glm::length(normal - c.normal), 0.0f, 1e-4f) << c.what;
  }
}

TEST(Geometry, CapsulePenetrationPushesOutOfTheNearestSide) {
  // A capsule core standing 0.3 m deep in a floor: out through the top, 0.3 + radius deep.
  ColliderShape floor = Box({0, -1, 0}, {5, 1, 5});
  // With the core inside the box, the distance between them is zero and offers no direction, so
  // the way out has to come from the nearest face.
  geometry::Penetration deep = geometry::CapsulePenetration({0, -0.3f, 0}, {0, 1, 0}, 0.5f, floor);
  EXPECT_NEAR(deep.depth, 0.8f, 1e-3f);
  EXPECT_NEAR(deep.normal.y, 1.0f, 1e-5f);
  // Hovering 0.4 above it with radius 0.5: 0.1 deep.
  geometry::Penetration shallow =
      geometry::CapsulePenetration({0, 0.4f, 0}, {0, 1.4f, 0}, 0.5f, floor);
  EXPECT_NEAR(shallow.depth, 0.1f, 1e-4f);
  EXPECT_NEAR(shallow.normal.y, 1.0f, 1e-4f);
  geometry::Penetration ball =
      geometry::CapsulePenetration({0, 0, 0}, {0, 2, 0}, 0.5f, Ball({0.8f, 1, 0}, 0.5f));
  // The radii add up to 1 and the ball's centre is 0.8 from the core, leaving 0.2. The normal
  // points away from the ball, the way the capsule has to move.
  EXPECT_NEAR(ball.depth, 0.2f, 1e-4f);
  EXPECT_NEAR(ball.normal.x, -1.0f, 1e-4f);
}

}  // namespace
}  // namespace engine
