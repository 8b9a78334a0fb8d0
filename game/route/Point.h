#pragma once

#include <memory>
#include <string>

#include "engine/assets/TypeRegistry.h"
#include "game/route/RoutePoint.h"

namespace engine {
class ReadContext;
}

// One saved record of a route asset: a point kind's full name and the point's fields as a
// compact JSON object, e.g.
//   type      "Kovrail.StationStart"
//   pointJson {"Position":{"x":10.5,"y":-2.0,"z":340.25},"Id":17,"NextPoint":18,
//              "PrevPoint":16,"OccipiedId":0,"StationId":3,"StationLine":1}
class Point : public engine::Reflected {
  KOVRAIL_TYPE(Point)

  std::string type;
  std::string pointJson;

  Point() = default;
  Point(std::string typeName, std::string json)
      : type(std::move(typeName)), pointJson(std::move(json)) {}

  // The record of a point: its run-time kind and its fields, inherited ones first, in
  // declaration order.
  static Point Parse(const Kovrail::RoutePoint& point);

  // The point the record describes, or nothing when `type` names a registered class that is
  // not a point kind or `pointJson` is not a JSON object. A kind the registry does not know
  // (letter case is ignored) is logged and read as a plain RoutePoint. Problems with the JSON
  // go to `context` (file and place in the file).
  std::unique_ptr<Kovrail::RoutePoint> GetPoint(const engine::TypeRegistry& registry,
                                                engine::ReadContext& context) const;
  // As above, reporting problems under the name "route point".
  std::unique_ptr<Kovrail::RoutePoint> GetPoint(const engine::TypeRegistry& registry) const;
};
