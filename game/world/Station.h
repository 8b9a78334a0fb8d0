#pragma once

#include <cstdint>
#include <vector>

#include "engine/assets/AssetRef.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "game/core/GameTypes.h"
#include "game/core/IStation.h"

namespace Kovrail {

class BaseTrain;
class Platform;
class StationClocks;
class StationMirror;

// A station of the line: its number, the side its platforms are on, and the platforms,
// clocks, mirrors and ambient sound it carries. It sleeps until the player's train enters
// it; the game manager indexes every station of the scene by Id when the drive starts.
class Station : public engine::Behaviour, public IStation {
  KOVRAIL_TYPE(Station)

  std::uint16_t Id = 0;  // unique within the line; 0 is never a station
  DoorSide DoorsSide = DoorSide::Left;
  engine::AssetRef<engine::AudioClip> StationSound;
  // Gathered from the descendants, inactive ones included, in hierarchy order.
  std::vector<engine::Ref<Platform>> Platforms;
  std::vector<engine::Ref<StationMirror>> StationMirrors;
  std::vector<engine::Ref<::Kovrail::StationClocks>> StationClocks;
  std::int32_t activePlatform = -1;  // index into Platforms of the one that got the train
  bool StationEnabled = false;
  engine::Ref<engine::AudioSource> StationSource;

  Station();
  ~Station() override;

  // Wakes the station for the player's train on track `line`; nothing when already awake.
  void EnableStation(std::uint8_t line, BaseTrain* train) override;
  // Puts the station back to sleep; nothing when already asleep.
  void DestroyStation() override;
  Platform* GetActivePlatform() const;
  std::int32_t ActivePlatformLine() const override;
  bool HoldsArrivedTrain() const override;
  std::uint16_t GetId() const override { return Id; }
  DoorSide GetDoorsSide() const override { return DoorsSide; }
  // Switches the clocks and the mirrors.
  void SetStationState(bool state);

  void Awake() override;

 private:
  void OnSettingsChanged();

  engine::Subscription _settingsSubscription;
};

}  // namespace Kovrail
