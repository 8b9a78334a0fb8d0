/*
 * Extends the ARS block with a stepped speed bar and two numeric readouts. The bar follows the
 * train's speed in FixedUpdate, after the base refresh. The readouts change only in
 * UpdateArsCodes, which the base Start calls once for the code in force and again on each change.
 * That override does not call the base version, so here the lamps come from ArsFlarsLamps, not
 * ArsLamps.
 */
#include "game/systems/ARS_FLARS_Visual.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/train/BaseTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::ARS_FLARS_Visual, "Kovrail.ARS_FLARS_Visual",
                      Kovrail::ARS_VisualBlock)
KOVRAIL_REGISTER_TYPE(Kovrail::ARS_FLARS_Visual::ArsFlarsLamp,
                      "Kovrail.ARS_FLARS_Visual.ArsFlarsLamp", Kovrail::ARS_VisualBlock::ArsLamp)

namespace Kovrail {

namespace {

// The bar spans 0 to 100 km/h in 20 steps.
constexpr float kBarFullScale = 100.0f;
constexpr int kBarSteps = 20;

}  // namespace

void ARS_FLARS_Visual::ArsFlarsLamp::Reflect(engine::TypeBuilder<ArsFlarsLamp>& type) {
  type.Field("ArsDigitCode", &ArsFlarsLamp::ArsDigitCode);
}

void ARS_FLARS_Visual::Reflect(engine::TypeBuilder<ARS_FLARS_Visual>& type) {
  type.Field("SpeedometerLine", &ARS_FLARS_Visual::SpeedometerLine)
      .Field("NextArsCodeText", &ARS_FLARS_Visual::NextArsCodeText)
      .Field("CurrentArsCodeText", &ARS_FLARS_Visual::CurrentArsCodeText)
      .Field("ArsFlarsLamps", &ARS_FLARS_Visual::ArsFlarsLamps);
}

void ARS_FLARS_Visual::FixedUpdate() {
  ARS_VisualBlock::FixedUpdate();
  engine::Image* bar = SpeedometerLine.Get();
  const BaseTrain* train = _Train.Get();
  if (!bar || !train) return;
  // Rounding to whole steps makes the bar jump: 47 km/h is 9.4 steps, so 9, a fill of 0.45. Halves
  // go to the even step, so 12.5 km/h gives 2.
  const int step = engine::RoundHalfToEvenToInt(train->Speed / kBarFullScale * kBarSteps);
  bar->SetFillAmount(static_cast<float>(step) / kBarSteps);
}

void ARS_FLARS_Visual::UpdateArsCodes(Signalling::ALSCode newCode) {
  engine::Text* current = CurrentArsCodeText.Get();
  engine::Text* next = NextArsCodeText.Get();
  int lit = 0;
  // From the highest entry down: the first lit lamp is the current code, the lowest lit one
  // the next.
  for (auto lamp = ArsFlarsLamps.rbegin(); lamp != ArsFlarsLamps.rend(); ++lamp) {
    const bool on = Signalling::HasFlag(newCode, lamp->AlsCode);
    SetLamp(lamp->AlsObject.Get(), on);
    if (!on) continue;
    // With three lamps lit, the middle one is written to next and then overwritten by the lowest.
    engine::Text* target = lit++ == 0 ? current : next;
    if (target) target->SetText(engine::Format("{0:00}", lamp->ArsDigitCode));
  }
  // Without a second lit lamp, a next code left from an earlier change must be cleared.
  if (lit <= 1 && next) next->SetText("");
}

}  // namespace Kovrail
