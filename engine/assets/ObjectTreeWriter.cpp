/*
 * Writes an object and all its descendants into the JSON form that ObjectTreeReader reads. Write
 * lists the tree, gives out ids to its objects and components, and only then writes the entries,
 * so a reference can point to an object not yet written. The Instantiate functions at the end turn
 * this into a copy by passing the original through InstanceCopier.
 */
#include "engine/assets/ObjectTreeWriter.h"

#include <unordered_map>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/InstanceCopier.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// Goes depth first with each parent ahead of its children, so the root is the first entry.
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
  // Objects and components share one count: an object with two components takes 1, 2 and 3, and
  // the next object 4.
  for (const GameObject* object : tree) {
    ids[object] = nextId++;
    for (const auto& component : object->GetComponentList()) ids[component.get()] = nextId++;
  }

  WriteContext context;
  context.objectId = [&](const Object* object) -> std::int64_t {
    if (!object) return 0;
    auto it = ids.find(object);
    if (it != ids.end()) return it->second;
    // Without externalId, a reference leaving the tree gets the same id as a null one, 0.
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
    // The root gets no parent entry even if it has a parent in its scene, so the reader returns it
    // as a root.
    if (object != &root && transform.GetParent())
      entry["parent"] = ids[&transform.GetParent()->GetGameObject()];
    FieldCodec<glm::vec3>::Write(transform.GetLocalPosition(), entry["position"], context);
    FieldCodec<glm::quat>::Write(transform.GetLocalRotation(), entry["rotation"], context);
    FieldCodec<glm::vec3>::Write(transform.GetLocalScale(), entry["scale"], context);

    nlohmann::json components = nlohmann::json::array();
    for (const auto& component : object->GetComponentList()) {
      // The transform went into the entry as position, rotation and scale; the reader sets these
      // on the transform a new object already has.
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
  // The copier lives for one copy here, so each call writes the whole tree again.
  return InstanceCopier(original).Instantiate(position, rotation, parent);
}

}  // namespace engine
