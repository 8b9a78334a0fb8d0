/*
 * Copies stored content out by exact path; an unknown path fills reason and leaves bytes
 * untouched.
 */
#include "engine/assets/MemoryContentSource.h"

namespace engine {

bool MemoryContentSource::Read(const std::string& path, std::string& bytes,
                               std::string& reason) const {
  auto it = m_files.find(path);
  if (it == m_files.end()) {
    reason = "file not found";
    return false;
  }
  bytes = it->second;
  return true;
}

}  // namespace engine
