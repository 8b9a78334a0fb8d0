#pragma once

#include <filesystem>

namespace engine {

// Where the game keeps the player's data: $XDG_DATA_HOME/kovrail when that is an absolute
// path, else ~/.local/share/kovrail. Empty when no home directory is known. A command-line
// option may override it by passing another directory to the stores.
std::filesystem::path DataDirectory();

}  // namespace engine
