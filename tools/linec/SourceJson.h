#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace linec {

// A JSON document read with the line each value starts on, so that a fault in a hand-written
// description can be reported at the line its author sees.
// NOLINTNEXTLINE(bugprone-exception-escape): the implicit move of its nlohmann::json member
class SourceJson {
 public:
  // Limits of a hand-written description: every nesting level and byte costs memory for
  // the line table, and no line needs more.
  static constexpr int kMaxDepth = 32;
  static constexpr std::size_t kMaxBytes = 1u << 20;

  // False with `error` set ("line N: reason") when the text is not JSON or exceeds a limit.
  bool Parse(std::string_view text, std::string& error);

  const nlohmann::json& Root() const { return m_root; }
  // The line (from 1) of the value at `pointer` ("/stations/3/at"); for a missing member,
  // the line of the nearest enclosing value that exists.
  int LineOf(const nlohmann::json::json_pointer& pointer) const;

 private:
  friend class SourceJsonBuilder;
  nlohmann::json m_root;
  std::map<std::string, int> m_lines;
};

}  // namespace linec
