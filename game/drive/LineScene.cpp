/*
 * Settles what a drive needs before its scene loads. PathOf resolves a line option against the
 * scene list, and MapDataPathOf searches scene and prefab JSON without instantiating any of it.
 * Stores lends the preference stores to static game systems, which hold bare pointers to them, so
 * it must live as long as the drive.
 */
#include "game/drive/LineScene.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonText.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/SceneManager.h"
#include "game/frontend/AdsManager.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/frontend/Settings.h"
#include "game/rules/EconomyManager.h"

namespace Kovrail {

namespace {

using Json = nlohmann::json;

// The map data a scene's game manager refers to, found in the scene file or the prefabs it
// instantiates; empty when there is none to find.
std::string FindMapDataPath(engine::AssetDatabase& assets, const std::string& path, int depth) {
  std::string bytes;
  std::string reason;
  // The scene is depth 0, so prefabs are followed four levels down. The limit also ends the search
  // when prefabs refer to each other in a circle.
  if (depth > 4 || !assets.ReadFile(path, bytes, reason)) return {};
  // The scene's own load reports a file that cannot be read; here it only has no map data.
  engine::ReadContext context(path);
  context.SetLogging(false);
  Json document;
  if (!engine::JsonText::Parse(bytes, document, context)) return {};
  std::string found;
  std::vector<std::string> prefabs;
  // A lambda cannot name itself, so it is passed in as self to recurse. The first match in
  // document order stops the rest.
  const auto visit = [&](const auto& self, const Json& node) -> void {
    if (!found.empty()) return;
    if (node.is_object()) {
      const auto type = node.find("type");
      const auto fields = node.find("fields");
      if (type != node.end() && *type == "GameManager" && fields != node.end() &&
          fields->is_object() && fields->contains("mapData") && (*fields)["mapData"].is_string()) {
        found = (*fields)["mapData"].get<std::string>();
        return;
      }
      // Prefabs are only collected here and opened after the whole document, so a game manager in
      // the file itself wins over one in a prefab.
      const auto prefab = node.find("prefab");
      if (prefab != node.end() && prefab->is_string())
        prefabs.push_back(prefab->get<std::string>());
      for (const auto& item : node) self(self, item);
    } else if (node.is_array()) {
      for (const auto& item : node) self(self, item);
    }
  };
  visit(visit, document);
  for (std::size_t i = 0; i < prefabs.size() && found.empty(); ++i)
    found = FindMapDataPath(assets, prefabs[i], depth + 1);
  return found;
}

// "scenes/Line1.json" is the scene "Line1".
std::string SceneNameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  // A leading dot is not taken for an extension: ".json" stays whole instead of becoming empty.
  if (const std::size_t dot = name.rfind('.'); dot != std::string::npos && dot > 0)
    name.resize(dot);
  return name;
}

}  // namespace

std::string LineScene::PathOf(engine::SceneManager& scenes, const std::string& line,
                              std::string& error) {
  char* end = nullptr;
  const long long index = std::strtoll(line.c_str(), &end, 10);
  // The upper limit makes the cast to int lossless and also rejects the clamped value strtoll
  // gives on overflow. Text such as "1a" goes on to the name lookup.
  if (!line.empty() && *end == '\0' && index >= 0 && index <= 100000) {
    // A line id names the scene "Line<id>"; without such a scene it is a build index, unless
    // the scene there is another line.
    const std::string name = "Line" + line;
    if (const int named = scenes.BuildIndexOf(name); named >= 0)
      return scenes.ScenePathByBuildIndex(named);
    std::string path = scenes.ScenePathByBuildIndex(static_cast<int>(index));
    const std::string found = SceneNameOf(path);
    // If "3" has no Line3 and build index 3 holds Line4, the request is refused instead of driving
    // the wrong line. The length test is needed because all_of is true for an empty range, which
    // would make plain "Line" count as a numbered line.
    if (found.size() > 4 && found.compare(0, 4, "Line") == 0 &&
        std::all_of(found.begin() + 4, found.end(),
                    [](unsigned char c) { return std::isdigit(c); })) {
      error = fmt::format("no scene {} in the scene list {} (no scene {}; build index {} is {})",
                          line, engine::SceneManager::kSceneListPath, name, index, found);
      return {};
    }
    if (path.empty())
      error = fmt::format("no scene {} in the scene list {} (no scene {}, no build index {})", line,
                          engine::SceneManager::kSceneListPath, name, index);
    return path;
  }
  if (const int byName = scenes.BuildIndexOf(line); byName >= 0)
    return scenes.ScenePathByBuildIndex(byName);
  return line;
}

std::string LineScene::MapDataPathOf(engine::AssetDatabase& assets, const std::string& scenePath) {
  return FindMapDataPath(assets, scenePath, 0);
}

// Both references are taken from data, so data must stay declared before them.
LineScene::Stores::Stores(const std::filesystem::path& folder)
    : data(folder), plain(data.Plain()), secure(data.Secure()) {
  EconomyManager::SetPreferenceStore(&secure);
  Settings::SetPreferenceStore(&secure);
  LocalizationSystem::SetPreferenceStore(&plain);
  AdsManager::SetPreferenceStore(&plain);
  // Loading reads from the stores, so it has to follow the calls that set them.
  EconomyManager::Load();
  Settings::Load();
}

LineScene::Stores::~Stores() {
  plain.Save();
  // The pointers are cleared because the stores go away with this object.
  EconomyManager::SetPreferenceStore(nullptr);
  Settings::SetPreferenceStore(nullptr);
  LocalizationSystem::SetPreferenceStore(nullptr);
  AdsManager::SetPreferenceStore(nullptr);
}

}  // namespace Kovrail
