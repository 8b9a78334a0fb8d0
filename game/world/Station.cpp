/*
 * Wakes a station and puts it back to sleep as one unit. Awake collects the parts below it and
 * leaves them switched off, EnableStation fills the platforms and starts the sound, clocks and
 * mirrors, and DestroyStation undoes this. StationEnabled guards both calls, and the getters
 * answer from activePlatform. Awake has to run first, since the lists and the sound source are
 * empty until then.
 */
#include "game/world/Station.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "game/frontend/Settings.h"
#include "game/train/PlayerTrain.h"
#include "game/world/Platform.h"
#include "game/world/StationClocks.h"
#include "game/world/StationMirror.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Station, "Kovrail.Station", void)

namespace Kovrail {

namespace {

template <class T>
std::vector<engine::Ref<T>> Gather(const engine::GameObject& root) {
  std::vector<engine::Ref<T>> found;
  for (T* component : root.GetComponentsInChildren<T>(true)) found.emplace_back(component);
  return found;
}

}  // namespace

void Station::Reflect(engine::TypeBuilder<Station>& type) {
  type.Field("Id", &Station::Id)
      .Field("DoorsSide", &Station::DoorsSide)
      .Field("StationSound", &Station::StationSound);
}

Station::Station() = default;
Station::~Station() = default;

void Station::Awake() {
  Platforms = Gather<Platform>(GetGameObject());
  StationMirrors = Gather<StationMirror>(GetGameObject());
  StationClocks = Gather<Kovrail::StationClocks>(GetGameObject());
  // Comes after the gathering because it works through the lists filled above.
  SetStationState(false);

  auto* source = GetGameObject().AddComponent<engine::AudioSource>();
  source->SetPlayOnAwake(false);
  source->SetLoop(true);
  source->SetClip(StationSound);
  source->Stop();
  StationSource = source;

  // Held by the station, so a settings change after the scene is gone reaches nobody.
  _settingsSubscription = Settings::SettingsChanged.Subscribe([this] { OnSettingsChanged(); });
}

void Station::EnableStation(std::uint8_t line, BaseTrain* train) {
  if (StationEnabled) return;
  // Null when the train is of another kind; the platforms are then populated without a player
  // train.
  auto* player = dynamic_cast<PlayerTrain*>(train);
  for (std::size_t i = 0; i < Platforms.size(); ++i) {
    Platform* platform = Platforms[i].Get();
    if (!platform) continue;
    platform->Populate(line, player);
    if (activePlatform == -1 && platform->Line == line)
      activePlatform = static_cast<std::int32_t>(i);
  }
  if (engine::AudioSource* source = StationSource.Get()) source->Play();
  SetStationState(true);
  StationEnabled = true;
}

void Station::DestroyStation() {
  if (!StationEnabled) return;
  for (const auto& platform : Platforms)
    if (platform) platform->Destroy();
  if (engine::AudioSource* source = StationSource.Get()) source->Stop();
  SetStationState(false);
  StationEnabled = false;
  // Lets the next EnableStation choose again; an old index would block its search.
  activePlatform = -1;
}

Platform* Station::GetActivePlatform() const {
  if (activePlatform < 0 || static_cast<std::size_t>(activePlatform) >= Platforms.size())
    return nullptr;
  return Platforms[static_cast<std::size_t>(activePlatform)].Get();
}

std::int32_t Station::ActivePlatformLine() const {
  const Platform* platform = GetActivePlatform();
  // -1 stands for no active platform, a value no std::uint8_t track number can take.
  return platform ? platform->Line : -1;
}

bool Station::HoldsArrivedTrain() const {
  const Platform* platform = GetActivePlatform();
  return platform && platform->ArrivedTrain();
}

void Station::SetStationState(bool state) {
  for (const auto& clocks : StationClocks)
    if (clocks) clocks->SetEnabled(state);
  for (const auto& mirror : StationMirrors) {
    // One lost mirror is logged and passed over, so the others still switch.
    if (!mirror) {
      engine::Log::Warning(engine::Format("Mirror not found at station {0}!", Id));
      continue;
    }
    mirror->ChangeState(state);
  }
}

void Station::OnSettingsChanged() {
  if (!StationEnabled) return;
  for (const auto& mirror : StationMirrors) {
    if (!mirror) {
      engine::Log::Warning(engine::Format("Mirror not found at station {0}!", Id));
      continue;
    }
    // The station's state has not changed; the repeated call makes the mirror read the mirrors
    // setting again.
    mirror->ChangeState(true);
  }
}

}  // namespace Kovrail
