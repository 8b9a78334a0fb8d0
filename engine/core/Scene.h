#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

class GameObject;
class World;

// A loaded scene: a named set of root objects with their children.
class Scene {
 public:
  Scene(World& world, std::string name, int buildIndex)
      : m_world(&world), m_name(std::move(name)), m_buildIndex(buildIndex) {}

  const std::string& GetName() const { return m_name; }
  int GetBuildIndex() const { return m_buildIndex; }
  const std::string& GetPath() const { return m_path; }
  void SetPath(std::string path) { m_path = std::move(path); }
  bool IsLoaded() const { return m_loaded; }
  World& GetWorld() const { return *m_world; }

  // Objects without a parent, in creation order.
  std::vector<GameObject*> GetRootGameObjects() const;
  // The same one by one, without making a list (for callers during play); objects made
  // meanwhile are not visited.
  void ForEachRootGameObject(const std::function<void(GameObject&)>& visit) const;

 private:
  World* m_world;
  std::string m_name;
  std::string m_path;
  int m_buildIndex;
  bool m_loaded = true;
  friend class World;
};

}  // namespace engine
