#include "game/core/ObjectEnabler.h"

#include "engine/assets/FieldCodec.h"
#include "engine/core/GameObject.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Assets::Scripts::World::ObjectEnabler,
                      "Kovrail.Assets.Scripts.World.ObjectEnabler", void)

namespace Kovrail::Assets::Scripts::World {

void ObjectEnabler::Reflect(engine::TypeBuilder<ObjectEnabler>& type) {
  type.Field("m_ObjectId", &ObjectEnabler::m_ObjectId);
}

void ObjectEnabler::EnableObject() { GetGameObject().SetActive(true); }

void ObjectEnabler::DisableObject() { GetGameObject().SetActive(false); }

}  // namespace Kovrail::Assets::Scripts::World
