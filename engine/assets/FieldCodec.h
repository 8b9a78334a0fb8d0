/*
 * Converts field values to and from JSON through one template, FieldCodec, whose specialization is
 * picked at compile time from the field's C++ type. Read takes the JSON, the field to fill and a
 * context that collects problems; Write does the reverse. Vectors call the codec of their element
 * type, enumerations that of their integer type, and nested records pass on to their TypeInfo.
 * References need help from outside: object ids and asset files are resolved through hooks on the
 * read and write contexts.
 */
#pragma once

// How each kind of field value is read from and written to JSON. Heavy (nlohmann/json):
// include it only from source files that read or write fields (through TypeBuilder.h, in
// those that define a type's Reflect).

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/math/FloatCurve.h"

namespace engine {

// Left undefined on purpose of the lookup: a field type with no specialization fails to compile.
// Enable is the slot where enable_if admits whole families of types, such as all the integers.
template <class T, class Enable = void>
struct FieldCodec;

std::string JsonKindName(const nlohmann::json& value);
// "number 1e+300 is too large for this field" (a number that is infinite as a float).
std::string FiniteNumberReason(const nlohmann::json& value);

template <>
struct FieldCodec<bool> {
  // Integers are accepted too, with anything but 0 meaning true; 1.0 is a float in JSON terms and
  // is reported as an error.
  static void Read(const nlohmann::json& in, bool& out, ReadContext& context) {
    if (in.is_boolean())
      out = in.get<bool>();
    else if (in.is_number_integer())
      out = in.get<long long>() != 0;
    else
      context.Error("expected a boolean, found " + JsonKindName(in));
  }
  static void Write(bool value, nlohmann::json& out, WriteContext&) { out = value; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  // A wrong kind of JSON goes to Error, a right kind with an unusable value to Refuse. Either way
  // the field keeps what it had.
  static void Read(const nlohmann::json& in, T& out, ReadContext& context) {
    if (in.is_number_integer() || in.is_number_unsigned()) {
      // The library's is_number_integer is also true for unsigned numbers, so these are split off
      // first and compared as unsigned. Values above the long long range are thus judged
      // correctly, and 300 for an 8-bit unsigned field is refused because its maximum is 255.
      if (in.is_number_unsigned()) {
        auto value = in.get<unsigned long long>();
        if (value > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
          return context.Refuse("integer " + std::to_string(value) + " out of range");
        out = static_cast<T>(value);
        return;
      }
      auto value = in.get<long long>();
      // The lower bound is compared as signed, so -1 is refused for an unsigned field, whose
      // minimum is 0. The upper bound is compared as unsigned because the maximum of a 64-bit
      // unsigned T does not fit a long long; the value > 0 test keeps negative numbers from
      // turning into huge ones there.
      if (value < static_cast<long long>(std::numeric_limits<T>::min()) ||
          (value > 0 && static_cast<unsigned long long>(value) >
                            static_cast<unsigned long long>(std::numeric_limits<T>::max())))
        return context.Refuse("integer " + std::to_string(value) + " out of range");
      out = static_cast<T>(value);
    } else {
      context.Error("expected an integer, found " + JsonKindName(in));
    }
  }
  static void Write(T value, nlohmann::json& out, WriteContext&) { out = value; }
};

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static void Read(const nlohmann::json& in, T& out, ReadContext& context) {
    if (!in.is_number()) return context.Error("expected a number, found " + JsonKindName(in));
    // 1e300 is an infinite float: no authored value means that.
    const T value = in.get<T>();
    // The test looks at the number after conversion to T, so 1e300 is refused for a float but kept
    // for a double.
    if (!std::isfinite(value)) return context.Refuse(FiniteNumberReason(in));
    out = value;
  }
  static void Write(T value, nlohmann::json& out, WriteContext&) {
    if (std::isfinite(value))
      out = value;
    else
      out = nullptr;  // JSON has no infinities; reads back as "keep the default"
  }
};

// Enumerations are stored as their integer values.
template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_enum_v<T>>> {
  using Underlying = std::underlying_type_t<T>;
  static void Read(const nlohmann::json& in, T& out, ReadContext& context) {
    // Starts from the current value, so that after a failed read the cast below puts the same
    // enumerator back. Since only the number is stored, renumbering an enumeration changes what
    // existing files mean.
    Underlying value = static_cast<Underlying>(out);
    FieldCodec<Underlying>::Read(in, value, context);
    out = static_cast<T>(value);
  }
  static void Write(T value, nlohmann::json& out, WriteContext& context) {
    FieldCodec<Underlying>::Write(static_cast<Underlying>(value), out, context);
  }
};

template <>
struct FieldCodec<std::string> {
  // Null is a valid way to write an empty string here, not a request to keep the old text.
  static void Read(const nlohmann::json& in, std::string& out, ReadContext& context) {
    if (in.is_string())
      out = in.get<std::string>();
    else if (in.is_null())
      out.clear();
    else
      context.Error("expected a string, found " + JsonKindName(in));
  }
  static void Write(const std::string& value, nlohmann::json& out, WriteContext&) { out = value; }
};

// Fixed-size float vectors: [x, y], [x, y, z], [x, y, z, w] (colours are [r, g, b, a]).
template <int N>
void ReadFloats(const nlohmann::json& in, float* out, ReadContext& context, int minimum = N) {
  // A minimum below N lets trailing numbers be left out; the slots for them in out are not
  // touched, so the caller must fill them beforehand.
  if (!in.is_array() || static_cast<int>(in.size()) < minimum || static_cast<int>(in.size()) > N)
    return context.Error("expected an array of " + std::to_string(N) + " numbers, found " +
                         JsonKindName(in));
  // All elements are checked before the first is stored, so a bad last number cannot leave out
  // half overwritten.
  for (int i = 0; i < static_cast<int>(in.size()); ++i) {
    if (!in[i].is_number()) return context.Error("expected numbers in the array");
    if (!std::isfinite(in[i].get<float>())) return context.Refuse(FiniteNumberReason(in[i]));
  }
  for (int i = 0; i < static_cast<int>(in.size()); ++i) out[i] = in[i].get<float>();
}

template <glm::length_t N>
struct FieldCodec<glm::vec<N, float, glm::defaultp>> {
  using Vector = glm::vec<N, float, glm::defaultp>;
  static void Read(const nlohmann::json& in, Vector& out, ReadContext& context) {
    float values[N];
    // Copies the current components in first, because ReadFloats may leave some unset: [1, 0, 0]
    // read into a four-component field with w at 1 gives (1, 0, 0, 1), and a failed read writes
    // the old vector back.
    for (int i = 0; i < N; ++i) values[i] = out[i];
    // Colours may leave out alpha.
    constexpr int minimum = N == 4 ? 3 : N;  // NOLINT(bugprone-branch-clone): alike where N is 3
    ReadFloats<N>(in, values, context, minimum);
    for (int i = 0; i < N; ++i) out[i] = values[i];
  }
  static void Write(const Vector& value, nlohmann::json& out, WriteContext&) {
    out = nlohmann::json::array();
    for (int i = 0; i < N; ++i) out.push_back(value[i]);
  }
};

// Rotations: [x, y, z, w] as a quaternion, or [x, y, z] as Euler angles in degrees.
template <>
struct FieldCodec<glm::quat> {
  static void Read(const nlohmann::json& in, glm::quat& out, ReadContext& context);
  static void Write(const glm::quat& value, nlohmann::json& out, WriteContext&);
};

template <>
struct FieldCodec<FloatCurve> {
  static void Read(const nlohmann::json& in, FloatCurve& out, ReadContext& context);
  static void Write(const FloatCurve& value, nlohmann::json& out, WriteContext&);
};

template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const nlohmann::json& in, std::vector<T>& out, ReadContext& context) {
    if (!in.is_array()) return context.Error("expected an array, found " + JsonKindName(in));
    // Clearing before resizing drops the old elements, so each new one starts from its default
    // instead of a leftover value. An element that fails to read still keeps its slot, and indices
    // stay in step with the file.
    out.clear();
    // The full size is set before any element is read, because the codec for Ref keeps the address
    // of its element in a callback; growing the vector inside the loop could move the elements and
    // leave that address dangling.
    out.resize(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
      ReadContext::Scope scope(context, i);
      FieldCodec<T>::Read(in[i], out[i], context);
    }
  }
  static void Write(const std::vector<T>& value, nlohmann::json& out, WriteContext& context) {
    out = nlohmann::json::array();
    for (const T& item : value) {
      nlohmann::json element;
      FieldCodec<T>::Write(item, element, context);
      out.push_back(std::move(element));
    }
  }
};

