/*
 * Checks the random generator against known outputs, and its ranges at their extreme ends. Rather
 * than hope that a rare draw turns up, StateYielding computes backwards from a wanted raw output
 * to a state that produces it, and SetState installs that state. Other tests draw many values from
 * a fixed seed, so they give the same result on every run. The static Random functions share one
 * generator, so tests that use its sequence seed it first.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

namespace engine {

namespace {

// The inverse of an odd number modulo 2^32 (Newton's iteration).
std::uint32_t Inverse(std::uint32_t odd) {
  // An odd number is its own inverse modulo 8, so the start is right in 3 bits. Each step doubles
  // that: 6, 12, 24, 48, which covers all 32 bits by the fourth step.
  std::uint32_t x = odd;
  for (int i = 0; i < 5; ++i) x *= 2u - odd * x;
  return x;
}

// A state whose next raw output is `output`: xoshiro128** outputs rotl(s1 * 5, 7) * 9.
RandomState StateYielding(std::uint32_t output) {
  // Undoes the output function from the outside in: the product with 9, the left rotation by 7,
  // then the product with 5. The first state word is 1 so that the state can't be all zero, which
  // SetState would replace.
  const std::uint32_t rotated = output * Inverse(9);
  const std::uint32_t product = (rotated >> 7) | (rotated << 25);
  return RandomState{{1u, product * Inverse(5), 0u, 0u}};
}

}  // namespace

TEST(Random, FollowsTheXoshiro128StarStarReferenceSequence) {
  // Worked by hand from the published algorithm, starting from the state {1, 2, 3, 4}.
  RandomGenerator generator;
  generator.SetState(RandomState{{1, 2, 3, 4}});
  // The second word is 2: 2 * 5 = 10, rotated left by 7 is 1280, times 9 is 11520. The step then
  // turns that word into 0, hence the next output.
  EXPECT_EQ(generator.NextUInt(), 11520u);
  EXPECT_EQ(generator.NextUInt(), 0u);
  EXPECT_EQ(generator.NextUInt(), 5927040u);
}

TEST(Random, SameSeedGivesTheSameDrawsAndOtherSeedsDiffer) {
  auto draws = [](std::uint32_t seed) {
    RandomGenerator generator(seed);
    std::vector<float> values;
    for (int i = 0; i < 16; ++i) {
      values.push_back(generator.Value());
      values.push_back(generator.Range(-5.0f, 5.0f));
      values.push_back(static_cast<float>(generator.Range(0, 1000)));
    }
    return values;
  };
  EXPECT_EQ(draws(42), draws(42));
  EXPECT_NE(draws(42), draws(43));

  Random::InitState(42);
  RandomGenerator twin(42);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Random::Range(0, 1000), twin.Range(0, 1000));
}

TEST(Random, FloatRangesIncludeBothEnds) {
  RandomGenerator generator;
  generator.SetState(StateYielding(0xFFFFFFFFu));
  EXPECT_EQ(generator.Value(), 1.0f);
  generator.SetState(StateYielding(0xFFFFFFFFu));
  // The result must equal the bound exactly; scaling and adding in floats could round to a
  // neighbouring value.
  EXPECT_EQ(generator.Range(-0.2f, 0.7f), 0.7f);
  // 0 is rejected by the unbiased mapping; 1 maps to the lowest step.
  generator.SetState(StateYielding(1u));
  EXPECT_EQ(generator.Value(), 0.0f);
  generator.SetState(StateYielding(1u));
  EXPECT_EQ(generator.Range(-0.2f, 0.7f), -0.2f);
}

TEST(Random, FloatDrawsStayInsideTheirRange) {
  RandomGenerator generator(7);
  for (int i = 0; i < 10000; ++i) {
    const float value = generator.Value();
    ASSERT_GE(value, 0.0f);
    ASSERT_LE(value, 1.0f);
    const float ranged = generator.Range(-50.0f, 50.0f);
    ASSERT_GE(ranged, -50.0f);
    ASSERT_LE(ranged, 50.0f);
    // Reversed bounds are accepted and cover the same interval.
    const float reversed = generator.Range(2.0f, 1.0f);
    ASSERT_GE(reversed, 1.0f);
    ASSERT_LE(reversed, 2.0f);
  }
  EXPECT_EQ(generator.Range(3.5f, 3.5f), 3.5f);
}

TEST(Random, IntegerRangesExcludeTheUpperEnd) {
  RandomGenerator generator;
  generator.SetState(StateYielding(0xFFFFFFFFu));
  EXPECT_EQ(generator.Range(0, 10), 9);  // the largest raw output still stays below 10

  generator.InitState(3);
  std::array<int, 4> counts{};
  for (int i = 0; i < 40000; ++i) {
    const int value = generator.Range(-2, 2);
    ASSERT_GE(value, -2);
    ASSERT_LT(value, 2);
    ++counts[static_cast<std::size_t>(value + 2)];
  }
  // Four values share 40000 draws, so 10000 each is expected; 500 is more than five standard
  // deviations.
  for (int count : counts) EXPECT_NEAR(count, 10000, 500);

  for (int i = 0; i < 1000; ++i) {
    // The width of this range is 2^32 - 1, which overflows a signed int.
    const int wide = generator.Range(INT_MIN, INT_MAX);
    ASSERT_LT(wide, INT_MAX);
  }
}

TEST(Random, IntegerRangeWithoutRoomGivesItsMinimum) {
  RandomGenerator generator(5);
  const RandomState before = generator.State();
  EXPECT_EQ(generator.Range(4, 4), 4);
  EXPECT_EQ(generator.Range(4, -3), 4);
  EXPECT_EQ(Random::Range(7, 7), 7);
  EXPECT_EQ(generator.State(), before);  // no draw is spent
}

TEST(Random, RestoringAStateRepeatsTheDraws) {
  Random::InitState(99);
  // Moves past the seeded state, so that the saved state is one from mid-sequence.
  Random::Value();
  const RandomState saved = Random::State();
  std::vector<float> first;
  for (int i = 0; i < 8; ++i) first.push_back(Random::Range(0.0f, 100.0f));
  Random::SetState(saved);
  std::vector<float> again;
  for (int i = 0; i < 8; ++i) again.push_back(Random::Range(0.0f, 100.0f));
  EXPECT_EQ(first, again);
}

TEST(Random, AllZeroStateIsReplacedByTheDefaultSeed) {
  RandomGenerator generator(1234);
  generator.SetState(RandomState{});
  EXPECT_EQ(generator.State(), RandomGenerator(RandomGenerator::kDefaultSeed).State());
  // An all-zero state would produce zeros for ever, so two draws are combined to rule that out.
  EXPECT_NE(generator.NextUInt() | generator.NextUInt(), 0u);
}

}  // namespace engine
