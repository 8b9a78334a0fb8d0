/*
 * Scalar, angle, vector and quaternion helpers, free of state. Angles go in and out in degrees and
 * are turned into radians only around the trigonometric calls. Degenerate input such as a zero
 * vector mostly gets a fixed answer, for example zero or the identity, instead of a division by
 * zero. The angle functions build on Repeat and DeltaAngle, and the rotation functions on
 * AngleAxis, FromToRotation and SlerpUnclamped.
 */
#include "engine/math/MathUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

float MathUtils::Clamp(float value, float min, float max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

int MathUtils::Clamp(int value, int min, int max) {
  if (value < min) return min;
  if (value > max) return max;
  return value;
}

float MathUtils::Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }

float MathUtils::Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float MathUtils::LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }

float MathUtils::InverseLerp(float a, float b, float value) {
  // An empty range would divide by zero. A reversed range is fine: from 10 to 0, the value 2.5
  // gives 0.75.
  if (a == b) return 0.0f;
  return Clamp01((value - a) / (b - a));
}

float MathUtils::Repeat(float t, float length) {
  // floor makes negative input wrap upwards: -30 with length 360 gives 330. The clamp catches
  // rounding, and a tiny negative t can round to `length` itself. `length` must be positive.
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

float MathUtils::PingPong(float t, float length) {
  // The wrapped value runs over twice the length, and the second half is folded back: t = 5 with
  // length 3 gives 3 - |5 - 3| = 1.
  const float wrapped = Repeat(t, length * 2.0f);
  return length - std::fabs(wrapped - length);
}

// The shortest signed turn, in (-180, 180]: from 350 to 10 it is 20, from 10 to 350 it is -20, and
// a half turn is +180.
float MathUtils::DeltaAngle(float current, float target) {
  float delta = Repeat(target - current, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// The result is not wrapped: halfway from 350 to 10 is 360, not 0.
float MathUtils::LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MathUtils::MoveTowards(float current, float target, float maxDelta) {
  // Returning the target itself prevents overshooting and jitter around it.
  if (std::fabs(target - current) <= maxDelta) return target;
  return target > current ? current + maxDelta : current - maxDelta;
}

float MathUtils::MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  // Aims at the equivalent of the target nearest to `current`: from 350 towards 10 by 5, it moves
  // towards 370 and returns 355.
  return MoveTowards(current, current + delta, maxDelta);
}

bool MathUtils::Approximately(float a, float b) {
  const float scale = std::max(std::fabs(a), std::fabs(b));
  // The tolerance grows with the larger magnitude, about 1 at a million. The tiny floor lets 0
  // equal 0, which the strict < would otherwise deny.
  return std::fabs(b - a) <
         std::max(0.000001f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

Vector2 MathUtils::NormalizeSafe(const Vector2& v) {
  const float length = glm::length(v);
  return length > NormalizeEpsilon ? v / length : Vector2(0.0f);
}

Vector3 MathUtils::NormalizeSafe(const Vector3& v) {
  const float length = glm::length(v);
  return length > NormalizeEpsilon ? v / length : Vector3(0.0f);
}

Vector2 MathUtils::MoveTowards(const Vector2& current, const Vector2& target, float maxDistance) {
  const Vector2 offset = target - current;
  const float distance = glm::length(offset);
  // The test for zero matters when maxDistance is negative; without it, equal points would divide
  // 0 by 0.
  if (distance <= maxDistance || distance == 0.0f) return target;
  return current + offset / distance * maxDistance;
}

Vector3 MathUtils::MoveTowards(const Vector3& current, const Vector3& target, float maxDistance) {
  const Vector3 offset = target - current;
  const float distance = glm::length(offset);
  if (distance <= maxDistance || distance == 0.0f) return target;
  return current + offset / distance * maxDistance;
}

Vector3 MathUtils::Lerp(const Vector3& a, const Vector3& b, float t) {
  return a + (b - a) * Clamp01(t);
}

Vector4 MathUtils::Lerp(const Vector4& a, const Vector4& b, float t) {
  return a + (b - a) * Clamp01(t);
}

float MathUtils::Angle(const Vector3& from, const Vector3& to) {
  const float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
  if (denominator < 1e-15f) return 0.0f;
  // Rounding can push the quotient just past 1, where acos returns NaN.
  const float cosine = Clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
  return std::acos(cosine) * Rad2Deg;
}

bool MathUtils::Approximately(const Vector3& a, const Vector3& b) {
  const Vector3 d = a - b;
  // An absolute distance check on squared values, unlike the scalar version, whose tolerance
  // scales with its arguments.
  return glm::dot(d, d) < NormalizeEpsilon * NormalizeEpsilon;
}

Quaternion MathUtils::AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 unit = NormalizeSafe(axis);
  // The exact comparison works because NormalizeSafe returns precisely zero for an axis that is
  // too short.
  if (unit == Vector3(0.0f)) return Identity();
  return glm::angleAxis(degrees * Deg2Rad, unit);
}

// The rightmost factor acts first: a vector is turned about z, then x, then y. EulerAngles undoes
// exactly this order, so the two must change together.
Quaternion MathUtils::Euler(float x, float y, float z) {
  return AngleAxis(y, Vector3(0, 1, 0)) * AngleAxis(x, Vector3(1, 0, 0)) *
         AngleAxis(z, Vector3(0, 0, 1));
}

Quaternion MathUtils::Euler(const Vector3& degrees) {
  return Euler(degrees.x, degrees.y, degrees.z);
}

Vector3 MathUtils::EulerAngles(const Quaternion& q) {
  // R = Ry * Rx * Rz, so row 1 column 2 is -sin(x); the rest follows from the product.
  const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  // glm matrices are indexed column first; this restores the usual row, column order.
  auto at = [&m](int row, int column) { return m[column][row]; };
  const float sinX = Clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sinX);
  float y = 0.0f;
  float z = 0.0f;
  // Beyond this limit, within about 0.06 degrees of straight up or down, cos(x) is too small for
  // the atan2 arguments to be reliable.
  if (std::fabs(sinX) < 0.9999995f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {
    // Gimbal lock: only y - z (pitch +90) or y + z (pitch -90) is defined; put it all in y.
    y = std::atan2(sinX * at(0, 1), at(0, 0));
  }
  // Angles come back wrapped, and x lies within 90 degrees of level: a pitch of -30 returns as
  // 330, and Euler(100, 0, 0) as (80, 180, 180), the same rotation.
  return Vector3(Repeat(x * Rad2Deg, 360.0f), Repeat(y * Rad2Deg, 360.0f),
                 Repeat(z * Rad2Deg, 360.0f));
}

// Called for every moving wagon each frame: the matrix-to-quaternion step and the
// normalisations are worth having inline (the same operations, so the same bits).
[[gnu::flatten]] Quaternion MathUtils::LookRotation(const Vector3& forward, const Vector3& up) {
  const float length = glm::length(forward);
  if (length <= NormalizeEpsilon) return Identity();
  const Vector3 f = forward / length;
  Vector3 right = glm::cross(up, f);
  const float rightLength = glm::length(right);
  // With `up` parallel to `forward` or zero, the cross product gives no right axis, so the
  // shortest turn from +Z is used instead.
  if (rightLength <= 1e-6f) return FromToRotation(Vector3(0, 0, 1), f);
  right /= rightLength;
  // Rebuilt from the two unit axes, so `up` need be neither unit length nor perpendicular to
  // `forward`.
  const Vector3 trueUp = glm::cross(f, right);
  return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

Quaternion MathUtils::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = NormalizeSafe(from);
  const Vector3 b = NormalizeSafe(to);
  if (a == Vector3(0.0f) || b == Vector3(0.0f)) return Identity();
  const float cosine = glm::dot(a, b);
  if (cosine >= 1.0f - 1e-6f) return Identity();
  if (cosine <= -1.0f + 1e-6f) {
    // Opposite directions: any axis at right angles will do; prefer one in the XZ plane.
    Vector3 axis = glm::cross(Vector3(0, 1, 0), a);
    // If `a` itself is vertical, the cross product with Y vanishes and X takes its place.
    if (glm::length(axis) < 1e-6f) axis = glm::cross(Vector3(1, 0, 0), a);
    return glm::angleAxis(Pi, glm::normalize(axis));
  }
  const Vector3 axis = glm::cross(a, b);
  // 1 + cos and the cross product are both 2 * cos(half angle) times the wanted parts, so
  // normalizing yields the half-angle quaternion without trigonometry. Near 180 degrees all four
  // shrink to 0, hence the branch above.
  return glm::normalize(Quaternion(1.0f + cosine, axis.x, axis.y, axis.z));
}

float MathUtils::Angle(const Quaternion& a, const Quaternion& b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped. It is the cosine of
  // half the angle, hence the factor 2 below.
  const float cosine = std::min(std::fabs(glm::dot(a, b)), 1.0f);
  if (cosine > 1.0f - 0.000001f) return 0.0f;
  return std::acos(cosine) * 2.0f * Rad2Deg;
}

Quaternion MathUtils::RotateTowards(const Quaternion& from, const Quaternion& to,
                                    float maxDegrees) {
  const float angle = Angle(from, to);
  // Avoids dividing by zero. As Angle returns 0 below roughly 0.16 degrees, the rotation snaps to
  // `to` from there. Otherwise 30 of 90 degrees gives t = 1/3.
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Quaternion MathUtils::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion MathUtils::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  if (t == 0.0f) return a;
  // With a negative dot product, glm::slerp takes the short way towards -b; returning b here would
  // flip the sign at the very end.
  if (t == 1.0f && glm::dot(a, b) >= 0.0f) return b;
  return glm::normalize(glm::slerp(a, b, t));
}

Quaternion MathUtils::Inverse(const Quaternion& q) { return glm::inverse(q); }

bool MathUtils::Approximately(const Quaternion& a, const Quaternion& b) {
  // Uses the same limit as Angle, and likewise treats q and -q as equal; both expect unit
  // quaternions.
  return std::fabs(glm::dot(a, b)) > 1.0f - 0.000001f;
}

}  // namespace engine
