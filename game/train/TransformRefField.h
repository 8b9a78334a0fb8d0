#pragma once

// Authored references to transforms. Data files name objects by id ({"ref": id}), and an
// object's Transform has no id of its own, so a transform field reads the id of its
// object (or of any component on it) and writes the id of its object. Heavy (FieldCodec):
// include it only from the source files that define a type's Reflect.

#include <string>
#include <vector>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace Kovrail::TransformRefField {

void Read(const nlohmann::json& in, engine::Ref<engine::Transform>& out,
          engine::ReadContext& context);
void Write(const engine::Ref<engine::Transform>& value, nlohmann::json& out,
           engine::WriteContext& context);

template <class T, class Owner>
void Add(engine::TypeBuilder<T>& type, std::string name,
         engine::Ref<engine::Transform> Owner::*member) {
  type.Info().AddField(engine::FieldInfo{
      std::move(name),
      [member](engine::Reflected& target, const nlohmann::json& in, engine::ReadContext& context) {
        Read(in, static_cast<T&>(target).*member, context);
      },
      [member](const engine::Reflected& source, nlohmann::json& out,
               engine::WriteContext& context) {
        Write(static_cast<const T&>(source).*member, out, context);
      }});
}

template <class T, class Owner>
void AddList(engine::TypeBuilder<T>& type, std::string name,
             std::vector<engine::Ref<engine::Transform>> Owner::*member) {
  type.Info().AddField(engine::FieldInfo{
      std::move(name),
      [member](engine::Reflected& target, const nlohmann::json& in, engine::ReadContext& context) {
        auto& list = static_cast<T&>(target).*member;
        if (!in.is_array())
          return context.Error("expected an array, found " + engine::JsonKindName(in));
        list.clear();
        list.resize(in.size());
        for (std::size_t i = 0; i < in.size(); ++i) {
          engine::ReadContext::Scope scope(context, i);
          Read(in[i], list[i], context);
        }
      },
      [member](const engine::Reflected& source, nlohmann::json& out,
               engine::WriteContext& context) {
        out = nlohmann::json::array();
        for (const auto& item : static_cast<const T&>(source).*member) {
          nlohmann::json element;
          Write(item, element, context);
          out.push_back(std::move(element));
        }
      }});
}

}  // namespace Kovrail::TransformRefField
