#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace testing_support {

// True if an error containing `fragment` was logged.
inline bool LoggedError(const engine::LogCapture& capture, std::string_view fragment) {
  for (const engine::LogMessage& message : capture.Messages())
    if (message.level == engine::LogLevel::Error &&
        message.text.find(fragment) != std::string::npos)
      return true;
  return false;
}

// A content folder of its own for one test, removed afterwards.
class TempContent {
 public:
  TempContent() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "kovrail-content-XXXXXX").string();
    m_base = mkdtemp(pattern.data());
    std::filesystem::create_directories(Root());
  }
  ~TempContent() {
    std::error_code ignored;
    std::filesystem::remove_all(m_base, ignored);
  }
  TempContent(const TempContent&) = delete;
  TempContent& operator=(const TempContent&) = delete;

  // The content root; its parent is private to the test too, for files "outside" it.
  std::filesystem::path Root() const { return m_base / "content"; }
  std::filesystem::path Outside() const { return m_base; }

  void Write(std::string_view path, std::string_view bytes) const {
    std::filesystem::path full = Root() / std::filesystem::path(path);
    std::filesystem::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }

 private:
  std::filesystem::path m_base;
};

}  // namespace testing_support
