/*
 * Builds scene objects from a parsed document in passes over its "objects" array. The first pass
 * creates each object with its components and fields, the second sets parents, the third sets
 * active flags, and only then are references between objects resolved. The later passes need what
 * the earlier ones made, because an entry may name a parent or a reference that stands further
 * down. Problems go to the ReadContext, whose scopes follow the place being read, and reading
 * carries on with the next key or entry.
 */
#include "engine/assets/ObjectTreeReader.h"

#include <cmath>
#include <unordered_map>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/World.h"

namespace engine {

namespace {

// An absent or null key gives 0, the value that means "no id" and "no parent" throughout. A value
// of another kind is reported and also gives 0.
std::int64_t ReadId(const nlohmann::json& entry, const char* key, ReadContext& context) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return 0;
  if (!it->is_number_integer()) {
    ReadContext::Scope scope(context, key);
    context.Error("expected an integer id, found " + JsonKindName(*it));
    return 0;
  }
  return it->get<std::int64_t>();
}

template <class T>
void ReadOptional(const nlohmann::json& entry, const char* key, T& value, ReadContext& context) {
  // An absent key leaves `value` as the caller filled it, so callers load the default first. A
  // null that is present still goes to the codec.
  auto it = entry.find(key);
  if (it == entry.end()) return;
  ReadContext::Scope scope(context, key);
  FieldCodec<T>::Read(*it, value, context);
}

// Metres from the scene's origin: a line of the game spans a few tens of kilometres, and a
// float this far out has centimetre steps.
constexpr float kMaxCoordinate = 1.0e6f;

// The position at `key`, refused (the object stays where it was) when a coordinate lies
// farther out than any scene reaches.
void ReadPosition(const nlohmann::json& entry, const char* key, glm::vec3& position,
                  ReadContext& context) {
  // Read into a copy, so that a refusal leaves `position` untouched. The limit itself passes: [0,
  // 0, 1000000] is taken, [0, 0, 2000000] is refused.
  glm::vec3 read = position;
  ReadOptional(entry, key, read, context);
  for (int i = 0; i < 3; ++i)
    if (std::abs(read[i]) > kMaxCoordinate) {
      ReadContext::Scope scope(context, key);
      return context.Refuse(entry[key].dump() + " lies farther than " +
                            std::to_string(static_cast<long>(kMaxCoordinate)) +
                            " m from the origin");
    }
  position = read;
}

// Until AddComponent the new component belongs to `created`, so the early return for a type that
// is not a component destroys it and the object gains nothing. Errors after that point leave the
// component on the object with the fields that could be read.
void ReadComponent(GameObject& object, const nlohmann::json& entry, ReadContext& context) {
  if (!entry.is_object()) return context.Error("expected a component object");
  auto typeIt = entry.find("type");
  if (typeIt == entry.end() || !typeIt->is_string())
    return context.Error("component without a \"type\" name");
  const std::string typeName = typeIt->get<std::string>();
  const TypeInfo* type = TypeRegistry::Instance().Find(typeName);
  if (!type) return context.Error("unknown component type " + typeName);
  std::unique_ptr<Reflected> created = type->Create();
  auto* component = dynamic_cast<Component*>(created.get());
  if (!component) return context.Error(typeName + " is not a component type");
  static_cast<void>(created.release());  // now owned through `component`
  object.AddComponent(std::unique_ptr<Component>(component));

  // The id is entered in the same table as the object ids, so a {"ref": id} can name a component
  // as well as an object.
  if (std::int64_t id = ReadId(entry, "id", context)) context.DefineObject(id, component);
  // Only a Behaviour has an enabled flag; on other components the "enabled" key is not looked at.
  if (auto* behaviour = dynamic_cast<Behaviour*>(component)) {
    bool enabled = true;
    ReadOptional(entry, "enabled", enabled, context);
    behaviour->SetEnabled(enabled);
  }
  if (auto fields = entry.find("fields"); fields != entry.end()) {
    ReadContext::Scope scope(context, "fields");
    if (!fields->is_object())
      context.Error("expected an object of fields, found " + JsonKindName(*fields));
    else
      type->ReadFields(*component, *fields, context);
  }
}

GameObject* ReadObject(World& world, Scene& scene, const nlohmann::json& entry,
                       ReadContext& context) {
  if (!entry.is_object()) {
    context.Error("expected an object entry, found " + JsonKindName(entry));
    return nullptr;
  }
  std::string name = "GameObject";
  ReadOptional(entry, "name", name, context);
  GameObject* object = world.CreateGameObject(name, &scene);
  if (std::int64_t id = ReadId(entry, "id", context)) context.DefineObject(id, object);

  // The new object's own values serve as defaults for absent keys; the transform below is handled
  // the same way.
  std::string tag = object->GetTag();
  int layer = object->GetLayer();
  ReadOptional(entry, "tag", tag, context);
  ReadOptional(entry, "layer", layer, context);
  object->SetTag(tag);
  object->SetLayer(layer);

  Transform& transform = object->GetTransform();
  glm::vec3 position = transform.GetLocalPosition();
  glm::quat rotation = transform.GetLocalRotation();
  glm::vec3 scale = transform.GetLocalScale();
  ReadPosition(entry, "position", position, context);
  ReadOptional(entry, "rotation", rotation, context);
  ReadOptional(entry, "scale", scale, context);
  transform.SetLocalPosition(position);
  transform.SetLocalRotation(rotation);
  transform.SetLocalScale(scale);

  if (auto components = entry.find("components"); components != entry.end()) {
    ReadContext::Scope scope(context, "components");
    if (!components->is_array()) {
      context.Error("expected an array of components, found " + JsonKindName(*components));
    } else {
      for (std::size_t i = 0; i < components->size(); ++i) {
        ReadContext::Scope item(context, i);
        ReadComponent(*object, (*components)[i], context);
      }
    }
  }
  return object;
}

}  // namespace

