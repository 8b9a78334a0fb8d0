/*
 * Flushes a folder's entries to disk, ignoring failures; an empty path means the current
 * directory.
 */
#include "engine/prefs/FolderSync.h"

#include <fcntl.h>
#include <unistd.h>

namespace engine {

void SyncFolder(const std::filesystem::path& folder) {
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace engine
