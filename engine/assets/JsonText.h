#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <string_view>

namespace engine {

class ReadContext;

// Parses the text of an authored JSON file. Bad text is reported to the context as
// "invalid JSON at line L, column C: ..." at the document's root, and false comes back.
// Every JSON file the game reads goes through here, so that its limits hold everywhere.
class JsonText {
 public:
  // Deeper nesting than this is refused before parsing: copying and destroying documents
  // recurse, and no authored file needs more.
  static constexpr int kMaxDepth = 200;
  // Larger texts are refused unread: the biggest authored file is a few hundred kilobytes,
  // and a document in memory takes many times its text.
  static constexpr std::size_t kMaxBytes = 64u << 20;

  static bool Parse(std::string_view text, nlohmann::json& out, ReadContext& context);
};

}  // namespace engine
