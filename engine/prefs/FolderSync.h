#pragma once

#include <filesystem>

namespace engine {

// Makes the latest renames, links and removals in `folder` survive a power cut (fsync of the
// folder itself); does nothing when it cannot be opened.
void SyncFolder(const std::filesystem::path& folder);

}  // namespace engine
