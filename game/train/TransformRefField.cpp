/*
 * Stores a transform reference in JSON as the id of the object that carries it. Reading hands the
 * id to the context with a callback that fills the reference; writing asks the context for the id
 * of the transform's object.
 */
#include "game/train/TransformRefField.h"

#include "engine/core/GameObject.h"

namespace Kovrail::TransformRefField {

void Read(const nlohmann::json& in, engine::Ref<engine::Transform>& out,
          engine::ReadContext& context) {
  if (in.is_null()) {
    out.Reset();
    return;
  }
  if (!in.is_object() || !in.contains("ref") || !in["ref"].is_number_integer())
    return context.Error("expected a reference {\"ref\": id} or null, found " +
                         engine::JsonKindName(in));
  out.Reset();
  engine::Ref<engine::Transform>* target = &out;
  // Taken now, so that the message names this field whenever the callback runs.
  std::string place = context.Pointer();
  // The callback keeps the address of `out`, so the reference must stay where it is until then. A
  // null object leaves it empty without an error.
  context.RequestObject(in["ref"].get<std::int64_t>(),
                        [target, &context, place](engine::Object* object) {
                          if (auto* gameObject = dynamic_cast<engine::GameObject*>(object))
                            target->Reset(&gameObject->GetTransform());
                          else if (auto* component = dynamic_cast<engine::Component*>(object))
                            target->Reset(&component->GetTransform());
                          else if (object)
                            context.Error("reference at " + place + " is not a scene object");
                        });
}

void Write(const engine::Ref<engine::Transform>& value, nlohmann::json& out,
           engine::WriteContext& context) {
  engine::Transform* target = value.Get();
  const std::int64_t id =
      target && context.objectId ? context.objectId(&target->GetGameObject()) : 0;
  // An empty reference and a context without `objectId` both end here as null, which Read takes
  // back as an empty reference.
  if (id == 0)
    out = nullptr;
  else
    out = nlohmann::json{{"ref", id}};
}

}  // namespace Kovrail::TransformRefField
