#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string_view>

namespace engine {

class ReadContext;

// Parses the text of an authored JSON file. Bad text is reported to the context as
// "invalid JSON at line L, column C: ..." at the document's root, and false comes back.
class JsonText {
 public:
  // Deeper nesting than this is refused before parsing: copying and destroying documents
  // recurse, and no authored file needs more.
  static constexpr int kMaxDepth = 200;

  static bool Parse(std::string_view text, nlohmann::json& out, ReadContext& context);
};

}  // namespace engine
