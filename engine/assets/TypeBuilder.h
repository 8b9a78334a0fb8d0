#pragma once

// Heavy (nlohmann/json, through FieldCodec.h): include it only from source files that define a
// type's Reflect.

#include <string>
#include <type_traits>
#include <utility>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeInfo.h"

namespace engine {

// Declares fields next to the class, in its Reflect function.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

  template <class Owner, class V>
  TypeBuilder& Field(std::string name, V Owner::*member) {
    static_assert(std::is_base_of_v<Owner, T>);
    m_info.AddField(
        FieldInfo{std::move(name),
                  [member](Reflected& target, const nlohmann::json& in, ReadContext& context) {
                    FieldCodec<V>::Read(in, static_cast<T&>(target).*member, context);
                  },
                  [member](const Reflected& source, nlohmann::json& out, WriteContext& context) {
                    FieldCodec<V>::Write(static_cast<const T&>(source).*member, out, context);
                  }});
    return *this;
  }

  // A number the game can only run with inside [minimum, maximum] (a speed, a length): a
  // value outside is refused with the file, the place and the value, and the field keeps
  // its default.
  template <class Owner, class V>
  TypeBuilder& Field(std::string name, V Owner::*member, V minimum, V maximum) {
    static_assert(std::is_base_of_v<Owner, T> && std::is_arithmetic_v<V>);
    m_info.AddField(FieldInfo{
        std::move(name),
        [member, minimum, maximum](Reflected& target, const nlohmann::json& in,
                                   ReadContext& context) {
          V& field = static_cast<T&>(target).*member;
          V value = field;
          FieldCodec<V>::Read(in, value, context);
          if (value >= minimum && value <= maximum) {
            field = value;
            return;
          }
          context.Refuse(in.dump() + " is outside the sane range " + ToText(minimum) + ".." +
                         ToText(maximum) + "; the default " + ToText(field) + " is kept");
        },
        [member](const Reflected& source, nlohmann::json& out, WriteContext& context) {
          FieldCodec<V>::Write(static_cast<const T&>(source).*member, out, context);
        }});
    return *this;
  }

  TypeInfo& Info() { return m_info; }

 private:
  template <class V>
  static std::string ToText(V value) {
    return nlohmann::json(value).dump();
  }

  TypeInfo& m_info;
};

}  // namespace engine
