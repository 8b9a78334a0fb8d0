#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "game/customization/CustomizationData.h"

namespace Kovrail {
class BaseTrain;
}

namespace Kovrail::Customization {

// Dresses the train on the same object when it starts: with the items installed for its
// train type, or with a random item of every slot (LoadRandomItems).
class TrainCustomization : public engine::Behaviour {
  KOVRAIL_TYPE(TrainCustomization)

  engine::AssetRef<Customization::CustomizationData> CustomizationData;
  bool LoadRandomItems = false;

  void Start() override;
  // A random item of every offered slot, owned or not.
  void LoadRandom();
  // The installed items of the train's type; an item the catalogue lacks is logged and
  // skipped.
  void LoadSaved();
  // Places the item on every wagon of the train.
  void SpawnCustom(ItemInfo& info);

 private:
  BaseTrain* _Train = nullptr;
};

}  // namespace Kovrail::Customization
