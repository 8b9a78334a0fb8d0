/*
 * Gives train systems their defaults: no reflected fields and an empty physics step.
 */
#include "game/core/BaseSystem.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Systems::BaseSystem, "Kovrail.Systems.BaseSystem", void)

namespace Kovrail::Systems {

void BaseSystem::Reflect(engine::TypeBuilder<BaseSystem>&) {}

// An override must call this, or Train() stays null.
void BaseSystem::Init(BaseTrain* train) { m_train = train; }

void BaseSystem::Calculate() {}

}  // namespace Kovrail::Systems
