/*
 * Turns a live route point into a record of kind name plus JSON text, and turns such a record back
 * into a point. Writing walks the type information of the point's run-time kind and appends field
 * after field to one string. Reading goes the other way: it settles the kind first, then parses
 * the text, and creates an object only when both have succeeded, so a rejected record yields null.
 */
#include "game/route/Point.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/Log.h"
#include "game/route/RouteJsonText.h"

KOVRAIL_REGISTER_TYPE(::Point, "Point", void)

void Point::Reflect(engine::TypeBuilder<Point>& builder) {
  builder.Field("type", &Point::type);
  builder.Field("pointJson", &Point::pointJson);
}

namespace {

// Base kind first, so that inherited fields lead.
void AppendFields(const engine::TypeInfo& info, const Kovrail::RoutePoint& point,
                  engine::WriteContext& context, std::string& out) {
  if (info.Base()) AppendFields(*info.Base(), point, context, out);
  for (const engine::FieldInfo& field : info.OwnFields()) {
    nlohmann::json value;
    field.write(point, value, context);
    // Length 1 means only the opening brace is there, so the first field gets no comma. The string
    // is shared by the whole recursion, so a derived kind's first field still gets one after
    // inherited fields.
    if (out.size() > 1) out += ',';
    out += nlohmann::json(field.name).dump();
    out += ':';
    // Compact output; invalid UTF-8 in a string is replaced instead of making dump throw.
    out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
}

}  // namespace

Point Point::Parse(const Kovrail::RoutePoint& point) {
  const engine::TypeInfo& info = *point.GetTypeInfo();
  engine::WriteContext context;
  std::string json = "{";
  AppendFields(info, point, context, json);
  json += '}';
  return Point(info.Name(), std::move(json));
}

std::unique_ptr<Kovrail::RoutePoint> Point::GetPoint(const engine::TypeRegistry& registry,
                                                     engine::ReadContext& context) const {
  const engine::TypeInfo& pointKind = Kovrail::RoutePoint::StaticType();
  const engine::TypeInfo* kind = registry.FindIgnoreCase(type);
  if (!kind) {
    engine::Log::Error("Can't find point of type " + type + "! Casting to default...");
    // The fallback kind still has to pass the creation check below.
    kind = &pointKind;
  }
  if (!kind->IsA(pointKind) || !kind->CanCreate()) {
    context.Error("\"" + type + "\" is not a kind of route point; the record is skipped");
    return nullptr;
  }

  engine::ReadContext::Scope scope(context, "pointJson");
  nlohmann::json fields;
  // The general parser runs only when the first one declines the text.
  if (!Kovrail::RouteJsonText::TryParse(pointJson, fields) &&
      !engine::JsonText::Parse(pointJson, fields, context))
    return nullptr;
  if (!fields.is_object()) {
    context.Error("expected a JSON object, found " + engine::JsonKindName(fields) +
                  "; the record is skipped");
    return nullptr;
  }

  std::unique_ptr<engine::Reflected> created = kind->Create();
  // Cast before releasing: if it fails, `created` still owns the object and frees it on return.
  auto* typed = dynamic_cast<Kovrail::RoutePoint*>(created.get());
  if (!typed) {
    context.Error(kind->Name() + " is registered as a route point but is not one");
    return nullptr;
  }
  static_cast<void>(created.release());  // now owned through `typed`
  std::unique_ptr<Kovrail::RoutePoint> point(typed);
  kind->ReadFields(*point, fields, context);
  return point;
}

std::unique_ptr<Kovrail::RoutePoint> Point::GetPoint(const engine::TypeRegistry& registry) const {
  engine::ReadContext context("route point");
  return GetPoint(registry, context);
}