// References to objects of the same file: {"ref": id} or null.
template <class T>
struct FieldCodec<Ref<T>> {
  // The file holds only an id, so the target is asked for through RequestObject and set in the
  // callback. That callback stores the address of out and a reference to context: both must stay
  // alive and in place until it has run.
  static void Read(const nlohmann::json& in, Ref<T>& out, ReadContext& context) {
    if (in.is_null()) {
      out.Reset();
      return;
    }
    if (!in.is_object() || !in.contains("ref") || !in["ref"].is_number_integer())
      return context.Error("expected a reference {\"ref\": id} or null, found " + JsonKindName(in));
    out.Reset();
    Ref<T>* target = &out;
    // The place is copied now, so the callback's message names this field even if the context has
    // moved on by then.
    std::string place = context.Pointer();
    context.RequestObject(in["ref"].get<std::int64_t>(), [target, &context, place](Object* object) {
      T* typed = dynamic_cast<T*>(object);
      // An object's id also names its components: {"ref": objectId} for a Ref<Transform>.
      if constexpr (std::is_base_of_v<Component, T>) {
        // The direct cast goes first, and only a game object that is not itself a T is searched
        // for a component.
        if (!typed)
          if (auto* gameObject = dynamic_cast<GameObject*>(object))
            typed = gameObject->GetComponent<T>();
      }
      // A null object is not reported here; it passes on to Reset and leaves the reference empty.
      if (object && !typed) {
        context.Error("reference at " + place + " points to an object of another type");
        return;
      }
      target->Reset(typed);
    });
  }
  static void Write(const Ref<T>& value, nlohmann::json& out, WriteContext& context) {
    T* target = value.Get();
    std::int64_t id = 0;
    if (target && context.objectId) {
      const Object* object = nullptr;
      // A T that does not derive from Object, such as an interface, needs a run-time cast to reach
      // the Object that the id belongs to.
      if constexpr (std::is_base_of_v<Object, T>)
        object = target;
      else
        object = dynamic_cast<const Object*>(target);
      id = context.objectId(object);
    }
    // Id 0 stands for no target: an empty reference, a context without an objectId hook, or an
    // object for which the hook returned 0.
    if (id == 0)
      out = nullptr;
    else
      out = nlohmann::json{{"ref", id}};
  }
};

