#include "engine/math/FloatCurve.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

float Smoothstep(float t) { return 3 * t * t - 2 * t * t * t; }

TEST(FloatCurve, EaseInOutFollowsTheSmoothstepFormulaAndHoldsItsEnds) {
  const FloatCurve curve = FloatCurve::EaseInOut(0.0f, 0.3f, 1.0f, 0.1f);
  for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
    EXPECT_NEAR(curve.Evaluate(t), 0.3f - 0.2f * Smoothstep(t), 1e-6f) << "t = " << t;
  }
  EXPECT_FLOAT_EQ(curve.Evaluate(-3.0f), 0.3f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 0.1f);
  EXPECT_FLOAT_EQ(curve.Evaluate(42.0f), 0.1f);

  // A range other than [0, 1], and the keys given right to left.
  const FloatCurve wide = FloatCurve::EaseInOut(2.0f, 10.0f, 6.0f, 20.0f);
  EXPECT_NEAR(wide.Evaluate(3.0f), 10.0f + 10.0f * Smoothstep(0.25f), 1e-5f);
  const FloatCurve reversed = FloatCurve::EaseInOut(6.0f, 20.0f, 2.0f, 10.0f);
  EXPECT_NEAR(reversed.Evaluate(3.0f), wide.Evaluate(3.0f), 1e-5f);
  EXPECT_FLOAT_EQ(reversed.Evaluate(0.0f), 10.0f);
}

TEST(FloatCurve, ConstantSingleKeyAndEmptyCurves) {
  const FloatCurve constant = FloatCurve::Constant(0.0f, 1.0f, 0.7f);
  for (float x : {-5.0f, 0.0f, 0.33f, 1.0f, 9.0f}) EXPECT_FLOAT_EQ(constant.Evaluate(x), 0.7f);

  FloatCurve single;
  single.keys.push_back({2.0f, 4.5f, 3.0f, -1.0f});
  EXPECT_FLOAT_EQ(single.Evaluate(-1.0f), 4.5f);
  EXPECT_FLOAT_EQ(single.Evaluate(10.0f), 4.5f);

  EXPECT_FLOAT_EQ(FloatCurve().Evaluate(0.5f), 0.0f);
}

TEST(FloatCurve, HermiteSegmentsUseTheirTangents) {
  // Matching slopes on a straight line give the line itself.
  const FloatCurve line = FloatCurve::Linear(0.0f, 1.0f, 2.0f, 5.0f);
  EXPECT_NEAR(line.Evaluate(0.5f), 2.0f, 1e-6f);
  EXPECT_NEAR(line.Evaluate(1.5f), 4.0f, 1e-6f);

  // Three keys: each x falls in its own segment.
  FloatCurve hill({{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 0, 0, 0}});
  EXPECT_NEAR(hill.Evaluate(0.5f), 0.5f, 1e-6f);
  EXPECT_NEAR(hill.Evaluate(1.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(hill.Evaluate(1.25f), 1.0f - Smoothstep(0.25f), 1e-6f);

  // Outgoing slope 2 over a unit span, flat arrival: h10 * 2 added to the smoothstep.
  FloatCurve sloped({{0, 0, 0, 2}, {1, 1, 0, 0}});
  const float s = 0.5f;
  EXPECT_NEAR(sloped.Evaluate(s), Smoothstep(s) + (s * s * s - 2 * s * s + s) * 2, 1e-6f);
}

TEST(FloatCurve, InfiniteTangentHoldsTheLeftValue) {
  const float inf = std::numeric_limits<float>::infinity();
  FloatCurve stepped({{0, 1, 0, inf}, {1, 3, 0, 0}});
  EXPECT_FLOAT_EQ(stepped.Evaluate(0.99f), 1.0f);
  EXPECT_FLOAT_EQ(stepped.Evaluate(1.0f), 3.0f);
}

TEST(FloatCurve, KeysAreKeptInTimeOrder) {
  FloatCurve curve({{2, 20, 0, 0}, {0, 0, 0, 0}});
  ASSERT_EQ(curve.keys.size(), 2u);
  EXPECT_FLOAT_EQ(curve.keys.front().time, 0.0f);
  curve.AddKey({1, 50, 0, 0});
  EXPECT_FLOAT_EQ(curve.keys[1].time, 1.0f);
  EXPECT_FLOAT_EQ(curve.Evaluate(1.0f), 50.0f);

  // A loader filling `keys` out of order fixes them up with SortKeys.
  FloatCurve loaded;
  loaded.keys = {{1, 10, 0, 0}, {0, 0, 0, 0}};
  loaded.SortKeys();
  EXPECT_FLOAT_EQ(loaded.Evaluate(-1.0f), 0.0f);
  EXPECT_FLOAT_EQ(loaded.Evaluate(0.5f), 5.0f);
}

}  // namespace
}  // namespace engine
