#pragma once

#include <cstdint>
#include <functional>
#include <typeindex>
#include <utility>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/FloatCurve.h"
#include "engine/render/Renderer.h"
#include "game/core/GameTypes.h"
#include "game/route/BogeyPlace.h"
#include "game/train/PassengerPlace.h"
#include "game/train/WagonMotionMemo.h"

namespace Kovrail {

class BaseTrain;
class ITrainDoors;
class IPassenger;
class Route;
class RoutePoint;
class TrainBogey;
namespace Customization {
class ICustomizationItem;
}

// One car of a train. Every frame its train hands it the speed; the wagon moves its two
// bogies along the track, sets its body between them, turns the bogies and adds a small
// speed-dependent bounce and roll to the visible body. The track geometry comes from the
// route's queries; the wagon integrates no physics.
class Wagon : public engine::Behaviour {
  KOVRAIL_TYPE(Wagon)
  using RoutePointAction = std::function<void(RoutePoint& point)>;

  // Authored motion values. Metres, seconds, degrees.
  float BogeyDistance = 6.5f;                      // from the wagon's centre to each bogie
  engine::Ref<engine::Transform> JitterTransform;  // the visible body
  engine::FloatCurve SpeedModifier = engine::FloatCurve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f);
  engine::FloatCurve JitterUpCurve = engine::FloatCurve::Constant(0.0f, 1.0f, 0.0f);
  float JitterUpLength = 30.0f;
  float JitterUpMaxValue = 0.1f;
  float JitterMaxAngle = 0.1f;
  // The side of this wagon's doors as built; mirrored for a reversed wagon.
  DoorSide DoorsSide = DoorSide::Left;
  engine::Ref<engine::Renderer> RouteSign;  // the line scheme inside the wagon, optional

  // Motion state.
  std::uint16_t UsedPointId = 65535;  // last route point processed by this wagon
  glm::vec3 m_FirstBogey{0.0f};       // track position of the bogie ahead along the facing
  glm::vec3 m_SecondBogey{0.0f};
  RoutePoint* firstPoint = nullptr;  // the point each bogie is heading for
  RoutePoint* secondPoint = nullptr;
  glm::vec3 RotateVector{0.0f};    // first bogie minus second bogie
  glm::vec3 RotationCenter{0.0f};  // midpoint of the bogies
  glm::vec3 TrainForce{0.0f};      // this frame's displacement along the direction of travel
  float RandomRotation = 0.0f;     // per-wagon phase in [-1, 1]
  // Wagon-level reactions by the exact kind of the route point.
  std::vector<std::pair<std::type_index, RoutePointAction>> RoutePointsActions;

  // Passenger places, authored on the body; at most 256 (indexed by a byte).
  std::vector<PassengerPlace> PassengerPlaces;
  std::vector<std::uint8_t> FreeSittingPlacesIndexes;
  std::vector<std::uint8_t> FreePlacesIndexes;
  std::uint16_t FreePlaces = 0;
  std::uint16_t TakenPlaces = 0;
  bool CanPlacePassengers = false;  // an entrance faces a platform on the current side
  bool DroppedPassengers = false;   // passengers were let out at this stop

  Wagon();
  ~Wagon() override;

  BaseTrain* Train() const;
  bool IsReversed() const { return m_isReversed; }
  // Direction of travel at initialisation; not updated afterwards.
  const glm::vec3& TrainDirection() const { return trainDirection; }
  ITrainDoors* Doors() const;
  // The wagon's doors' state; Closed without doors.
  DoorState DoorsState() const;

  virtual void Initialize(BaseTrain* train, RoutePoint* spawnPoint);
  // Once per frame, from the train. The reverser takes no part in the motion.
  virtual void Calculate(float trainSpeed, Kovrail::ReverserPosition reverserPosition);
  virtual void TriggerDoors(DoorState doorState, DoorSide side);
  virtual void ReverseWagon();
  virtual void SpawnCustomization(Customization::ICustomizationItem& info);

  // Puts the line scheme of the train's type on RouteSign.
  void SetTrainData();

  // Passenger places. Seats are taken before standing places; a passenger let out goes
  // back to its pool.
  void SetupPlaces();
  bool PlacePassenger(IPassenger& passenger);
  int DropPassengers(int passengersCount);
  void DropPassenger(std::uint8_t index);
  // The door openings at a platform on the train's door side (mirrored for a reversed
  // wagon); empty without doors.
  const std::vector<engine::Transform*>& GetEntrances();
  bool OnPlatform();
  // The track direction for one of its two bogies as the wagon stepped this frame; false when
  // it has not stepped this frame or `bogey` is not one of them.
  bool BogeyTrackDirection(const TrainBogey& bogey, glm::vec3& direction) const;

 protected:
  // The wagon's own handling of the point ahead of its leading bogie: once per point, when
  // the bogie is within a metre of it.
  virtual void ProcessRoutePoint(RoutePoint& point);
  // Places an item under the visible body and registers it for lighting.
  void SpawnCustomizationItem(Customization::ICustomizationItem& info, bool isHead);

  // The direction of travel: the facing, negated for a reversed wagon.
  glm::vec3 Direction() const;
  const glm::vec3& LeadingBogey() const { return m_isReversed ? m_SecondBogey : m_FirstBogey; }
  RoutePoint* LeadingPoint() const { return m_isReversed ? secondPoint : firstPoint; }

  engine::Ref<BaseTrain> m_Train;
  bool m_isReversed = false;
  engine::Transform* m_CachedTransform = nullptr;
  glm::vec3 trainDirection{0.0f};
  glm::vec3 _JitterOriginalPosition{0.0f};
  engine::Ref<ITrainDoors> _trainDoors;
  std::vector<engine::Ref<TrainBogey>> _trainBogies;

 private:
  // Moves the wagon along the track for one frame; returns the direction of travel.
  glm::vec3 Move(float t, float trainSpeed, std::uint8_t trainId);
  // What decides a step made now (the wagon's place as it stands).
  WagonMotionMemo::Step StepInputs(float t, float trainSpeed, std::uint8_t trainId) const;
  void ProjectBogies(std::uint8_t trainId, const glm::vec3& direction, const glm::vec3& forward);
  void TurnBogies(const glm::vec3& direction, bool start);

  // The drive's route, taken from the game manager at initialisation; it outlives the
  // trains (both live until the scene ends).
  Route* m_route = nullptr;
  // Shifts the bogies' places when the route moves: read before this wagon's next Move (the
  // wagon's own point check, a driver's physics step), they must stand on the moved track.
  engine::Subscription m_routeMoved;
  // Each bogie's place on the route, kept between frames.
  BogeyPlace m_firstPlace;
  BogeyPlace m_secondPlace;
  // The repeated work that the motion leaves out.
  WagonMotionMemo m_memo;
  // The direction of travel of the last step, and the frame it was made in.
  glm::vec3 m_stepDirection{0.0f};
  std::uint64_t m_stepFrame = ~std::uint64_t{0};
  // Whether a body at rest is exactly at its original position (no negative zero in it).
  bool m_jitterRestExact = false;
};

}  // namespace Kovrail
