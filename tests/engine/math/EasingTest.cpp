/*
 * Checks the easing functions in three ways: general properties sampled over every listed ease,
 * single values worked out by hand, and the conversion between eases and their names. The names
 * also label failures, so a broken curve can be told from the message.
 */
#include "engine/math/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace engine {
namespace {

// The loops below cover only what is listed here, so a new ease has to be added by hand.
const Ease kAll[] = {Ease::Linear,   Ease::InSine,     Ease::OutSine,   Ease::InOutSine,
                     Ease::InQuad,   Ease::OutQuad,    Ease::InOutQuad, Ease::InCubic,
                     Ease::OutCubic, Ease::InOutCubic, Ease::InExpo,    Ease::OutExpo,
                     Ease::InOutExpo};

TEST(Easing, EveryEaseStartsAtZeroEndsAtOneAndRisesMonotonically) {
  for (Ease ease : kAll) {
    const std::string name(Easing::Name(ease));
    // Exact on purpose: a bare 2^(10(t - 1)) would give about 0.001 at t = 0.
    EXPECT_EQ(Easing::Evaluate(ease, 0.0f), 0.0f) << name;
    EXPECT_EQ(Easing::Evaluate(ease, 1.0f), 1.0f) << name;
    float previous = 0.0f;
    for (int i = 1; i <= 100; ++i) {
      const float value = Easing::Evaluate(ease, i / 100.0f);
      EXPECT_GE(value, previous) << name << " at " << i;
      previous = value;
    }
  }
}

TEST(Easing, KnownValues) {
  struct Case {
    Ease ease;
    float t, expected;
  };
  // OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375. InOutExpo at 0.25 is half of InExpo at 0.5,
  // 0.03125 / 2. The long constant is pi / 4.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::OutQuad, 0.25f, 0.4375f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InOutCubic, 0.25f, 0.0625f},
      {Ease::InSine, 0.5f, 1.0f - std::cos(0.785398163f)},
      {Ease::OutSine, 0.5f, std::sin(0.785398163f)},
      {Ease::InOutSine, 0.25f, 0.5f * (1.0f - std::cos(0.785398163f))},
      {Ease::InExpo, 0.5f, 0.03125f},
      {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},
      {Ease::InOutExpo, 0.75f, 0.984375f},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.expected, 1e-6f)
        << Easing::Name(c.ease) << " at " << c.t;
  }
}

TEST(Easing, NamesRoundTrip) {
  for (Ease ease : kAll) {
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(Easing::TryParse(Easing::Name(ease), parsed));
    EXPECT_EQ(parsed, ease);
  }
  // A failed parse must leave its output as it was.
  Ease untouched = Ease::InCubic;
  EXPECT_FALSE(Easing::TryParse("OutBounce", untouched));
  EXPECT_EQ(untouched, Ease::InCubic);
}

}  // namespace
}  // namespace engine