std::vector<GameObject*> ObjectTreeReader::Read(World& world, Scene& scene,
                                                const nlohmann::json& document,
                                                ReadContext& context) {
  std::vector<GameObject*> roots;
  if (!document.is_object()) {
    context.Error("expected an object with \"objects\", found " + JsonKindName(document));
    return roots;
  }
  auto objects = document.find("objects");
  if (objects == document.end() || !objects->is_array()) {
    context.Error("missing the \"objects\" array");
    return roots;
  }

  ReadContext::Scope scope(context, "objects");
  struct Created {
    GameObject* object;
    std::int64_t parentId;
    std::size_t entryIndex;
  };
  std::vector<Created> created;
  std::unordered_map<std::int64_t, GameObject*> byId;
  for (std::size_t i = 0; i < objects->size(); ++i) {
    ReadContext::Scope item(context, i);
    const nlohmann::json& entry = (*objects)[i];
    GameObject* object = ReadObject(world, scene, entry, context);
    if (!object) continue;
    std::int64_t id = ReadId(entry, "id", context);
    // With a duplicate id the first object keeps it, as in ReadContext::DefineObject, so parents
    // and references agree on who is meant. Component ids are not entered here, so a component
    // cannot be named as a parent.
    if (id != 0) byId.emplace(id, object);
    // Skipped entries make `created` shorter than the array, so the entry's own index is kept: if
    // entry 0 is bad, created[0] comes from entry 1.
    created.push_back({object, ReadId(entry, "parent", context), i});
  }

  // Parents may come later in the file than their children.
  for (const Created& entry : created) {
    GameObject* object = entry.object;
    std::int64_t parentId = entry.parentId;
    if (parentId == 0) continue;
    auto parent = byId.find(parentId);
    // Besides unknown ids this refuses loops. If A names B and B names A, A goes under B first;
    // then A is already a child of B, so B's request is reported and B stays a root.
    if (parent == byId.end() || parent->second == object ||
        parent->second->GetTransform().IsChildOf(object->GetTransform())) {
      ReadContext::Scope item(context, entry.entryIndex);
      context.Error("parent " + std::to_string(parentId) + " is not an object of this file");
      continue;
    }
    object->GetTransform().SetParent(&parent->second->GetTransform(), false);
  }

  // Active flags last, so that children of inactive parents are inactive in the hierarchy.
  for (const Created& entry : created) {
    bool active = true;
    ReadContext::Scope item(context, entry.entryIndex);
    ReadOptional((*objects)[entry.entryIndex], "active", active, context);
    entry.object->SetActive(active);
  }

  // All objects and components of the document have been defined by now, so a reference works in
  // either direction through the file.
  context.ResolveReferences();
  for (const Created& entry : created)
    if (!entry.object->GetTransform().GetParent()) roots.push_back(entry.object);
  return roots;
}

}  // namespace engine
