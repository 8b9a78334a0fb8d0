#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "game/core/CachedText.h"
#include "game/core/GameTypes.h"

namespace engine {
class Text;
}

namespace Kovrail {

class BaseTrain;
class ITrainPneumatic;
namespace Systems {
class ArcadeController;
class ITrainARS;
class ITrainController;
}  // namespace Systems

// The speed-supervision block of an 81-717 cab: the speed readout, the state lamps and one
// lamp per speed code. A lamp is lit by activating its object.
class ARS_VisualBlock : public engine::Behaviour {
  KOVRAIL_TYPE(ARS_VisualBlock)

  struct ArsLamp : engine::Reflected {
    KOVRAIL_TYPE(ArsLamp)
    Signalling::ALSCode AlsCode = Signalling::ALSCode::None;
    engine::Ref<engine::GameObject> AlsObject;
  };

  engine::Ref<engine::GameObject> LampLSD;  // doors closed
  engine::Ref<engine::GameObject> LampRP;   // scheme not yet assembled
  engine::Ref<engine::GameObject> LampLSN;  // scheme not yet assembled
  engine::Ref<engine::GameObject> LampRK;   // controller beyond its first position
  engine::Ref<engine::GameObject> LampLVD;  // controller off neutral
  engine::Ref<engine::GameObject> LampLKT;  // brake cylinder filled
  engine::Ref<engine::Text> Speedometer;
  std::vector<ArsLamp> ArsLamps;
  engine::Ref<BaseTrain> _Train;
  engine::Ref<Systems::ITrainARS> _trainArs;
  engine::Ref<Systems::ITrainController> _controller;
  engine::Ref<ITrainPneumatic> _pneumatic;

  // Finds the train through the wagon it is mounted on (or removes itself) and follows the
  // speed code.
  void Start() override;
  // The speed readout and the lamps, every physics step.
  void FixedUpdate() override;
  virtual void UpdateIndication();
  virtual void UpdateArsCodes(Signalling::ALSCode newCode);

 protected:
  void ShowSpeed();
  static void SetLamp(engine::GameObject* lamp, bool lit) {
    if (lamp) lamp->SetActive(lit);
  }

 private:
  engine::Subscription m_codeSubscription;
  WholeNumberText m_speedText;
  // The controller again when it is the arcade one, which alone assembles a traction scheme;
  // found once rather than cast every step.
  engine::Ref<Systems::ArcadeController> m_arcadeController;
};

}  // namespace Kovrail
