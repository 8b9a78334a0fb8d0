/*
 * Serialises an object tree into a document and reads it back for each copy. WriteOriginal fills
 * the document together with two side lists, outside objects under negative ids and assets by
 * index, and the three are only valid as a set. Instantiate defines the outside objects in a fresh
 * context, lets ObjectTreeReader build the tree, then names and places the copy before
 * construction ends.
 */
#include "engine/assets/InstanceCopier.h"

#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/ReadContext.h"
#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

namespace {
constexpr std::string_view kCopiedAssetPrefix = "#copied-asset:";
}  // namespace

InstanceCopier::InstanceCopier(const GameObject& original)
    : m_original(const_cast<GameObject*>(&original)) {
  WriteOriginal(original);
}

InstanceCopier::~InstanceCopier() = default;

void InstanceCopier::WriteOriginal(const GameObject& original) {
  m_external.clear();
  m_assets.clear();
  // References leaving the tree keep pointing at the same objects: they get negative ids
  // that the reader resolves to the originals.
  std::unordered_map<const Object*, std::int64_t> externalIds;
  auto externalId = [&](const Object* object) -> std::int64_t {
    auto it = externalIds.find(object);
    if (it != externalIds.end()) return it->second;
    // The first outside object gets -1, the second -2. The writer numbers the tree from 1 up, so
    // the two ranges never meet.
    std::int64_t id = -static_cast<std::int64_t>(externalIds.size()) - 1;
    externalIds.emplace(object, id);
    m_external.emplace_back(id, Ref<Object>(const_cast<Object*>(object)));
    return id;
  };
  auto assetWriter = [&](const std::shared_ptr<Reflected>& asset, const std::string&) {
    if (!asset) return std::string();
    // An asset used twice takes two slots holding the same pointer, so copies still share it.
    m_assets.push_back(asset);
    return std::string(kCopiedAssetPrefix) + std::to_string(m_assets.size() - 1);
  };
  m_document =
      std::make_unique<nlohmann::json>(ObjectTreeWriter::Write(original, externalId, assetWriter));
}

GameObject* InstanceCopier::Instantiate(const glm::vec3& position, const glm::quat& rotation,
                                        GameObject* parent) {
  GameObject* original = m_original.Get();
  if (!original) return nullptr;
  for (const auto& [id, object] : m_external) {
    if (!object) {
      // WriteOriginal refills m_external, the list this loop walks, so the loop must stop here.
      WriteOriginal(*original);
      break;
    }
  }
  World& world = original->GetWorld();
  Scene* scene = parent ? parent->GetScene() : &world.GetActiveScene();
  ReadContext context("copy of " + original->GetName());
  for (const auto& [id, object] : m_external) context.DefineObject(id, object.Get());
  context.assetLoader = [this](std::string_view path, const TypeInfo*,
                               ReadContext&) -> std::shared_ptr<Reflected> {
    std::size_t index = std::stoul(std::string(path.substr(kCopiedAssetPrefix.size())));
    return index < m_assets.size() ? m_assets[index] : nullptr;
  };

  world.BeginConstruction();
  std::vector<GameObject*> roots = ObjectTreeReader::Read(world, *scene, *m_document, context);
  GameObject* copy = roots.empty() ? nullptr : roots.front();
  if (copy) {
    copy->SetName(original->GetName() + "(Clone)");
    // Position and rotation are in world space, so they are set once the parent is known.
    if (parent) copy->GetTransform().SetParent(&parent->GetTransform(), false);
    copy->GetTransform().SetPosition(position);
    copy->GetTransform().SetRotation(rotation);
  }
  // Ends construction even when nothing was built, to pair with BeginConstruction; the copy is
  // already named and placed when it wakes.
  world.EndConstruction(roots);
  return copy;
}

}  // namespace engine
