#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/IPassenger.h"
#include "game/world/IPassengerAnimator.h"

namespace Kovrail {

class Platform;
class PlayerTrain;

// A pooled figure on a platform. Once a platform hands it the train standing there, it
// walks to the nearest doorway of a wagon with free places and takes a place inside.
class Passenger : public engine::Behaviour, public IPassenger {
  KOVRAIL_TYPE(Passenger)

  engine::Transform* Transform = nullptr;
  bool IsWalking = false;
  bool InTrain = false;
  bool CanBoard = false;  // written every frame by the platform
  engine::Ref<engine::Transform> Target;
  std::int32_t FreeWagonIndex = -1;
  // Raised once, when the passenger reaches its doorway.
  engine::Event<> OnPassengerCame;

  void Board(PlayerTrain* train);
  PlayerTrain* ArrivedTrain() const { return _arrivedTrain.Get(); }
  void StopWalking();
  void Sit() override;
  engine::Transform& GetFigure() override { return GetTransform(); }
  // Remembers the platform slot the passenger was taken from; the platform forgets the
  // passenger when it reaches its doorway (a plain handle, not a subscription: boarding runs
  // during the drive and must not allocate).
  void TakeFrom(Platform& platform, std::size_t slot);
  void ClearListeners();
  // The wagon to walk to: the nearest one with free places and an entrance at the platform,
  // else the first such found searching outward from it; -1 when none.
  int FindFreeWagon(PlayerTrain* train);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  engine::Ref<World::IPassengerAnimator> _animator;
  engine::Ref<PlayerTrain> _arrivedTrain;
  engine::Ref<Platform> _takenFrom;
  std::size_t _takenSlot = 0;

 private:
  void Walk(const engine::Transform& target);
};

}  // namespace Kovrail
