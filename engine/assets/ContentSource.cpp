/*
 * Turns an authored path into one canonical key with forward slashes, or refuses it with a reason,
 * and finds the extension within such a key. Both functions work on the text alone, so links and
 * absent files are left to the content source. ContentExtension looks only for '/', so it expects
 * a path that NormalizeContentPath has already returned.
 */
#include "engine/assets/ContentSource.h"

#include <cctype>
#include <vector>

namespace engine {

std::optional<std::string> NormalizeContentPath(std::string_view path, std::string& reason) {
  if (path.empty()) {
    reason = "empty asset path";
    return std::nullopt;
  }
  if (path.find('\0') != std::string_view::npos) {
    reason = "asset path contains a NUL character";
    return std::nullopt;
  }
  const bool driveLetter =
      path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
  if (path.front() == '/' || path.front() == '\\' || path.front() == '~' || driveLetter) {
    reason = "asset path " + std::string(path) + " is absolute; paths are relative to content/";
    return std::nullopt;
  }
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    // A ".." takes back the part before it and is refused once none is left: "a/../b" gives "b",
    // while "a/../../b" stops at the second "..".
    if (part == "..") {
      if (parts.empty()) {
        reason = "asset path " + std::string(path) + " leaves the content folder";
        return std::nullopt;
      }
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  if (parts.empty()) {
    reason = "asset path " + std::string(path) + " names no file";
    return std::nullopt;
  }
  std::string normalized;
  for (std::string_view part : parts) {
    if (!normalized.empty()) normalized += '/';
    normalized += part;
  }
  return normalized;
}

std::string ContentExtension(std::string_view path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.rfind('.');
  // A dot before the last slash belongs to a folder name, so "v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  std::string extension(path.substr(dot));
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace engine
