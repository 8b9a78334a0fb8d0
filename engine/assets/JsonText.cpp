#include "engine/assets/JsonText.h"

#include <nlohmann/json.hpp>

#include <string>

#include "engine/assets/ReadContext.h"

namespace engine {

namespace {

// Line and column (from 1) of a byte offset, for messages about the raw text.
std::string LineAndColumn(std::string_view text, std::size_t offset) {
  std::size_t line = 1;
  std::size_t column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset where brackets nest deeper than the limit, outside strings; npos if never.
std::size_t FindTooDeep(std::string_view text, int limit) {
  int depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return i;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return std::string_view::npos;
}

}  // namespace

bool JsonText::Parse(std::string_view text, nlohmann::json& out, ReadContext& context) {
  if (text.size() > kMaxBytes) {
    context.Error("invalid JSON: " + std::to_string(text.size()) + " bytes, more than the " +
                  std::to_string(kMaxBytes >> 20) + " MiB a data file may hold");
    return false;
  }
  if (std::size_t deep = FindTooDeep(text, kMaxDepth); deep != std::string_view::npos) {
    context.Error("invalid JSON at " + LineAndColumn(text, deep) + ": nested deeper than " +
                  std::to_string(kMaxDepth) + " levels");
    return false;
  }
  try {
    out = nlohmann::json::parse(text.begin(), text.end());
    return true;
  } catch (const nlohmann::json::parse_error& error) {
    // what() is "[json.exception.parse_error.101] parse error at line 1, column 2: ...".
    std::string detail = error.what();
    if (auto colon = detail.find(": "); colon != std::string::npos)
      detail = detail.substr(colon + 2);
    context.Error("invalid JSON at " + LineAndColumn(text, error.byte > 0 ? error.byte - 1 : 0) +
                  ": " + detail);
    return false;
  } catch (const nlohmann::json::out_of_range& error) {
    // "[json.exception.out_of_range.406] number overflow parsing '1e999'": no offset is
    // given, so the place is where that number is first written.
    std::string detail = error.what();
    if (auto bracket = detail.find("] "); bracket != std::string::npos)
      detail = detail.substr(bracket + 2);
    std::string place;
    auto open = detail.find('\'');
    auto close = detail.rfind('\'');
    if (open != std::string::npos && close > open + 1)
      if (auto at = text.find(std::string_view(detail).substr(open + 1, close - open - 1));
          at != std::string_view::npos)
        place = " at " + LineAndColumn(text, at);
    context.Error("invalid JSON" + place + ": " + detail);
    return false;
  } catch (const nlohmann::json::exception& error) {
    context.Error(std::string("invalid JSON: ") + error.what());
    return false;
  }
}

}  // namespace engine
