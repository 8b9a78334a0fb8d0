#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Where authored files come from: a folder on disk for the game, memory for tools and
// fuzzing. Paths given to Read are already checked by NormalizeContentPath. Reads are
// const and may run on worker threads (scenes are parsed off the frame).
class ContentSource {
 public:
  virtual ~ContentSource() = default;

  // The file's bytes, or false with a short reason ("file not found").
  virtual bool Read(const std::string& path, std::string& bytes, std::string& reason) const = 0;
  // For messages: the folder (or "memory").
  virtual std::string Describe() const = 0;
};

// Checks an authored path and gives its canonical spelling ("scenes/./Menu.json" becomes
// "scenes/Menu.json"), or nothing with the reason. Authored data must never make the game
// read outside its content: absolute paths and any ".." that climbs above the root are
// refused. Backslashes count as separators, since content is also authored on Windows.
std::optional<std::string> NormalizeContentPath(std::string_view path, std::string& reason);

// The lower-case extension with its dot (".png"), or empty.
std::string ContentExtension(std::string_view path);

}  // namespace engine
