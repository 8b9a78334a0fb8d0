/*
 * Converts announcement items of differing types to and from JSON through the type registry.
 * Reading finds the type by name, checks that it is an announcement item, creates the object and
 * then fills its fields. Writing stores the name and fields in the same shape, with null for an
 * empty entry.
 */
#include "game/rules/AnnouncerItemCodec.h"

#include <string>

#include "engine/assets/TypeRegistry.h"

namespace engine {

void FieldCodec<std::shared_ptr<Kovrail::BaseAnnouncerItem>>::Read(
    const nlohmann::json& in, std::shared_ptr<Kovrail::BaseAnnouncerItem>& out,
    ReadContext& context) {
  // Cleared first, so a null or rejected entry does not keep an earlier item.
  out.reset();
  if (in.is_null()) return;
  if (!in.is_object() || !in.contains("type") || !in["type"].is_string())
    return context.Error("expected an announcement item {\"type\", \"fields\"}, found " +
                         JsonKindName(in));
  const std::string name = in["type"].get<std::string>();
  const TypeInfo* type = TypeRegistry::Instance().Find(name);
  {
    ReadContext::Scope scope(context, "type");
    if (!type) return context.Error("unknown announcement item type " + name);
    if (!type->IsA(Kovrail::BaseAnnouncerItem::StaticType()))
      return context.Error(name + " is not an announcement item");
  }
  std::unique_ptr<Reflected> created = type->Create();
  auto* item = dynamic_cast<Kovrail::BaseAnnouncerItem*>(created.get());
  if (!item) return context.Error(name + " cannot be created");
  // Released only after the cast succeeded; until then `created` still frees the object on the
  // error return.
  static_cast<void>(created.release());  // now owned through `item`
  // Stored before the fields are read, so an entry without "fields" gives an item with its
  // defaults.
  out.reset(item);
  if (auto fields = in.find("fields"); fields != in.end()) {
    ReadContext::Scope scope(context, "fields");
    if (!fields->is_object())
      return context.Error("expected an object of fields, found " + JsonKindName(*fields));
    type->ReadFields(*out, *fields, context);
  }
}

void FieldCodec<std::shared_ptr<Kovrail::BaseAnnouncerItem>>::Write(
    const std::shared_ptr<Kovrail::BaseAnnouncerItem>& value, nlohmann::json& out,
    WriteContext& context) {
  const TypeInfo* type = value ? value->GetTypeInfo() : nullptr;
  if (!type) {
    out = nullptr;
    return;
  }
  out = nlohmann::json{{"type", type->Name()}, {"fields", nlohmann::json::object()}};
  type->WriteFields(*value, out["fields"], context);
}

}  // namespace engine
