/*
 * Both accessors forward to the owning GameObject, so m_gameObject must be set first.
 */
#include "engine/core/Component.h"

#include "engine/core/GameObject.h"

namespace engine {

Transform& Component::GetTransform() const { return m_gameObject->GetTransform(); }

World& Component::GetWorld() const { return m_gameObject->GetWorld(); }

}  // namespace engine
