/*
 * Covers small maths, axis, flag and nearest-object helpers. The range helpers extrapolate outside
 * their ends instead of clamping, and the axis lookups throw for a value that names no axis. The
 * flag helpers answer only with values the enum declares, ignoring other bits. The nearest
 * searches compare distances between transforms placed in a test world and report no result as a
 * null pointer or an index of -1.
 */
#include "game/core/Utils.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "tests/support/TestWorld.h"

namespace Kovrail {
namespace {

using Signalling::ALSCode;

TEST(Utils, NumberHelpersAreUnclamped) {
  // (15 - 10) / (20 - 10) = 0.5, while 30 gives 20 / 10 = 2, beyond the end of the range.
  EXPECT_FLOAT_EQ(Utils::Normalized(15.0f, 10.0f, 20.0f), 0.5f);
  EXPECT_FLOAT_EQ(Utils::Normalized(30.0f, 10.0f, 20.0f), 2.0f);
  EXPECT_FLOAT_EQ(Utils::Normalize(5.0f, 10.0f, 20.0f), -0.5f);
  EXPECT_FLOAT_EQ(Utils::Lerp(2.0f, 4.0f, 0.25f), 2.5f);
  // 2 + (4 - 2) * 1.5 = 5, past the upper end of 4.
  EXPECT_FLOAT_EQ(Utils::Lerp(2.0f, 4.0f, 1.5f), 5.0f);
}

TEST(Utils, EaseOutExpoEndsExactlyAtOne) {
  // The curve is 1 - 2^(-10t), which at t = 1 gives only 1 - 1/1024, so the end needs its own case
  // to be exactly 1.
  EXPECT_EQ(Utils::EaseOutExpo(1.0f), 1.0f);
  EXPECT_EQ(Utils::EaseOutExpo(0.0f), 0.0f);
  EXPECT_FLOAT_EQ(Utils::EaseOutExpo(0.5f), 1.0f - std::pow(2.0f, -5.0f));
  // Just below 1 the formula alone stays short of 1.
  EXPECT_LT(Utils::EaseOutExpo(0.999f), 1.0f);
}

TEST(Utils, AxisVectorsAndTheirInverses) {
  EXPECT_EQ(Utils::GetVector(VectorAxis::X), glm::vec3(1, 0, 0));
  EXPECT_EQ(Utils::GetVector(VectorAxis::Y), glm::vec3(0, 1, 0));
  EXPECT_EQ(Utils::GetVector(VectorAxis::Z), glm::vec3(0, 0, 1));
  EXPECT_EQ(Utils::GetInverseVector(VectorAxis::X), glm::vec3(0, 1, 1));
  EXPECT_EQ(Utils::GetInverseVector(VectorAxis::Y), glm::vec3(1, 0, 1));
  EXPECT_EQ(Utils::GetInverseVector(VectorAxis::Z), glm::vec3(1, 1, 0));
}

TEST(Utils, UnknownAxisIsAnOutOfRangeErrorNamingTheArgument) {
  for (int value : {-1, 3}) {
    auto axis = static_cast<VectorAxis>(value);
    try {
      Utils::GetVector(axis);
      // Reached only if nothing was thrown; without it a lookup that returned normally would pass
      // this block unnoticed.
      ADD_FAILURE() << "GetVector accepted " << value;
    } catch (const std::out_of_range& error) {
      EXPECT_NE(std::string(error.what()).find("axis"), std::string::npos);
    }
    EXPECT_THROW(Utils::GetInverseVector(axis), std::out_of_range);
  }
}

TEST(Utils, InverseLerpProjectsOntoTheLine) {
  glm::vec3 a(0, 0, 0), b(10, 0, 0);
  // The offset (5, 7, -3) dotted with (10, 0, 0) is 50, and 50 over the squared length 100 is 0.5;
  // y and z drop out.
  EXPECT_FLOAT_EQ(Utils::InverseLerp(a, b, {5, 7, -3}), 0.5f);  // off the line: its projection
  EXPECT_FLOAT_EQ(Utils::InverseLerp(a, b, {-5, 0, 0}), -0.5f);
  EXPECT_FLOAT_EQ(Utils::InverseLerp(a, b, {20, 0, 0}), 2.0f);
  // Here neither end is the origin: the offset from a is (-1, -1, 3), its dot product with (0, 0,
  // 4) is 12, and 12 / 16 = 0.75.
  EXPECT_FLOAT_EQ(Utils::InverseLerp({1, 1, 1}, {1, 1, 5}, {0, 0, 4}), 0.75f);
}

TEST(Utils, FlagHelpersUseDeclaredValuesWhoseBitsAreAllSet) {
  struct Case {
    ALSCode flags;
    int max;
    int min;
  };
  // Rows hold the flags, the highest result and the lowest. ALS40 | ALS70 is 4 | 16, so the lowest
  // is 4 and not the 0 of None: zero is the answer only when no other declared value matches. In
  // 64 | 8 the undeclared 64 is ignored, leaving 8 for both.
  const Case cases[] = {
      {ALSCode::ALS40 | ALSCode::ALS70, 16, 4},
      {ALSCode::None, 0, 0},  // None is declared and set in every value
      {ALSCode::ALS80, 32, 32},
      {ALSCode::ALSOCh | ALSCode::ALS0 | ALSCode::ALS80, 32, 1},
      {static_cast<ALSCode>(64), 0, 0},  // a bit no value declares
      {static_cast<ALSCode>(64 | 8), 8, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags));
    EXPECT_EQ(Utils::GetMaxSetFlagValue(c.flags), c.max);
    EXPECT_EQ(Utils::GetMinSetFlagValue(c.flags), c.min);
  }
}

class UtilsNearest : public ::testing::Test {
 protected:
  engine::Transform* At(const char* name, glm::vec3 position) {
    auto* object = t.Create(name);
    object->GetTransform().SetPosition(position);
    return &object->GetTransform();
  }
  testing_support::TestWorld t;
};

TEST_F(UtilsNearest, NearestByDistanceWithTheEarliestWinningATie) {
  engine::Transform* origin = At("origin", {0, 0, 0});
  engine::Transform* far = At("far", {0, 0, 10});
  // Both tie candidates are 3 away, on different axes, and far is 10 away. Swapping the two in the
  // list swaps the winner, so list order decides and not creation order.
  engine::Transform* tieFirst = At("tieFirst", {3, 0, 0});
  engine::Transform* tieSecond = At("tieSecond", {0, -3, 0});

  std::vector<engine::Transform*> list{far, tieFirst, tieSecond};
  EXPECT_EQ(Utils::FindNearest(origin, list), tieFirst);
  EXPECT_EQ(Utils::FindNearestIndex(origin, list), 1);
  std::vector<engine::Transform*> swapped{far, tieSecond, tieFirst};
  EXPECT_EQ(Utils::FindNearest(origin, swapped), tieSecond);

  // Components of any type, by pointer or weak handle; null entries are passed over.
  std::vector<engine::Ref<engine::Transform>> handles{far, nullptr, tieSecond};
  // The null entry is skipped but still counted, so the index stays valid for the caller's own
  // list: far is 0, null is 1, tieSecond is 2.
  EXPECT_EQ(Utils::FindNearestIndex(origin, handles), 2);
  EXPECT_EQ(Utils::FindNearest(origin, {nullptr, far}), far);
}

TEST_F(UtilsNearest, EmptyOrMissingInputFindsNothing) {
  engine::Transform* origin = At("origin", {0, 0, 0});
  std::vector<engine::Transform*> none;
  EXPECT_EQ(Utils::FindNearest(origin, none), nullptr);
  EXPECT_EQ(Utils::FindNearestIndex(origin, none), -1);
  // The list has an entry, so the -1 can only come from the null origin.
  std::array<engine::Transform*, 1> one{origin};
  EXPECT_EQ(Utils::FindNearestIndex(nullptr, one), -1);
}

}  // namespace
}  // namespace Kovrail
