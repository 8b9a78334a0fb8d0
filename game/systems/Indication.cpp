/*
 * Turns the three air gauge needles of a cab from the air system of the train that the cab belongs
 * to. Start climbs from this object to its wagon, then to the train and its pneumatics, and
 * records each needle's rest rotation. Update then hands pressures' source, needles and rest
 * rotations to Manometers every frame.
 */
#include "game/systems/Indication.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "game/core/ITrainPneumatic.h"
#include "game/systems/Manometers.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"
#include "game/train/TransformRefField.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Systems::Indication, "Kovrail.Systems.Indication", void)

namespace Kovrail::Systems {

void Indication::Reflect(engine::TypeBuilder<Indication>& type) {
  TransformRefField::Add(type, "TrainLineManometer", &Indication::TrainLineManometer);
  TransformRefField::Add(type, "BrakeLineManometer", &Indication::BrakeLineManometer);
  TransformRefField::Add(type, "BrakeCylinderManometer", &Indication::BrakeCylinderManometer);
}

void Indication::Start() {
  RestWhileUnwatched();  // the needles are only drawn
  _Wagon = GetGameObject().GetComponentInParent<HeadWagon>(true);
  Train = _Wagon ? _Wagon->Train() : nullptr;
  TrainPneumatic = Train ? Train->GetGameObject().GetComponent<ITrainPneumatic>() : nullptr;
  // Recorded before the first Update turns a needle, because Show is given these rotations as the
  // starting pose each frame.
  TrainLineManometerRotation = Manometers::RestOf(TrainLineManometer.Get());
  BrakeLineManometerRotation = Manometers::RestOf(BrakeLineManometer.Get());
  BrakeCylinderManometerRotation = Manometers::RestOf(BrakeCylinderManometer.Get());
}

void Indication::Update() {
  const ITrainPneumatic* pneumatic = TrainPneumatic.Get();
  // A missing wagon, train or pneumatic component all end here, with the needles left untouched.
  if (!pneumatic) return;
  Manometers::Show(*pneumatic, TrainLineManometer.Get(), TrainLineManometerRotation,
                   BrakeLineManometer.Get(), BrakeLineManometerRotation,
                   BrakeCylinderManometer.Get(), BrakeCylinderManometerRotation);
}

}  // namespace Kovrail::Systems