// References to asset files by path: "path/under/content.json" or null.
template <class T>
struct FieldCodec<AssetRef<T>> {
  // Null and the empty string both clear the reference. With any failure after that the field
  // keeps its previous asset and path.
  static void Read(const nlohmann::json& in, AssetRef<T>& out, ReadContext& context) {
    if (in.is_null() || (in.is_string() && in.get<std::string>().empty())) {
      out = {};
      return;
    }
    if (!in.is_string()) return context.Error("expected an asset path, found " + JsonKindName(in));
    std::string path = in.get<std::string>();
    if (!context.assetLoader) return context.Error("no asset database to load " + path);
    // The expected type goes along so that the loader can use it, yet the result comes back as the
    // base type and is still cast and checked here.
    std::shared_ptr<Reflected> asset = context.assetLoader(path, &T::StaticType(), context);
    if (!asset) return;  // the loader reported why
    auto typed = std::dynamic_pointer_cast<T>(asset);
    if (!typed) return context.Error("asset " + path + " is not a " + T::StaticType().Name());
    // Keeps the path as authored beside the asset, so Write can give it back.
    out = AssetRef<T>(std::move(typed), std::move(path));
  }
  static void Write(const AssetRef<T>& value, nlohmann::json& out, WriteContext& context) {
    // The assetPath hook, when set, decides the path to write; otherwise the path stored in the
    // reference is used.
    std::string text =
        context.assetPath
            ? context.assetPath(std::static_pointer_cast<Reflected>(value.Shared()), value.Path())
            : value.Path();
    if (text.empty())
      out = nullptr;
    else
      out = std::move(text);
  }
};

// Types derived from Object are excluded, so they are not stored inline as nested records even
// though they may have a StaticType.
template <class T>
concept ReflectedRecord = requires {
  T::StaticType();
}
&&!std::is_base_of_v<Object, T>;

// Plain records with their own registered fields, stored as nested objects.
template <ReflectedRecord T>
struct FieldCodec<T> {
  static void Read(const nlohmann::json& in, T& out, ReadContext& context) {
    if (!in.is_object()) return context.Error("expected an object, found " + JsonKindName(in));
    T::StaticType().ReadFields(out, in, context);
  }
  static void Write(const T& value, nlohmann::json& out, WriteContext& context) {
    out = nlohmann::json::object();
    T::StaticType().WriteFields(value, out, context);
  }
};

}  // namespace engine
