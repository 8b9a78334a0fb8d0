#pragma once

#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/CachedText.h"
#include "game/core/GameTypes.h"

namespace engine {
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Kovrail {

class BaseTrain;
class ITrainPneumatic;
namespace Systems {
class ITrainARS;
}

// The M110 driver's screen (speedometer, speed bar, speed-code readout and limit marker)
// and its air gauges.
class Indication_M110 : public engine::Behaviour {
  KOVRAIL_TYPE(Indication_M110)

  // What the screen shows for one speed code.
  struct ALSText : engine::Reflected {
    KOVRAIL_TYPE(ALSText)
    Signalling::ALSCode AlsCode = Signalling::ALSCode::None;
    std::string AlsText;
    glm::vec4 AlsColor{1.0f};
    float Position = 0.0f;  // screen X of the limit marker
  };

  engine::Ref<engine::Transform> _speedometerNeedle;
  // (speed km/h, needle angle degrees) at the bottom and at the top of the scale.
  std::vector<glm::vec2> _speedometerMinMax;
  engine::Ref<engine::Image> _speedometerLine;
  engine::Ref<engine::Text> _currentSpeedText;
  engine::Ref<engine::Text> _maxSpeedText;
  engine::Ref<engine::RectTransform> _screenLimiter;
  engine::Ref<engine::Text> _screenLimiterText;
  // Authored in ascending order of code, so the highest matching entry wins.
  std::vector<ALSText> _alsCodes;
  engine::Ref<engine::Text> _currentSpeedAlsText;
  engine::Ref<engine::Text> _maxSpeedAlsText;
  engine::Ref<engine::Transform> _trainLineNeedle;
  engine::Ref<engine::Transform> _brakeLineNeedle;
  engine::Ref<engine::Transform> _brakeCylinderNeedle;
  glm::vec3 _needleEulerAngles{0.0f};  // last world angles given to the speedometer needle
  glm::quat _trainLineManometerRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat _brakeLineManometerRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat _brakeCylinderManometerRotation{1.0f, 0.0f, 0.0f, 0.0f};
  engine::Ref<BaseTrain> _train;
  engine::Ref<ITrainPneumatic> _pneumatic;
  engine::Ref<Systems::ITrainARS> _ars;

  void Start() override;
  void Update() override;
  void OnAlsCodeChanged(Signalling::ALSCode newCode);

 private:
  void UpdateSpeedometer(float speed);

  engine::Subscription m_codeSubscription;
  CachedText<int> _speedText;
};

}  // namespace Kovrail
