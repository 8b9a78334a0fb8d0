#pragma once

#include <filesystem>
#include <string>

#include "engine/prefs/EncryptedPreferenceStore.h"
#include "engine/prefs/PreferenceFolder.h"
#include "engine/prefs/PreferenceStore.h"

namespace engine {
class AssetDatabase;
class SceneManager;
}  // namespace engine

namespace Kovrail {

// What a drive needs before its line's scene loads, shared by the window and the headless
// runner: which scene a line option names, the map data its game manager will read, and the
// player's preference stores.
class LineScene {
 public:
  // "1" is the scene "Line1" when the list has it, else build index 1 unless that is another
  // line's scene ("Line2"); a scene name is looked up; anything else is taken as a scene
  // path. Empty, with the reason naming the scene list, when there is no such line.
  static std::string PathOf(engine::SceneManager& scenes, const std::string& line,
                            std::string& error);
  // The map data the scene's game manager refers to, found in the scene file or the prefabs
  // it instantiates; empty when there is none.
  static std::string MapDataPathOf(engine::AssetDatabase& assets, const std::string& scenePath);

  // The stores of the player's data folder given to the economy, the settings and
  // localization while a drive runs; saved and taken back when it ends. The folder is held
  // for as long (see engine::PreferenceFolder for what its opening settles).
  struct Stores {
    explicit Stores(const std::filesystem::path& folder);
    ~Stores();
    Stores(const Stores&) = delete;
    Stores& operator=(const Stores&) = delete;
    engine::PreferenceFolder data;
    engine::PreferenceStore& plain;
    engine::EncryptedPreferenceStore& secure;
  };
};

}  // namespace Kovrail
