#pragma once

#include <map>
#include <string>

#include "engine/assets/ContentSource.h"

namespace engine {

// Content held in memory, by path: tools that generate data and the fuzz targets.
// Fill it before handing it to an asset database; it is read-only from then on.
class MemoryContentSource final : public ContentSource {
 public:
  void Add(std::string path, std::string bytes) { m_files[std::move(path)] = std::move(bytes); }

  bool Read(const std::string& path, std::string& bytes, std::string& reason) const override;
  std::string Describe() const override { return "memory"; }

 private:
  std::map<std::string, std::string, std::less<>> m_files;
};

}  // namespace engine
