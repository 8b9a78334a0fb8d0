/*
 * Checks the vector, quaternion and scalar helpers against values worked out by hand, and
 * LookRotation also bit for bit against a reference built from glm calls. Angles are in degrees,
 * with x to the right, y up and z forward. Rotations are mostly compared by the angle between
 * them, not by component, because q and -q turn everything the same way. The last test covers
 * SameBits, which looks at the representation of a value.
 */
#include "engine/math/MathUtils.h"
#include "engine/math/SameBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {
namespace {

const Vector3 kRight(1, 0, 0);
const Vector3 kUp(0, 1, 0);
const Vector3 kForward(0, 0, 1);

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Passes within 0.05 degrees, whichever sign either quaternion has.
void ExpectSameRotation(const Quaternion& actual, const Quaternion& expected) {
  EXPECT_LT(MathUtils::Angle(actual, expected), 0.05f)
      << "got " << actual.w << " " << actual.x << " " << actual.y << " " << actual.z;
}

TEST(MathUtils, PositiveAnglesFollowTheLeftHandedConvention) {
  ExpectNear(MathUtils::AngleAxis(90, kUp) * kForward, kRight);   // yaw right
  ExpectNear(MathUtils::AngleAxis(90, kRight) * kForward, -kUp);  // pitch down
  ExpectNear(MathUtils::AngleAxis(90, kForward) * kRight, kUp);   // roll
  const Quaternion yaw = MathUtils::AngleAxis(90, kUp);
  ExpectNear(MathUtils::Forward(yaw), kRight);
  ExpectNear(MathUtils::Right(yaw), -kForward);
  ExpectNear(MathUtils::Up(yaw), kUp);
}

TEST(MathUtils, EulerRollsThenPitchesThenYaws) {
  const Vector3 cases[] = {{30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {20, 130, -40}, {-75, 10, 200}};
  for (const Vector3& e : cases) {
    // The rightmost factor acts first: roll about z, then pitch about x, then yaw about y, each
    // around the fixed world axes.
    const Quaternion expected = MathUtils::AngleAxis(e.y, kUp) * MathUtils::AngleAxis(e.x, kRight) *
                                MathUtils::AngleAxis(e.z, kForward);
    ExpectSameRotation(MathUtils::Euler(e.x, e.y, e.z), expected);
  }
  // Pitch and yaw together: the nose goes right and down, not rolled.
  const Quaternion q = MathUtils::Euler(45, 90, 0);
  // Pitch 45 takes forward to (0, -0.71, 0.71), then yaw 90 carries z over to x, giving (0.71,
  // -0.71, 0).
  ExpectNear(MathUtils::Forward(q), glm::normalize(Vector3(1, -1, 0)));
  ExpectNear(MathUtils::Right(q), -kForward);
}

TEST(MathUtils, EulerAnglesInvertsEulerIntoZeroTo360) {
  struct Case {
    Vector3 in, out;
  };
  // Negative angles come back a full turn higher: -30 as 330, -5 as 355. Pitch stays within +-90
  // here, since a steeper one can also be written as another triple and would not come back as
  // given.
  const Case cases[] = {
      {{10, 20, 30}, {10, 20, 30}}, {{-30, 200, 10}, {330, 200, 10}}, {{0, -90, 0}, {0, 270, 0}},
      {{80, 0, -5}, {80, 0, 355}},  {{0, 0, 0}, {0, 0, 0}},           {{45, 359, 1}, {45, 359, 1}},
  };
  for (const Case& c : cases) {
    const Vector3 angles = MathUtils::EulerAngles(MathUtils::Euler(c.in));
    ExpectNear(angles, c.out, 1e-3f);
  }
  // At +-90 pitch only the rotation itself is defined; it must survive the round trip.
  for (const Vector3 locked : {Vector3(90, 40, 10), Vector3(-90, 40, 10)}) {
    // Yaw and roll now turn about the same vertical line, so many triples mean one rotation: (90,
    // 40, 10) equals (90, 30, 0), and (-90, 40, 10) equals (-90, 50, 0). Hence rotations are
    // compared, not angles.
    const Quaternion q = MathUtils::Euler(locked);
    ExpectSameRotation(MathUtils::Euler(MathUtils::EulerAngles(q)), q);
  }
}

// The plain glm construction, operation for operation: LookRotation must give its bits.
Quaternion LookRotationByMatrix(const Vector3& forward, const Vector3& up) {
  const float length = glm::length(forward);
  if (length <= MathUtils::NormalizeEpsilon) return MathUtils::Identity();
  const Vector3 f = forward / length;
  // The order of the operands gives the left-handed side: y cross z = x.
  Vector3 right = glm::cross(up, f);
  const float rightLength = glm::length(right);
  // With up along forward the cross product vanishes and no side can be derived, so the turn
  // straight from z to f is used. Since up is not normalized, this limit scales with its length.
  if (rightLength <= 1e-6f) return MathUtils::FromToRotation(Vector3(0, 0, 1), f);
  right /= rightLength;
  const Vector3 trueUp = glm::cross(f, right);
  // The columns are where x, y and z end up.
  return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

TEST(MathUtils, LookRotationGivesTheBitsOfTheMatrixConstruction) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 random(12345);
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  // Lengths are scaled by 2^-8 to 2^8, about 0.004 to 256, so that rounding is tried over many
  // magnitudes.
  std::uniform_real_distribution<float> exponent(-8.0f, 8.0f);
  int differing = 0;
  for (int i = 0; i < 1000000; ++i) {
    const float scale = std::exp2(exponent(random));
    Vector3 forward(unit(random), unit(random), unit(random));
    forward *= scale;
    if (i % 7 == 0) forward.y = 0.0f;  // level track, as most of a line is
    // Every third case takes an arbitrary up, neither unit length nor square to forward.
    const Vector3 up = i % 3 == 0 ? Vector3(unit(random), unit(random), unit(random)) : kUp;
    const Quaternion got = MathUtils::LookRotation(forward, up);
    const Quaternion want = LookRotationByMatrix(forward, up);
    // Comparing with == would accept -0 for 0 and reject equal NaNs. Counting, rather than
    // stopping at the first, shows how widespread a difference is.
    if (std::memcmp(&got, &want, sizeof got) != 0) ++differing;
  }
  EXPECT_EQ(differing, 0);
}

TEST(MathUtils, LookRotationPointsForwardWithRightFromUpCrossForward) {
  ExpectSameRotation(MathUtils::LookRotation(kForward), MathUtils::Identity());
  ExpectSameRotation(MathUtils::LookRotation(kRight), MathUtils::AngleAxis(90, kUp));
  ExpectSameRotation(MathUtils::LookRotation(-kForward), MathUtils::AngleAxis(180, kUp));

  const Vector3 forward(2, 1, -3);
  const Quaternion q = MathUtils::LookRotation(forward);
  ExpectNear(MathUtils::Forward(q), glm::normalize(forward));
  // Here up cross forward is (-3, 0, -2): the right side stays level however much forward climbs.
  ExpectNear(MathUtils::Right(q), glm::normalize(glm::cross(kUp, forward)));

  // A sideways up: right = cross(X, Z) = -Y.
  const Quaternion rolled = MathUtils::LookRotation(kForward, kRight);
  ExpectNear(MathUtils::Right(rolled), -kUp);
  ExpectNear(MathUtils::Up(rolled), kRight);
}

TEST(MathUtils, LookRotationDegenerateInputs) {
  ExpectSameRotation(MathUtils::LookRotation(Vector3(0)), MathUtils::Identity());
  ExpectSameRotation(MathUtils::LookRotation(Vector3(0, 0, 0.000001f)), MathUtils::Identity());
  // Looking straight up or down still faces the asked direction.
  ExpectNear(MathUtils::Forward(MathUtils::LookRotation(kUp)), kUp);
  // Parallel to the default up, so the cross product is no help, and the length of 3 must not show
  // in the result.
  ExpectNear(MathUtils::Forward(MathUtils::LookRotation(-kUp * 3.0f)), -kUp);
}

TEST(MathUtils, RotateTowardsStepsByAtMostTheGivenAngle) {
  const Quaternion from = MathUtils::Identity();
  const Quaternion to = MathUtils::AngleAxis(90, kUp);
  const Quaternion step = MathUtils::RotateTowards(from, to, 30);
  EXPECT_NEAR(MathUtils::Angle(from, step), 30.0f, 1e-3f);
  EXPECT_NEAR(MathUtils::Angle(step, to), 60.0f, 1e-3f);
  ExpectSameRotation(step, MathUtils::AngleAxis(30, kUp));
  // A step past the remaining 90 degrees lands on the target itself, with no rounding, so arrival
  // can be tested with ==.
  EXPECT_EQ(MathUtils::RotateTowards(from, to, 100), to);
  // The shorter way round, whichever sign the target quaternion has.
  const Quaternion negated = -MathUtils::AngleAxis(40, kUp);
  // Read by its sign alone, the negated target would be 320 degrees away the other way round, and
  // the step would turn left.
  ExpectSameRotation(MathUtils::RotateTowards(from, negated, 10), MathUtils::AngleAxis(10, kUp));
}

TEST(MathUtils, QuaternionAngleAndSlerp) {
  const Quaternion a = MathUtils::AngleAxis(20, kUp);
  EXPECT_FLOAT_EQ(MathUtils::Angle(a, -a), 0.0f);
  EXPECT_NEAR(MathUtils::Angle(a, MathUtils::AngleAxis(-70, kUp)), 90.0f, 1e-3f);
  // A quarter of the way to 80 degrees is 20.
  ExpectSameRotation(MathUtils::Slerp(MathUtils::Identity(), MathUtils::AngleAxis(80, kUp), 0.25f),
                     MathUtils::AngleAxis(20, kUp));
  ExpectSameRotation(MathUtils::Slerp(MathUtils::Identity(), a, 3.0f), a);  // clamped
  EXPECT_TRUE(MathUtils::Approximately(a, -a));
  ExpectNear(MathUtils::Inverse(a) * (a * kRight), kRight);
}

TEST(MathUtils, MoveTowardsReachesTheTargetOrMovesByTheStep) {
  struct Case {
    float current, target, step, expected;
  };
  // The third case would overshoot to 3 and has to stop at 2; the fifth moves down, from -1 to
  // -2.5; the last is already there with no step to take.
  const Case cases[] = {
      {0, 10, 3, 3}, {10, 0, 3, 7}, {0, 2, 3, 2}, {0, 3, 3, 3}, {-1, -5, 1.5f, -2.5f}, {4, 4, 0, 4},
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(MathUtils::MoveTowards(c.current, c.target, c.step), c.expected)
        << c.current << " -> " << c.target << " by " << c.step;
  }
  // The offset (3, 0, 4) is 5 long, so a step of 2.5 covers half of it and a step of 5 arrives
  // exactly.
  ExpectNear(MathUtils::MoveTowards(Vector3(0), Vector3(3, 0, 4), 2.5f), Vector3(1.5f, 0, 2));
  EXPECT_EQ(MathUtils::MoveTowards(Vector3(0), Vector3(3, 0, 4), 5.0f), Vector3(3, 0, 4));
  // Zero distance must not end in a division by zero.
  EXPECT_EQ(MathUtils::MoveTowards(Vector2(1, 1), Vector2(1, 1), 0.0f), Vector2(1, 1));
}

TEST(MathUtils, NormalizeSafeZeroesVectorsShorterThanTheThreshold) {
  ExpectNear(MathUtils::NormalizeSafe(Vector3(3, 4, 0)), Vector3(0.6f, 0.8f, 0));
  // Just under the cutoff gives zero, while 0.00002 below already gives a full unit vector.
  EXPECT_EQ(MathUtils::NormalizeSafe(Vector3(0.000009f, 0, 0)), Vector3(0));
  EXPECT_EQ(MathUtils::NormalizeSafe(Vector3(0)), Vector3(0));
  ExpectNear(MathUtils::NormalizeSafe(Vector3(0, 0.00002f, 0)), kUp);
  EXPECT_EQ(MathUtils::NormalizeSafe(Vector2(0, 0.000005f)), Vector2(0));
}

TEST(MathUtils, ScalarHelpers) {
  EXPECT_FLOAT_EQ(MathUtils::Lerp(2, 4, 1.5f), 4);
  EXPECT_FLOAT_EQ(MathUtils::LerpUnclamped(2, 4, 1.5f), 5);
  EXPECT_FLOAT_EQ(MathUtils::InverseLerp(2, 4, 3), 0.5f);
  EXPECT_FLOAT_EQ(MathUtils::InverseLerp(2, 4, 9), 1);
  // An empty range has nothing to divide by and gives 0.
  EXPECT_FLOAT_EQ(MathUtils::InverseLerp(2, 2, 9), 0);
  // Wraps upward into [0, 360), where std::fmod would keep the sign and give -1.
  EXPECT_FLOAT_EQ(MathUtils::Repeat(-1, 360), 359);
  EXPECT_FLOAT_EQ(MathUtils::Repeat(725, 360), 5);
  // The value climbs from 0 to 2 and falls back, repeating every 4: 3 is one past the peak, and 5
  // is the same as 1.
  EXPECT_FLOAT_EQ(MathUtils::PingPong(3, 2), 1);
  EXPECT_FLOAT_EQ(MathUtils::PingPong(5, 2), 1);
  EXPECT_FLOAT_EQ(MathUtils::DeltaAngle(350, 10), 20);
  EXPECT_FLOAT_EQ(MathUtils::DeltaAngle(10, 350), -20);
  // Exactly half a turn counts as positive.
  EXPECT_FLOAT_EQ(MathUtils::DeltaAngle(0, 180), 180);
  // The short way from 350 to 20 is +30. A partial step is not wrapped, giving 365, but a step
  // that covers the 30 returns the target as it was passed, 20 and not 380.
  EXPECT_FLOAT_EQ(MathUtils::MoveTowardsAngle(350, 20, 15), 365);
  EXPECT_FLOAT_EQ(MathUtils::MoveTowardsAngle(350, 20, 40), 20);
  EXPECT_FLOAT_EQ(MathUtils::Clamp01(-0.5f), 0);
  EXPECT_EQ(MathUtils::Clamp(7, 0, 5), 5);
  EXPECT_TRUE(MathUtils::Approximately(1.0f, 1.0f + 1e-7f));
  EXPECT_FALSE(MathUtils::Approximately(1.0f, 1.001f));
  EXPECT_NEAR(MathUtils::Angle(kForward, Vector3(1, 0, 1)), 45.0f, 1e-4f);
  // A zero vector has no direction; its angle is defined as 0.
  EXPECT_FLOAT_EQ(MathUtils::Angle(Vector3(0), kForward), 0);
}

// Caches keyed on SameBits must tell -0 from 0 and must match a NaN they kept.
TEST(SameBitsTest, ComparesBitsNotValues) {
  EXPECT_FALSE(SameBits(0.0f, -0.0f));
  const float nan = std::nanf("");
  EXPECT_TRUE(SameBits(nan, nan));
  EXPECT_TRUE(SameBits(Vector3(1, 2, 3), Vector3(1, 2, 3)));
  // The very next float after 3 already counts as different.
  EXPECT_FALSE(SameBits(Vector3(1, 2, 3), Vector3(1, 2, std::nextafter(3.0f, 4.0f))));
  EXPECT_FALSE(SameBits(Quaternion(1, 0, 0, 0), Quaternion(1, 0, 0, -0.0f)));
  // Three bytes fill no ordinary integer type, so odd sizes have to be compared in full, last byte
  // included.
  struct Odd {
    char bytes[3];
  };
  EXPECT_TRUE(SameBits(Odd{{1, 2, 3}}, Odd{{1, 2, 3}}));
  EXPECT_FALSE(SameBits(Odd{{1, 2, 3}}, Odd{{1, 2, 4}}));
}

}  // namespace
}  // namespace engine
