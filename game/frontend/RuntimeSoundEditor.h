#pragma once

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

// Kept so that scenes which carry it still load; it does nothing.
class RuntimeSoundEditor : public engine::Behaviour {
  KOVRAIL_TYPE(RuntimeSoundEditor)
};
