/*
 * Drives the driver's screen and the air gauges of a cab by two routes. The speed readouts, the
 * speed bar and the needles are polled from the train every frame in Update. The speed limit, its
 * colour and its marker change only when the speed supervision reports a new code, through the
 * subscription made in Start. Start also finds the train through the parent wagon, and both routes
 * depend on what it finds there.
 */
#include "game/systems/Indication_M110.h"

#include <algorithm>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextFormat.h"
#include "engine/math/MathUtils.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainPneumatic.h"
#include "game/systems/Manometers.h"
#include "game/train/BaseTrain.h"
#include "game/train/TransformRefField.h"
#include "game/train/Wagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Indication_M110, "Kovrail.Indication_M110", void)
KOVRAIL_REGISTER_TYPE(Kovrail::Indication_M110::ALSText, "Kovrail.Indication_M110.ALSText", void)

namespace Kovrail {

namespace {

// The speed bar is full at this speed, km/h.
constexpr float kSpeedBarFullScale = 100.0f;

// Takes null so that callers can pass a text the screen doesn't have.
void SetText(engine::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace

void Indication_M110::ALSText::Reflect(engine::TypeBuilder<ALSText>& type) {
  type.Field("AlsCode", &ALSText::AlsCode)
      .Field("AlsText", &ALSText::AlsText)
      .Field("AlsColor", &ALSText::AlsColor)
      .Field("Position", &ALSText::Position);
}

void Indication_M110::Reflect(engine::TypeBuilder<Indication_M110>& type) {
  TransformRefField::Add(type, "_speedometerNeedle", &Indication_M110::_speedometerNeedle);
  type.Field("_speedometerMinMax", &Indication_M110::_speedometerMinMax)
      .Field("_speedometerLine", &Indication_M110::_speedometerLine)
      .Field("_currentSpeedText", &Indication_M110::_currentSpeedText)
      .Field("_maxSpeedText", &Indication_M110::_maxSpeedText)
      .Field("_screenLimiter", &Indication_M110::_screenLimiter)
      .Field("_screenLimiterText", &Indication_M110::_screenLimiterText)
      .Field("_alsCodes", &Indication_M110::_alsCodes)
      .Field("_currentSpeedAlsText", &Indication_M110::_currentSpeedAlsText)
      .Field("_maxSpeedAlsText", &Indication_M110::_maxSpeedAlsText);
  TransformRefField::Add(type, "_trainLineNeedle", &Indication_M110::_trainLineNeedle);
  TransformRefField::Add(type, "_brakeLineNeedle", &Indication_M110::_brakeLineNeedle);
  TransformRefField::Add(type, "_brakeCylinderNeedle", &Indication_M110::_brakeCylinderNeedle);
}

void Indication_M110::Start() {
  const Wagon* wagon = GetGameObject().GetComponentInParent<Wagon>(true);
  _train = wagon ? wagon->Train() : nullptr;
  if (BaseTrain* train = _train.Get()) {
    _pneumatic = train->GetGameObject().GetComponent<ITrainPneumatic>();
    _ars = train->GetGameObject().GetComponent<Systems::ITrainARS>();
  }
  if (Systems::ITrainARS* ars = _ars.Get()) {
    m_codeSubscription = ars->AlsCodeChanged().Subscribe(
        [this](Signalling::ALSCode code) { OnAlsCodeChanged(code); });
    // The subscription reports only later changes, so the code already in force is applied by
    // hand; otherwise the limit would keep its authored look until the next change.
    OnAlsCodeChanged(ars->CurrentCode());
  }
  _trainLineManometerRotation = Systems::Manometers::RestOf(_trainLineNeedle.Get());
  _brakeLineManometerRotation = Systems::Manometers::RestOf(_brakeLineNeedle.Get());
  _brakeCylinderManometerRotation = Systems::Manometers::RestOf(_brakeCylinderNeedle.Get());
}

void Indication_M110::OnAlsCodeChanged(Signalling::ALSCode newCode) {
  // Searched from the back, so when several entries match the code the one authored last is shown.
  // With matching entries at places 1 and 3 of the list, entry 3 supplies the text, the colour and
  // the marker position.
  const auto match = std::find_if(_alsCodes.rbegin(), _alsCodes.rend(), [&](const ALSText& entry) {
    return Signalling::HasFlag(newCode, entry.AlsCode);
  });
  // A code the screen has no entry for leaves the last limit on show.
  if (match == _alsCodes.rend()) return;
  for (engine::Text* text : {_maxSpeedText.Get(), _maxSpeedAlsText.Get()}) {
    if (!text) continue;
    text->SetText(match->AlsText);
    text->SetColor(match->AlsColor);
  }
  if (engine::RectTransform* limiter = _screenLimiter.Get()) {
    // Only x is authored per code, so the current position is read first to keep the marker's y.
    glm::vec2 position = limiter->GetAnchoredPosition();
    position.x = match->Position;
    limiter->SetAnchoredPosition(position);
  }
  SetText(_screenLimiterText.Get(), match->AlsText);
}

void Indication_M110::Update() {
  const BaseTrain* train = _train.Get();
  // Leaving here skips the gauges too, which loses nothing: the pneumatics are looked up on the
  // train's object, so without a train there are none.
  if (!train) return;
  const float speed = train->Speed;
  if (engine::Image* bar = _speedometerLine.Get())
    bar->SetFillAmount(std::clamp(speed / kSpeedBarFullScale, 0.0f, 1.0f));
  // The fraction is cut off, not rounded: 59.9 km/h reads 59. The bar and the needle still use the
  // full value.
  const int truncated = engine::TruncateToInt(speed);
  const std::string& whole =
      _speedText.For(truncated, [truncated] { return std::to_string(truncated); });
  SetText(_currentSpeedText.Get(), whole);
  SetText(_currentSpeedAlsText.Get(), whole);
  UpdateSpeedometer(speed);
  if (const ITrainPneumatic* pneumatic = _pneumatic.Get())
    Systems::Manometers::Show(*pneumatic, _trainLineNeedle.Get(), _trainLineManometerRotation,
                              _brakeLineNeedle.Get(), _brakeLineManometerRotation,
                              _brakeCylinderNeedle.Get(), _brakeCylinderManometerRotation);
}

// Maps the speed linearly from the scale's bottom mark to its top mark and stays at the nearer
// mark outside them. With marks (0, 120) and (100, -120), 25 km/h gives t = 0.25 and an angle of
// 120 - 240 * 0.25 = 60 degrees. Fewer than two marks leave the needle alone; marks beyond the
// second are ignored.
void Indication_M110::UpdateSpeedometer(float speed) {
  engine::Transform* needle = _speedometerNeedle.Get();
  if (!needle || _speedometerMinMax.size() < 2) return;
  const glm::vec2 bottom = _speedometerMinMax[0];
  const glm::vec2 top = _speedometerMinMax[1];
  // Two marks at the same speed would divide by zero, so the needle then takes the bottom mark's
  // angle.
  const float t =
      bottom.x == top.x ? 0.0f : std::clamp((speed - bottom.x) / (top.x - bottom.x), 0.0f, 1.0f);
  // The angles are read afresh each frame, so x and y follow the needle's present orientation and
  // only z is replaced by the dial angle.
  _needleEulerAngles = engine::MathUtils::EulerAngles(needle->GetRotation());
  _needleEulerAngles.z = bottom.y + (top.y - bottom.y) * t;
  needle->SetRotation(engine::MathUtils::Euler(_needleEulerAngles));
}

}  // namespace Kovrail
