#include "engine/assets/ObjectTreeWriter.h"

#include <unordered_map>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

constexpr std::string_view kCopiedAssetPrefix = "#copied-asset:";

void CollectTree(const GameObject& object, std::vector<const GameObject*>& out) {
  out.push_back(&object);
  for (Transform* child : object.GetTransform().GetChildren())
    CollectTree(child->GetGameObject(), out);
}

}  // namespace

nlohmann::json ObjectTreeWriter::Write(const GameObject& root,
                                       const std::function<std::int64_t(const Object*)>& externalId,
                                       const AssetWriter& assetWriter) {
  std::vector<const GameObject*> tree;
  CollectTree(root, tree);

  std::unordered_map<const Object*, std::int64_t> ids;
  std::int64_t nextId = 1;
  for (const GameObject* object : tree) {
    ids[object] = nextId++;
    for (const auto& component : object->GetComponentList()) ids[component.get()] = nextId++;
  }

  WriteContext context;
  context.objectId = [&](const Object* object) -> std::int64_t {
    if (!object) return 0;
    auto it = ids.find(object);
    if (it != ids.end()) return it->second;
    return externalId ? externalId(object) : 0;
  };
  if (assetWriter) context.assetPath = assetWriter;

  nlohmann::json objects = nlohmann::json::array();
  for (const GameObject* object : tree) {
    const Transform& transform = object->GetTransform();
    nlohmann::json entry{{"id", ids[object]},
                         {"name", object->GetName()},
                         {"active", object->IsActiveSelf()},
                         {"tag", object->GetTag()},
                         {"layer", object->GetLayer()}};
    if (object != &root && transform.GetParent())
      entry["parent"] = ids[&transform.GetParent()->GetGameObject()];
    FieldCodec<glm::vec3>::Write(transform.GetLocalPosition(), entry["position"], context);
    FieldCodec<glm::quat>::Write(transform.GetLocalRotation(), entry["rotation"], context);
    FieldCodec<glm::vec3>::Write(transform.GetLocalScale(), entry["scale"], context);

    nlohmann::json components = nlohmann::json::array();
    for (const auto& component : object->GetComponentList()) {
      if (component.get() == &transform) continue;
      const TypeInfo* type = component->GetTypeInfo();
      if (!type) {
        Log::Error("Can't copy a component of '" + object->GetName() +
                   "': its type is not registered");
        continue;
      }
      nlohmann::json item{{"id", ids[component.get()]}, {"type", type->Name()}};
      if (auto* behaviour = dynamic_cast<const Behaviour*>(component.get()))
        item["enabled"] = behaviour->IsEnabled();
      nlohmann::json fields = nlohmann::json::object();
      type->WriteFields(*component, fields, context);
      item["fields"] = std::move(fields);
      components.push_back(std::move(item));
    }
    entry["components"] = std::move(components);
    objects.push_back(std::move(entry));
  }
  return nlohmann::json{{"objects", std::move(objects)}};
}

GameObject* Instantiate(const GameObject& original, GameObject* parent) {
  const Transform& source = original.GetTransform();
  return Instantiate(original, source.GetPosition(), source.GetRotation(), parent);
}

GameObject* Instantiate(const GameObject& original, const glm::vec3& position,
                        const glm::quat& rotation, GameObject* parent) {
  World& world = original.GetWorld();
  // References leaving the tree keep pointing at the same objects: they get negative ids
  // that the reader resolves to the originals.
  std::unordered_map<std::int64_t, Object*> external;
  std::unordered_map<const Object*, std::int64_t> externalIds;
  auto externalId = [&](const Object* object) -> std::int64_t {
    auto it = externalIds.find(object);
    if (it != externalIds.end()) return it->second;
    std::int64_t id = -static_cast<std::int64_t>(externalIds.size()) - 1;
    externalIds.emplace(object, id);
    external.emplace(id, const_cast<Object*>(object));
    return id;
  };
  // Assets travel by pointer, so assets made in code (without a file) survive the copy.
  std::vector<std::shared_ptr<Reflected>> assets;
  auto assetWriter = [&](const std::shared_ptr<Reflected>& asset, const std::string&) {
    if (!asset) return std::string();
    assets.push_back(asset);
    return std::string(kCopiedAssetPrefix) + std::to_string(assets.size() - 1);
  };
  nlohmann::json document = ObjectTreeWriter::Write(original, externalId, assetWriter);

  Scene* scene = parent ? parent->GetScene() : &world.GetActiveScene();
  ReadContext context("copy of " + original.GetName());
  for (auto& [id, object] : external) context.DefineObject(id, object);
  context.assetLoader = [&assets](std::string_view path, const TypeInfo*,
                                  ReadContext&) -> std::shared_ptr<Reflected> {
    std::size_t index = std::stoul(std::string(path.substr(kCopiedAssetPrefix.size())));
    return index < assets.size() ? assets[index] : nullptr;
  };

  world.BeginConstruction();
  std::vector<GameObject*> roots = ObjectTreeReader::Read(world, *scene, document, context);
  GameObject* copy = roots.empty() ? nullptr : roots.front();
  if (copy) {
    copy->SetName(original.GetName() + "(Clone)");
    if (parent) copy->GetTransform().SetParent(&parent->GetTransform(), false);
    copy->GetTransform().SetPosition(position);
    copy->GetTransform().SetRotation(rotation);
  }
  world.EndConstruction(roots);
  return copy;
}

}  // namespace engine
