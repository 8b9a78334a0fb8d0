#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/math/MathUtils.h"
#include "game/train/CatchUp.h"

namespace train_tests {
namespace {

bool SameBitsAfterCatchUp(const glm::vec3& a, const glm::vec3& b) {
  return std::memcmp(&a, &b, sizeof(glm::vec3)) == 0;
}

struct Step {
  glm::vec3 current;
  glm::vec3 target;
  float reach;
};

// The shortcut must never answer "within reach" where MoveTowards would not: reaches whose
// square underflows or overflows, targets at the very edge of the reach, no reach at all.
TEST(CatchUpTest, GivesWhatMoveTowardsGivesAtTheEdges) {
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const Step steps[] = {
      {{0, 0, 0}, {0, 0, 1}, 1.0f},
      {{0, 0, 0}, {0, 0, 0.995f}, 1.0f},
      {{0, 0, 0}, {0, 0, 1.0001f}, 1.0f},
      {{1, 2, 3}, {1, 2, 3}, 0.0f},
      {{1, 2, 3}, {1, 2, 3.5f}, 0.0f},
      {{1, 2, 3}, {1, 2, 3.5f}, -1.0f},
      {{1, 2, 3}, {1, 2, 3.5f}, kNaN},
      {{0, 0, 4.04605e-26f}, {0, 0, -7.82662e-23f}, 7.47934e-23f},  // squares below normal floats
      {{0, 0, 0}, {0, 0, 3e18f}, 2e19f},  // squares past the largest float
      {{0, 0, 0}, {0, 0, kNaN}, 1.0f},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(::testing::Message() << step.target.z << " reach " << step.reach);
    EXPECT_TRUE(SameBitsAfterCatchUp(
        Kovrail::CatchUp(step.current, step.target, step.reach),
        engine::MathUtils::MoveTowards(step.current, step.target, step.reach)));
  }
}

TEST(CatchUpTest, GivesWhatMoveTowardsGivesOverManyScales) {
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  std::uniform_real_distribution<float> exponent(-40.0f, 40.0f);
  const auto any = [&] { return unit(random) * std::pow(10.0f, exponent(random)); };
  for (int i = 0; i < 300000; ++i) {
    const glm::vec3 current(any(), any(), any());
    // Near targets (a catch-up) and far ones; reaches about the distance, and all others.
    const glm::vec3 target = i % 2 == 0 ? current + 1e-3f * glm::vec3(any(), any(), any())
                                        : glm::vec3(any(), any(), any());
    const float reach = i % 3 == 0 ? glm::length(target - current) * (1.0f + 0.02f * unit(random))
                                   : std::fabs(any());
    ASSERT_TRUE(SameBitsAfterCatchUp(Kovrail::CatchUp(current, target, reach),
                                     engine::MathUtils::MoveTowards(current, target, reach)))
        << i;
  }
}

}  // namespace
}  // namespace train_tests
