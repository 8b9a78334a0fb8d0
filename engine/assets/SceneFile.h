#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AssetDatabase;
class ContentSource;
class GameObject;
class Scene;
class World;

// A scene or prefab file, read and ready to build. It has the ObjectTreeReader form, plus
// prefab instances among its objects:
//
//   {"id": 5, "prefab": "prefabs/Wagon.json", "parent": 1, "name": "Wagon 2",
//    "position": [0, 0, -19], "rotation": [0, 0, 0], "active": true,
//    "components": [ ...added to the instance's root... ],
//    "overrides": [{"component": "Kovrail.Wagon", "object": 3, "id": 12,
//                   "fields": {"Number": 2}}]}
//
// An instance builds the prefab file's tree at that place: its root takes the entry's id,
// parent, name, tag, layer, position, rotation, scale and active flag where the entry gives
// them. An override merges its fields into the first component of that type on the prefab
// object with the prefab-file id "object" (default: the root); "id" gives that component an
// id of this file, so that references here can point to it. References inside overrides
// and added components use this file's ids; the prefab's own objects are renumbered and
// cannot be referred to from outside except through those ids. Prefabs may contain
// instances of other prefabs; a prefab that contains itself is reported and left out.
//
// Reading and expanding touch nothing but the content source, so they may run on a
// worker thread; problems are collected and reported by the caller (ReportProblems).
class SceneFile {
 public:
  static constexpr int kMaxPrefabDepth = 16;
  // Expanding a scene may multiply its objects; past this the rest is left out.
  static constexpr std::size_t kMaxObjects = 100000;

  static std::shared_ptr<SceneFile> Read(const ContentSource& source, std::string_view path);
  // `path` names the text in messages and is where prefab cycles start.
  static std::shared_ptr<SceneFile> Parse(const ContentSource& source, std::string path,
                                          std::string_view text);
  // A file that could not be read, with the reason as its problem.
  static std::shared_ptr<SceneFile> Unreadable(std::string path, std::string_view reason);
  static std::shared_ptr<SceneFile> FromDocument(const ContentSource& source, std::string path,
                                                 const nlohmann::json& document);

  SceneFile();
  ~SceneFile();
  SceneFile(const SceneFile&) = delete;
  SceneFile& operator=(const SceneFile&) = delete;

  const std::string& Path() const { return m_path; }
  // False when the file cannot be read as a scene at all (missing, refused path, broken
  // JSON, no "objects" array): there is nothing to build.
  bool IsUsable() const { return m_usable; }
  // Problems found while reading and expanding, as "file: place: reason".
  const std::vector<std::string>& Problems() const { return m_problems; }
  void ReportProblems() const;

  // Creates the objects in `scene` without waking them: call inside
  // World::BeginConstruction / EndConstruction. Asset references load through `assets`
  // (none: they are reported). Problems are logged, each at its place in the file it comes
  // from (for prefab content, the prefab file, naming the instance). Returns the roots.
  std::vector<GameObject*> Build(World& world, Scene& scene, AssetDatabase* assets) const;

  // Where each object entry of the expanded document was written (defined in the source).
  struct Origin;

 private:
  void Expand(const ContentSource& source, const nlohmann::json& document);

  std::string m_path;
  bool m_usable = false;
  std::unique_ptr<nlohmann::json> m_document;
  std::vector<Origin> m_origins;  // per object entry of the expanded document
  std::vector<std::string> m_problems;
};

}  // namespace engine
