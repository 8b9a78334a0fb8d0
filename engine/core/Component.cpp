/*
 * Forwards to the owning object, whose full type the header lacks.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::GetTransform() const { return m_gameObject->GetTransform(); }

}  // namespace engine
