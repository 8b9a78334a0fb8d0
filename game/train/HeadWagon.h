#pragma once

#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "game/core/GameTypes.h"
#include "game/train/Wagon.h"

namespace Kovrail {

class IDestinationLight;
class IHeadLight;
class IPointReceiver;
class IRouteNumberDisplay;

// The driver's cab end of a train. Of a train's two head wagons only the front one has its
// cab enabled: it is driven from, its lights and sign are lit, and route points act on the
// train through it.
class HeadWagon : public Wagon {
  KOVRAIL_TYPE(HeadWagon)
  using StateChangedDelegate = void(bool newState);

  engine::Ref<IHeadLight> _headLight;  // looked up among the children on first use
  bool HeadLightEnabled = false;
  engine::Ref<engine::GameObject> CabineLight;  // active means lit
  bool CabineLightEnabled = false;
  bool PultLightEnabled = false;
  engine::Ref<IDestinationLight> DestinationRenderer;  // optional
  engine::Ref<IRouteNumberDisplay> _RouteNumber;       // optional
  engine::Ref<engine::Transform> PlayerSpawn;          // where the walking player leaves the cab

  // Raised on every write of IsEnabled, after it is stored, also when it does not change.
  engine::Event<bool> CabineStateChanged;

  // The cab is enabled: this is the driving end. (Hides Behaviour::IsEnabled on purpose:
  // for a head wagon "enabled" means its cab; the component's own flag stays reachable as
  // Behaviour::IsEnabled.)
  bool IsEnabled() const { return _IsEnabled; }
  void SetIsEnabled(bool value);

  HeadWagon();
  ~HeadWagon() override;

  void Initialize(BaseTrain* train, RoutePoint* spawnPoint) override;
  void ReverseWagon() override;
  void SpawnCustomization(Customization::ICustomizationItem& info) override;

  engine::Transform* GetPlayerSpawn() const { return PlayerSpawn.Get(); }
  // The speed supervision reports its code here; the cab shows it elsewhere.
  void SetArsCode(Signalling::ALSCode code);
  // Toggles the cab light; returns its new state.
  bool EnableCabineLight();
  // Fades the console light (the global "_PultLight") to on or off; returns `newState`.
  bool ChangePultLightState(bool newState);
  // Returns the new state, or false (changing nothing) without a head-light model.
  bool ChangeHeadLightsState(bool newState);
  void EnableCabine();
  void DisableCabine();

 protected:
  // The wagon's own handling, then, on the driving end only, the point receivers and the
  // point's action: every frame for as long as the point stays ahead of the leading bogie.
  void ProcessRoutePoint(RoutePoint& point) override;

 private:
  bool _IsEnabled = false;
  // A receiver among the head wagon and its children, found at initialisation, with the
  // component it is (looked up once: the point arrives every frame). The component is only
  // used while the handle says the receiver is alive.
  struct PointReceiver {
    engine::Ref<IPointReceiver> receiver;
    engine::Component* component = nullptr;
  };
  std::vector<PointReceiver> _pointReceivers;
};

}  // namespace Kovrail
