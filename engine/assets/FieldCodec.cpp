/*
 * Holds the JSON conversion that needs no template parameter: two helpers that word messages, and
 * the codecs for rotations and curves. Both codecs read their numbers through ReadFloats, which
 * reports bad input to the context, and then tidy the result: a rotation given as four numbers is
 * scaled to unit length, and a curve gets its keys sorted before it replaces the old one.
 */
#include "engine/assets/FieldCodec.h"

#include "engine/math/MathUtils.h"

namespace engine {

// The article belongs to the name, so 2.5 in an integer field gives "expected an integer, found a
// number".
std::string JsonKindName(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::null:
      return "null";
    case nlohmann::json::value_t::boolean:
      return "a boolean";
    case nlohmann::json::value_t::string:
      return "a string";
    case nlohmann::json::value_t::array:
      return "an array";
    case nlohmann::json::value_t::object:
      return "an object";
    case nlohmann::json::value_t::number_float:
      return "a number";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
      return "an integer";
    default:
      return "an unsupported value";
  }
}

std::string FiniteNumberReason(const nlohmann::json& value) {
  return "number " + value.dump() + " is too large for this field";
}

void FieldCodec<glm::quat>::Read(const nlohmann::json& in, glm::quat& out, ReadContext& context) {
  if (in.is_array() && in.size() == 3) {
    float euler[3] = {0, 0, 0};
    ReadFloats<3>(in, euler, context);
    out = MathUtils::Euler(euler[0], euler[1], euler[2]);
    return;
  }
  float xyzw[4] = {out.x, out.y, out.z, out.w};
  ReadFloats<4>(in, xyzw, context);
  // The glm constructor takes w first, while the file keeps it last.
  glm::quat q(xyzw[3], xyzw[0], xyzw[1], xyzw[2]);
  float length = glm::length(q);
  // [0, 0, 0, 2] has length 2 and becomes [0, 0, 0, 1]. A zero quaternion cannot be scaled, so it
  // becomes the identity.
  out = length > 0.0f ? q / length : glm::quat(1, 0, 0, 0);
}

void FieldCodec<glm::quat>::Write(const glm::quat& value, nlohmann::json& out, WriteContext&) {
  out = nlohmann::json::array({value.x, value.y, value.z, value.w});
}

// A curve is a list of keys [time, value, inTangent, outTangent] (tangents optional).
void FieldCodec<FloatCurve>::Read(const nlohmann::json& in, FloatCurve& out, ReadContext& context) {
  const nlohmann::json* keys = &in;
  if (in.is_object() && in.contains("keys")) keys = &in["keys"];
  if (!keys->is_array())
    return context.Error("expected a list of curve keys, found " + JsonKindName(in));
  FloatCurve curve;
  for (std::size_t i = 0; i < keys->size(); ++i) {
    ReadContext::Scope scope(context, i);
    float values[4] = {0, 0, 0, 0};
    // Two numbers are enough: [1.5, 3] gives time 1.5, value 3 and both tangents 0.
    ReadFloats<4>((*keys)[i], values, context, 2);
    curve.keys.push_back({values[0], values[1], values[2], values[3]});
  }
  curve.SortKeys();
  out = std::move(curve);
}

void FieldCodec<FloatCurve>::Write(const FloatCurve& value, nlohmann::json& out, WriteContext&) {
  out = nlohmann::json::array();
  for (const Keyframe& key : value.keys)
    out.push_back({key.time, key.value, key.inTangent, key.outTangent});
}

}  // namespace engine
