#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Light;
}

namespace Kovrail::Signalling {

// A trackside light signal. A lens is lit by fading its light's range up.
class LightSignal : public engine::Behaviour {
  KOVRAIL_TYPE(LightSignal)

  enum class LenseName : std::int32_t { Red = 1, Yellow = 2, Blue = 4, Green = 8 };

  struct LightLense : engine::Reflected {
    KOVRAIL_TYPE(LightLense)
    static constexpr float kLitRange = 0.3f;  // metres
    static constexpr float kFadeSeconds = 0.6f;

    LenseName Name = LenseName::Red;
    engine::Ref<engine::Light> Lense;

    // Each stops the lens's running fade first.
    void Enable();
    void Disable();
  };

  std::vector<LightLense> Lenses;

  // Nothing else sets a signal, so every signal shows its blue lens.
  void Awake() override;
  // Lights every lens whose name bits are all in `lenses`; the others stay as they are.
  void SetLights(LenseName lenses);
  void DisableAllLights();
};

constexpr LightSignal::LenseName operator|(LightSignal::LenseName a, LightSignal::LenseName b) {
  return static_cast<LightSignal::LenseName>(static_cast<std::int32_t>(a) |
                                             static_cast<std::int32_t>(b));
}

}  // namespace Kovrail::Signalling
