#pragma once

#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Ref.h"
#include "game/core/ITrainARS.h"
#include "game/core/ITrainController.h"
#include "game/core/ITrainPneumatic.h"
#include "game/train/BaseTrain.h"

namespace Kovrail {

// The train the player drives: cab lights, announcements, horn, and leaving the cab on foot.
class PlayerTrain : public BaseTrain {
  KOVRAIL_TYPE(PlayerTrain)

  // Found on the train root by Initialize.
  engine::Ref<Systems::ITrainController> TrainController;
  engine::Ref<ITrainPneumatic> TrainPneumatic;
  engine::Ref<Systems::ITrainARS> TrainARS;

  void Initialize(const std::vector<Wagon*>& trainWagons, Kovrail::TrainType type) override;
  void ChangeDoorsState() override;
  void EnableCabineLight() override;
  void EnablePultLight() override;
  void EnableHeadLight() override;
  void PlayAnnouncer() override;
  // Fades the horn in over 0.3 s, or out over 0.3 s and then stops it.
  void SetHorn(bool value) override;
  HeadWagon* GetHead() override;
  // Standing, no traction, and a cab door on either side next to a platform. Only answers:
  // PlaceSpawnAtPlatformDoor moves the spawn point when the driver leaves.
  bool CanExit() override;
  // Moves the head wagon's PlayerSpawn to the cab door next to a platform, when there is one.
  void PlaceSpawnAtPlatformDoor();

  // Lets passengers out at a platform: each wagon its share, or everybody when the count
  // is not below the load.
  void DropPassengers(int passengersCount);
  // Swaps the reverser and turns every wagon about (the other cab becomes the front).
  // Reached only from authored bindings.
  void ReverseTrain();

 private:
  bool PlatformNear(const glm::vec3& point);
  // Local position (in the spawn point's parent) of the cab door next to a platform: the
  // spawn point's own, else the one across the cab; none when neither is by a platform.
  std::optional<glm::vec3> PlatformDoor();
};

}  // namespace Kovrail
