#include "game/customization/TrainCustomization.h"

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TextFormat.h"
#include "game/frontend/Settings.h"
#include "game/train/BaseTrain.h"
#include "game/train/Wagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Customization::TrainCustomization,
                      "Kovrail.Customization.TrainCustomization", void)

namespace Kovrail::Customization {

void TrainCustomization::Reflect(engine::TypeBuilder<TrainCustomization>& type) {
  type.Field("CustomizationData", &TrainCustomization::CustomizationData)
      .Field("LoadRandomItems", &TrainCustomization::LoadRandomItems);
}

void TrainCustomization::Start() {
  _Train = GetGameObject().GetComponent<BaseTrain>();
  if (LoadRandomItems)
    LoadRandom();
  else
    LoadSaved();
}

namespace {

// A computer train's look comes from a stream of its own, seeded from the shared stream's
// state without advancing it: dressing the traffic leaves every later draw of the drive (and
// so the drive itself) as it was, and the same seed still dresses the same trains alike.
engine::RandomGenerator DressingStream(const BaseTrain& train) {
  std::uint32_t seed = 0x2545F491u + train.Id();
  for (std::uint32_t word : engine::Random::State().words) seed = (seed ^ word) * 0x9E3779B1u;
  return engine::RandomGenerator(seed);
}

}  // namespace

void TrainCustomization::LoadRandom() {
  const Customization::CustomizationData* data = CustomizationData.Get();
  if (!data || !_Train) return;
  engine::RandomGenerator random = DressingStream(*_Train);
  for (std::int32_t value = 0; value <= 8; ++value) {
    const auto* items = data->GetItemsOfType(static_cast<ReplacementType>(value));
    if (!items || items->empty()) continue;
    const int index = random.Range(0, static_cast<int>(items->size()));
    if (ItemInfo* entry = (*items)[static_cast<std::size_t>(index)].Get()) SpawnCustom(*entry);
  }
}

void TrainCustomization::LoadSaved() {
  const Customization::CustomizationData* data = CustomizationData.Get();
  if (!data || !_Train) return;
  const SavedState* saved = Settings::GetTrainSavedState(_Train->TrainType);
  if (!saved) return;
  for (const SavedItem& item : saved->InstalledItems) {
    if (ItemInfo* info = data->GetItemInfoByID(item.Type, item.Id))
      SpawnCustom(*info);
    else
      engine::Log::Error(engine::Format("Can't find customization item with type {0} and id {1}",
                                        ToString(item.Type), item.Id));
  }
}

void TrainCustomization::SpawnCustom(ItemInfo& info) {
  for (Wagon* wagon : _Train->Wagons)
    if (wagon) wagon->SpawnCustomization(info);
}

}  // namespace Kovrail::Customization
