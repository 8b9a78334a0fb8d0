#pragma once

#include <filesystem>

#include "engine/assets/ContentSource.h"

namespace engine {

// The content folder on disk. A file reached through a symbolic link that points outside
// the folder is refused like a ".." path.
class DirectoryContentSource final : public ContentSource {
 public:
  explicit DirectoryContentSource(std::filesystem::path root);

  bool Read(const std::string& path, std::string& bytes, std::string& reason) const override;
  std::string Describe() const override { return m_root.string(); }
  const std::filesystem::path& Root() const { return m_root; }

 private:
  std::filesystem::path m_root;
};

}  // namespace engine
