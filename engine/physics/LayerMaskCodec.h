#pragma once

// Reading and writing LayerMask fields: an integer bit mask, or a list of layer names
// (["Default", "Train"]). Include only from source files that define a type's Reflect.

#include "engine/assets/FieldCodec.h"
#include "engine/physics/LayerMask.h"

namespace engine {

template <>
struct FieldCodec<LayerMask> {
  static void Read(const nlohmann::json& in, LayerMask& out, ReadContext& context) {
    if (in.is_number_integer() || in.is_number_unsigned()) {
      long long value = in.get<long long>();
      if (value < -2147483648LL || value > 4294967295LL)
        return context.Error("layer mask " + std::to_string(value) + " out of range");
      out = LayerMask(static_cast<std::uint32_t>(value));  // -1 is every layer
      return;
    }
    if (!in.is_array())
      return context.Error("expected a layer mask (integer or list of layer names), found " +
                           JsonKindName(in));
    LayerMask mask;
    for (std::size_t i = 0; i < in.size(); ++i) {
      ReadContext::Scope scope(context, i);
      if (!in[i].is_string()) {
        context.Error("expected a layer name, found " + JsonKindName(in[i]));
        continue;
      }
      int layer = LayerMask::NameToLayer(in[i].get<std::string>());
      if (layer < 0) {
        context.Error("unknown layer \"" + in[i].get<std::string>() + "\"");
        continue;
      }
      mask |= LayerMask::FromLayer(layer);
    }
    out = mask;
  }
  static void Write(LayerMask value, nlohmann::json& out, WriteContext&) { out = value.Value(); }
};

}  // namespace engine
