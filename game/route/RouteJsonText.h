#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>
#include <vector>

class Point;

namespace Kovrail {

// A quick reader for the JSON texts of route files: the file itself and the tens of
// thousands of small pointJson objects in it, which the general reader (engine::JsonText)
// parses several times slower. It takes only plain, valid JSON (ASCII strings with the
// simple escapes, numbers that fit) and gives up on anything else, leaving the text to
// engine::JsonText, which reads every valid text and reports the faults of the others. What
// it reads comes out exactly as the general reader would give it.
class RouteJsonText {
 public:
  // False, with `out` unspecified, when the text is not in the subset it takes.
  static bool TryParse(std::string_view text, nlohmann::json& out);
  // The records of a route file in its plain form, {"points": [{"type": "...", "pointJson":
  // "..."}, ...]}, when the whole file is exactly that; false otherwise (also for the typed
  // asset form), with `out` unspecified. Skips building a document of the whole file.
  static bool TryParseRecords(std::string_view text, std::vector<::Point>& out);
};

}  // namespace Kovrail
