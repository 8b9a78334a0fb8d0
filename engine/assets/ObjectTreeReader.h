#pragma once

#include <nlohmann/json_fwd.hpp>

#include <vector>

namespace engine {

class GameObject;
class ReadContext;
class Scene;
class World;

// Builds scene objects from the JSON form shared by scenes, prefabs and copies:
//
//   {"objects": [
//     {"id": 1, "name": "Train", "parent": 0, "active": true, "tag": "Untagged", "layer": 0,
//      "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//      "components": [{"id": 2, "type": "Kovrail.BaseTrain", "enabled": true,
//                      "fields": {"Speed": 0}}]}]}
//
// Ids are unique within the file; "parent" names another object's id (0 or absent: a
// root). References between objects and components use {"ref": id}. Rotation is Euler
// degrees [x, y, z] or a quaternion [x, y, z, w]. Bad entries are reported to the
// context and skipped; the rest is still built.
class ObjectTreeReader {
 public:
  // Creates the objects in `scene` without waking them: call inside
  // World::BeginConstruction / EndConstruction. Returns the root objects in file order.
  static std::vector<GameObject*> Read(World& world, Scene& scene, const nlohmann::json& document,
                                       ReadContext& context);
};

}  // namespace engine
