/*
 * Keeps copies of a sample object ready for reuse in a queue: GetObject takes from the front and
 * switches the copy's behaviours on, ReturnToPool switches them off and puts it at the back.
 * Waiting copies are parented to a holder object. Each member points back to its pool, and its
 * m_inPool flag tells whether it is waiting or in use.
 */
#include "game/core/PoolSystem.h"

#include <glm/gtc/quaternion.hpp>

#include "engine/assets/InstanceCopier.h"
#include "engine/assets/ObjectTreeWriter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/PoolObject.h"

namespace Kovrail {

PoolSystem::PoolSystem(int objCount, engine::GameObject* _sample) {
  Ready = false;
  m_world = _sample ? &_sample->GetWorld() : &engine::World::Current();
  Holder();
  if (!_sample) engine::Log::Error("Pool has no sample object to copy!");
  // With a count of zero the pool starts empty, and GetObject makes the first copy on demand.
  if (objCount > 0 && _sample) {
    m_members.reserve(static_cast<std::size_t>(objCount));
    pooledObjects.reserve(static_cast<std::size_t>(objCount));
    // One copier for the whole fill: the sample is written out once, not once per copy.
    engine::InstanceCopier copier(*_sample);
    for (int i = 0; i < objCount; ++i)
      Adopt(copier.Instantiate(glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                               &Holder()->GetGameObject()));
  }
  sample.Reset(_sample);
  Ready = true;
}

PoolSystem::~PoolSystem() {
  // Members can outlive the pool, and ReturnObject tests _poolParent before using it; a link left
  // here would lead to a destroyed pool. Members since initialised by another pool keep their
  // link.
  for (const auto& member : m_members)
    if (member && member->_poolParent == this) member->_poolParent = nullptr;
}

engine::Transform* PoolSystem::Holder() {
  // Made on first use, and again if it has been destroyed meanwhile.
  if (!m_PoolParent) m_PoolParent.Reset(&m_world->CreateGameObject("PoolParent")->GetTransform());
  return m_PoolParent.Get();
}

PoolObject* PoolSystem::AddObject(engine::GameObject& original) {
  return Adopt(engine::Instantiate(original, glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                                   &Holder()->GetGameObject()));
}

PoolObject* PoolSystem::Adopt(engine::GameObject* copy) {
  if (!copy) return nullptr;
  auto* member = copy->AddComponent<PoolObject>();
  // Must come before Hide, which switches only the behaviours captured here.
  member->Initialise(this);
  member->Hide();
  member->m_inPool = true;
  pooledObjects.emplace_back(member);
  m_members.emplace_back(member);
  return member;
}

engine::GameObject* PoolSystem::GetObject() {
  for (;;) {
    // Members destroyed by someone else while idle are passed over.
    while (!pooledObjects.empty() && !pooledObjects.front()) pooledObjects.pop_front();
    if (!pooledObjects.empty()) break;
    engine::GameObject* original = sample.Get();
    if (!original) {
      engine::Log::Error("Pool has no sample object to copy!");
      return nullptr;
    }
    // The new copy joins the queue and the next round takes it. A pool of 3 asked for a fourth
    // object thus grows to 4 and keeps that size once they are returned.
    if (!AddObject(*original)) return nullptr;
  }
  PoolObject* member = pooledObjects.front().Get();
  pooledObjects.pop_front();
  // Cleared on the way out, or ReturnToPool would refuse the member later.
  member->m_inPool = false;
  member->Show();
  return &member->GetGameObject();
}

void PoolSystem::ReturnToPool(PoolObject* obj) {
  if (!obj) return;
  // A second return would queue the member twice and hand it out to two users at once.
  if (obj->m_inPool) {
    engine::Log::Warning("Pool object " + obj->GetGameObject().GetName() +
                         " is already in its pool");
    return;
  }
  engine::Transform& transform = obj->GetTransform();
  // Back under the holder, so that it no longer depends on the object its user had attached it to.
  transform.SetParent(Holder(), false);
  transform.SetPosition(glm::vec3(0.0f));
  // Repeats what ReturnObject has done, for callers that come here directly.
  obj->Hide();
  obj->m_inPool = true;
  pooledObjects.emplace_back(obj);
}

}  // namespace Kovrail
