#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/route/BaseRouteData.h"
#include "game/route/Point.h"

namespace Kovrail {

// The route asset of a line: one record per point, in ascending id order from 0. On disk
// (content/routes/*.json) it is
//   {"points": [{"type": "Kovrail.RoutePoint", "pointJson": "{\"Position\":...}"}, ...]}
// with each point's fields as a JSON text inside the "pointJson" string. The asset database's
// typed form of the same records, {"type": "Kovrail.JsonRoute", "fields": {"points": [...]}},
// loads both here and through AssetDatabase::Load<JsonRoute>.
class JsonRoute : public BaseRouteData {
  KOVRAIL_TYPE(JsonRoute)

  // Saved under the key "points".
  std::vector<::Point> _savedPoints;

  // One point per record that gives one, in record order. A record of an unknown kind is
  // logged and gives a plain point with the same position and links; a record whose kind is
  // not a point kind or whose pointJson is not a JSON object is reported and left out (the
  // other points keep their ids).
  RoutePointList GetPoints() const override;
  // One record per point, in the given order. Always true.
  bool Save(const RoutePointList& points) override;

  // Reads a route file (either form). Nothing (reported) when the file cannot be read, is not
  // JSON or has no "points" array; a record that is not an object with the strings "type" and
  // "pointJson" is reported and skipped, the others are kept.
  static std::unique_ptr<JsonRoute> LoadFile(const std::string& path);
  // The same for a file's text; `sourceName` becomes the asset's path, which names the
  // records' source in reports ("file: /points/3/pointJson: reason").
  static std::unique_ptr<JsonRoute> FromText(std::string_view text, std::string sourceName);

  // The file form, one record per line.
  std::string ToText() const;
  // False (reported) when the file cannot be written.
  bool WriteFile(const std::string& path) const;

 private:
  // The index in the file of each saved record, so that reports name the record as the
  // author sees it after malformed ones were skipped; empty when the records did not come
  // from a file.
  std::vector<std::size_t> m_fileIndices;
};

}  // namespace Kovrail
