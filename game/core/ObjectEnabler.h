#pragma once

#include <cstdint>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"

namespace Kovrail::Assets::Scripts::World {

// A piece of tunnel scenery that the start of a drive shows or hides by its id.
class ObjectEnabler : public engine::Behaviour {
  KOVRAIL_TYPE(ObjectEnabler)

  std::uint8_t ObjectId() const { return m_ObjectId; }
  void EnableObject();
  void DisableObject();

 private:
  std::uint8_t m_ObjectId = 0;
};

}  // namespace Kovrail::Assets::Scripts::World
