#pragma once

#include "engine/math/MathTypes.h"

namespace engine {

// Scalar, vector and rotation helpers in the engine's convention: left-handed, +Y up,
// +Z forward, +X right, angles in degrees. A positive rotation about +Y turns +Z toward +X,
// about +X turns +Y toward +Z (pitch down), about +Z turns +X toward +Y.
class MathUtils {
 public:
  static constexpr float Pi = 3.14159265358979323846f;
  static constexpr float Deg2Rad = Pi / 180.0f;
  static constexpr float Rad2Deg = 180.0f / Pi;
  // Below this length a direction counts as no direction at all.
  static constexpr float NormalizeEpsilon = 0.00001f;

  // Scalars
  static float Clamp(float value, float min, float max);
  static int Clamp(int value, int min, int max);
  static float Clamp01(float value);
  static float Lerp(float a, float b, float t);  // t clamped to [0, 1]
  static float LerpUnclamped(float a, float b, float t);
  // Where value lies between a and b, clamped to [0, 1]; 0 when a equals b.
  static float InverseLerp(float a, float b, float value);
  // Wraps t into [0, length).
  static float Repeat(float t, float length);
  // Bounces t between 0 and length.
  static float PingPong(float t, float length);
  // Shortest signed difference from current to target, in (-180, 180].
  static float DeltaAngle(float current, float target);
  static float LerpAngle(float a, float b, float t);
  // The target when |target - current| <= maxDelta, otherwise current moved by maxDelta
  // toward it.
  static float MoveTowards(float current, float target, float maxDelta);
  // As MoveTowards, but along the shortest way round the circle (degrees).
  static float MoveTowardsAngle(float current, float target, float maxDelta);
  static bool Approximately(float a, float b);

  // Vectors
  static Vector2 NormalizeSafe(const Vector2& v);
  static Vector3 NormalizeSafe(const Vector3& v);
  static Vector2 MoveTowards(const Vector2& current, const Vector2& target, float maxDistance);
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target, float maxDistance);
  static Vector3 Lerp(const Vector3& a, const Vector3& b, float t);  // t clamped
  static Vector4 Lerp(const Vector4& a, const Vector4& b, float t);  // t clamped
  // Unsigned angle between two directions in degrees; 0 when either is (almost) zero.
  static float Angle(const Vector3& from, const Vector3& to);
  // Distance below 0.00001.
  static bool Approximately(const Vector3& a, const Vector3& b);

  // Rotations
  static Quaternion Identity() { return Quaternion(1.0f, 0.0f, 0.0f, 0.0f); }
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  // q = AngleAxis(y, Y) * AngleAxis(x, X) * AngleAxis(z, Z): roll, then pitch, then yaw.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(const Vector3& degrees);
  // The inverse of Euler, each angle in [0, 360).
  static Vector3 EulerAngles(const Quaternion& q);
  // The rotation whose +Z is forward and whose +Y lies in the plane of forward and up.
  // A zero forward gives identity; a forward parallel to up turns +Z straight onto forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3(0, 1, 0));
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
  // Angle in degrees between two rotations (0 for the same rotation, whatever the sign).
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Turns from toward to by at most maxDegrees; never overshoots.
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
  // Spherical interpolation along the shorter arc; t clamped to [0, 1].
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  static Quaternion Inverse(const Quaternion& q);
  static Vector3 Rotate(const Quaternion& q, const Vector3& v) { return q * v; }
  static Vector3 Forward(const Quaternion& q) { return q * Vector3(0, 0, 1); }
  static Vector3 Right(const Quaternion& q) { return q * Vector3(1, 0, 0); }
  static Vector3 Up(const Quaternion& q) { return q * Vector3(0, 1, 0); }
  // Same rotation (q and -q count as equal).
  static bool Approximately(const Quaternion& a, const Quaternion& b);
};

}  // namespace engine
