/*
 * Runs one wagon along the route and keeps its doors, scheme sign and passenger places. Initialize
 * must come first: it caches the transform, route and doors that the other methods use. Calculate
 * then makes each step: it handles the leading route point, lets Move project both bogies onto the
 * track and draw the body toward their middle, and adds the body's shake. The bogie models ask for
 * their track direction after that step. A wagon may stand turned about in its train, so
 * m_isReversed mirrors both its travel direction and its door sides.
 */
#include "game/train/Wagon.h"

#include <cmath>
#include <string>

#include <glm/geometric.hpp>

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/math/MathUtils.h"
#include "engine/math/SameBits.h"
#include "game/core/ActiveDrive.h"
#include "game/core/ICustomizationItem.h"
#include "game/core/IDrive.h"
#include "game/core/IPassenger.h"
#include "game/core/ITrainDoors.h"
#include "game/core/ITrainLighting.h"
#include "game/core/PoolObject.h"
#include "game/route/Route.h"
#include "game/route/StationEnd.h"
#include "game/train/BaseTrain.h"
#include "game/train/CatchUp.h"
#include "game/train/TrainBogey.h"
#include "game/train/TrainMapData.h"
#include "game/train/TransformRefField.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Wagon, "Kovrail.Wagon", void)

namespace Kovrail {

namespace {

DoorSide Mirrored(DoorSide side) {
  return side == DoorSide::Left ? DoorSide::Right : DoorSide::Left;
}

const std::vector<engine::Transform*> kNoEntrances;

using engine::SameBits;

}  // namespace

void Wagon::Reflect(engine::TypeBuilder<Wagon>& type) {
  type.Field("BogeyDistance", &Wagon::BogeyDistance);
  TransformRefField::Add(type, "JitterTransform", &Wagon::JitterTransform);
  type.Field("SpeedModifier", &Wagon::SpeedModifier)
      .Field("JitterUpCurve", &Wagon::JitterUpCurve)
      .Field("JitterUpLength", &Wagon::JitterUpLength)
      .Field("JitterUpMaxValue", &Wagon::JitterUpMaxValue)
      .Field("JitterMaxAngle", &Wagon::JitterMaxAngle)
      .Field("DoorsSide", &Wagon::DoorsSide)
      .Field("RouteSign", &Wagon::RouteSign)
      .Field("PassengerPlaces", &Wagon::PassengerPlaces)
      .Field("m_isReversed", &Wagon::m_isReversed);
}

Wagon::Wagon() = default;
Wagon::~Wagon() = default;

BaseTrain* Wagon::Train() const { return m_Train.Get(); }

ITrainDoors* Wagon::Doors() const { return _trainDoors.Get(); }

DoorState Wagon::DoorsState() const {
  ITrainDoors* doors = _trainDoors.Get();
  return doors ? doors->CurrentState() : DoorState::Closed;
}

// The way the wagon travels, which for a turned wagon is opposite to its model's forward. It reads
// the cached transform, so Initialize must have set that.
glm::vec3 Wagon::Direction() const {
  const glm::vec3 forward = m_CachedTransform->Forward();
  return m_isReversed ? -forward : forward;
}

void Wagon::Initialize(BaseTrain* train, RoutePoint* spawnPoint) {
  m_Train = train;
  m_CachedTransform = &GetTransform();
  firstPoint = spawnPoint;
  secondPoint = spawnPoint;
  const IDrive* drive = GetGameObject().GetWorld().GetService<ActiveDrive>().Get();
  m_route = drive ? drive->DriveRoute() : nullptr;
  m_firstPlace.Reset();
  m_secondPlace.Reset();
  m_memo.Forget();
  // The largest 64-bit number, which no real frame count reaches, so BogeyTrackDirection answers
  // false until Calculate has made a step.
  m_stepFrame = ~std::uint64_t{0};
  if (!m_route)
    engine::Log::Error("Wagon '" + GetGameObject().GetName() + "' has no route to run on");
  m_routeMoved = {};
  if (m_route)
    m_routeMoved = m_route->Moved.Subscribe([this](glm::vec3 offset) {
      // These are stored world positions. When the route shifts its points they must shift by the
      // same offset, or the distance check in ProcessRoutePoint would compare an old place with a
      // new one.
      m_FirstBogey -= offset;
      m_SecondBogey -= offset;
      RotationCenter -= offset;
    });

  _trainDoors = GetGameObject().GetComponentInChildren<ITrainDoors>(true);
  if (ITrainDoors* doors = _trainDoors.Get())
    doors->SetCurrentSide(m_isReversed ? Mirrored(DoorsSide) : DoorsSide);

  // Between -1 and 1, drawn once per initialisation. It shifts this wagon's shake in phase and
  // strength, so that neighbouring wagons do not sway in step.
  RandomRotation = engine::Random::Range(-100.0f, 100.0f) / 100.0f;
  SetupPlaces();
  trainDirection = Direction();
  if (engine::Transform* jitter = JitterTransform.Get())
    _JitterOriginalPosition = jitter->GetLocalPosition();
  // Adding zero alters no ordinary float, but -0.0 + 0.0 gives +0.0. The sign test also turns away
  // plain negatives such as -0.5; those merely take the full sum in Calculate, with the same
  // result.
  m_jitterRestExact = !std::signbit(_JitterOriginalPosition.x) &&
                      !std::signbit(_JitterOriginalPosition.y) &&
                      !std::signbit(_JitterOriginalPosition.z);

  RoutePointsActions.clear();
  RoutePointsActions.emplace_back(typeid(StationEnd),
                                  [this](RoutePoint&) { DroppedPassengers = false; });

  if (auto* lighting = GetGameObject().GetComponentInChildren<ITrainLighting>(true))
    lighting->AddObjectToLighting(GetGameObject());

  _trainBogies.clear();
  // The order found here matters: the first bogie is paired with m_FirstBogey, on the model's
  // forward side, and the second with m_SecondBogey.
  for (TrainBogey* bogey : GetGameObject().GetComponentsInChildren<TrainBogey>(true))
    _trainBogies.emplace_back(bogey);

  const glm::vec3 direction = Direction();
  // With no displacement the bogies are projected from where the wagon stands; TurnBogies then
  // sets the models at once instead of easing them round.
  TrainForce = glm::vec3(0.0f);
  ProjectBogies(train ? train->Id() : 0, direction, m_CachedTransform->Forward());
  TurnBogies(direction, true);
}

void Wagon::Calculate(float trainSpeed, Kovrail::ReverserPosition) {
  if (!m_route || !firstPoint || !secondPoint) return;
  const float t = engine::Time::DeltaTime();
  const auto time = static_cast<float>(engine::Time::Elapsed());
  BaseTrain* train = m_Train.Get();
  const float trainSpeedForJitter = train ? train->Speed : trainSpeed;

  // Done before the move, so it tests the bogie position that the previous step left.
  if (RoutePoint* leading = LeadingPoint()) ProcessRoutePoint(*leading);

  const std::uint8_t trainId = train ? train->Id() : 0;
  // When the last remembered step moved nothing and the inputs are the same, the projection is
  // skipped and the remembered direction used. The shake below still runs, because it depends on
  // time.
  const glm::vec3 direction = m_memo.StandsAsBefore(StepInputs(t, trainSpeed, trainId))
                                  ? m_memo.StillDirection()
                                  : Move(t, trainSpeed, trainId);

  if (engine::Transform* jitter = JitterTransform.Get()) {
    // Full speed for the curve is 90 km/h, so 45 km/h reads it at 0.5. The factor scales both
    // bounce and roll.
    const float speedFactor = SpeedModifier.Evaluate(trainSpeedForJitter / 90.0f);
    const float bounce = JitterUpCurve.Evaluate(RandomRotation * 20.0f + time / JitterUpLength) *
                         speedFactor * (JitterUpMaxValue + RandomRotation * 0.01f);
    // No bounce (a train at rest) adds only zeros, which leave the original position as it is
    // unless it holds a negative zero; the body's up direction need not be worked out then.
    jitter->SetLocalPosition(bounce == 0.0f && m_jitterRestExact
                                 ? _JitterOriginalPosition
                                 : _JitterOriginalPosition + bounce * jitter->Up());
    // The sine runs at 3 radians a second, so one full sway takes about 2.1 seconds.
    const float roll = std::sin(3.0f * time + RandomRotation) *
                       (JitterMaxAngle + RandomRotation * 0.1f) * speedFactor;
    jitter->SetLocalRotation(m_memo.Roll(roll));
  }

  // The bogie models read these later in the same frame; the frame number tells them that the
  // direction is fresh.
  m_stepDirection = direction;
  m_stepFrame = engine::Time::FrameCount();
}

glm::vec3 Wagon::Move(float t, float trainSpeed, std::uint8_t trainId) {
  const glm::vec3 start = m_CachedTransform->GetPosition();
  const glm::quat startRotation = m_CachedTransform->GetRotation();
  // Kept to tell at the end whether the projection went on to other route points.
  RoutePoint* const startFirst = firstPoint;
  RoutePoint* const startSecond = secondPoint;

  const glm::vec3 forward = m_CachedTransform->Forward();
  const glm::vec3 direction = m_isReversed ? -forward : forward;
  // The displacement for this frame: 36 km/h is 10 m/s, which over 0.02 s gives 0.2 m along the
  // direction of travel.
  TrainForce = t * (trainSpeed / 3.6f) * direction;
  ProjectBogies(trainId, direction, forward);

  // Runs from the second bogie to the first, along the model's forward. It is not flipped for a
  // reversed wagon, so the turn below keeps such a wagon facing backwards.
  RotateVector = m_FirstBogey - m_SecondBogey;
  RotationCenter = (m_FirstBogey + m_SecondBogey) * 0.5f;

  // The speed's km/h number used as metres per second: a bound on the catch-up, not the
  // motion itself, which comes from the bogies.
  const glm::vec3 position = CatchUp(start, RotationCenter, t * trainSpeed);
  // Bogies that coincide (both held at the end of the line) give no axis to turn to.
  glm::quat rotation = startRotation;
  if (glm::dot(RotateVector, RotateVector) > 1e-10f) {
    // Here the same product is a limit in degrees: 36 km/h over 0.02 s allows a turn of 0.72. At
    // speed 0 the limit is 0 and the rotation stays.
    rotation =
        engine::MathUtils::RotateTowards(rotation, m_memo.LookAlong(RotateVector), t * trainSpeed);
  }
  m_CachedTransform->SetPositionAndRotation(position, rotation);

  // A step that left everything where it was (a train at rest) is repeated exactly by the next
  // one with the same inputs.
  WagonMotionMemo::Step before = StepInputs(t, trainSpeed, trainId);
  // The transform has been written by now, so the pose from before the step is put back. The route
  // points in the record are the later ones, which is harmless: if they changed, the step is not
  // reported as still.
  before.position = start;
  before.rotation = startRotation;
  m_memo.RememberStep(before,
                      firstPoint == startFirst && secondPoint == startSecond &&
                          SameBits(position, start) && SameBits(rotation, startRotation),
                      direction);
  return direction;
}

// Gathers the inputs that decide the outcome of Move. A new input to the motion belongs here too,
// or a resting wagon would go on repeating its old step after that input changed. The route is
// used unchecked; Calculate tests it first.
WagonMotionMemo::Step Wagon::StepInputs(float t, float trainSpeed, std::uint8_t trainId) const {
  WagonMotionMemo::Step step;
  step.position = m_CachedTransform->GetPosition();
  step.rotation = m_CachedTransform->GetRotation();
  step.deltaTime = t;
  step.speed = trainSpeed;
  step.first = firstPoint;
  step.second = secondPoint;
  step.moveCount = m_route->MoveCount();
  step.bogeyDistance = BogeyDistance;
  step.reversed = m_isReversed;
  step.trainId = trainId;
  step.topLevel = !m_CachedTransform->GetParent();
  return step;
}

void Wagon::ProjectBogies(std::uint8_t trainId, const glm::vec3& direction,
                          const glm::vec3& forward) {
  if (!m_route || !firstPoint || !secondPoint) return;
  const glm::vec3 position = m_CachedTransform->GetPosition();
  // Measured from the wagon's centre to each bogie: with a BogeyDistance of 3 the two points lie 6
  // m apart before projection. The offset follows the model's forward, while `direction` tells the
  // route which way the wagon travels.
  const glm::vec3 offset = forward * BogeyDistance;
  m_FirstBogey = m_route->GetProjectedPosition(trainId, position + offset + TrainForce, direction,
                                               firstPoint, m_firstPlace);
  m_SecondBogey = m_route->GetProjectedPosition(trainId, position - offset + TrainForce, direction,
                                                secondPoint, m_secondPlace);
}

bool Wagon::BogeyTrackDirection(const TrainBogey& bogey, glm::vec3& direction) const {
  // Calculate stamps the frame only after it has found a route and both points, so a matching
  // stamp also covers the dereferences below. A stale stamp means the wagon has not stepped yet
  // this frame.
  if (!m_route || _trainBogies.size() < 2 || m_stepFrame != engine::Time::FrameCount())
    return false;
  const TrainBogey* first = _trainBogies[0].Get();
  const TrainBogey* second = _trainBogies[1].Get();
  if (!first || !second || (&bogey != first && &bogey != second)) return false;
  direction = &bogey == first
                  ? m_route->GetDirectionVector(m_FirstBogey, *firstPoint, m_stepDirection)
                  : m_route->GetDirectionVector(m_SecondBogey, *secondPoint, m_stepDirection);
  return true;
}

// Turns both bogies or neither. With `start` they take the track direction at once, otherwise they
// are limited by the turning rate in SetDirection.
void Wagon::TurnBogies(const glm::vec3& direction, bool start) {
  if (!m_route || _trainBogies.size() < 2) return;
  TrainBogey* first = _trainBogies[0].Get();
  TrainBogey* second = _trainBogies[1].Get();
  if (!first || !second) return;
  const glm::vec3 firstDirection =
      m_route->GetDirectionVector(m_FirstBogey, *firstPoint, direction);
  const glm::vec3 secondDirection =
      m_route->GetDirectionVector(m_SecondBogey, *secondPoint, direction);
  if (start) {
    first->SetStartDirection(firstDirection);
    second->SetStartDirection(secondDirection);
  } else {
    first->SetDirection(firstDirection);
    second->SetDirection(secondDirection);
  }
}

void Wagon::ProcessRoutePoint(RoutePoint& point) {
  // The point's id and place are read once per point (and again after the points moved): the
  // wagon asks about the same point every frame until its bogie gets there.
  const WagonMotionMemo::PointSeen& seen = m_memo.See(point, m_route);
  // A point is handled once: the wagon stays near it for several frames, and its actions would
  // otherwise run in each of them.
  if (UsedPointId == seen.id) return;
  const glm::vec3 toPoint = LeadingBogey() - seen.position;
  // Squared distance, so the limit is 1 m: at 0.8 m the value is 0.64 and the point counts as
  // reached.
  if (glm::dot(toPoint, toPoint) > 1.0f) return;
  // This is the point's runtime type, compared exactly below. An action registered for StationEnd
  // does not run for a class derived from it.
  const std::type_index kind(typeid(point));
  for (auto& [actionKind, action] : RoutePointsActions)
    if (actionKind == kind) action(point);
  // Marked even when no action matched, so that an ordinary point is not tested again.
  UsedPointId = point.Id;
}

void Wagon::ReverseWagon() { m_isReversed = !m_isReversed; }

void Wagon::SpawnCustomization(Customization::ICustomizationItem& info) {
  SpawnCustomizationItem(info, false);
}

void Wagon::SpawnCustomizationItem(Customization::ICustomizationItem& info, bool isHead) {
  engine::Transform* body = JitterTransform.Get();
  // Hung on the shaking body where there is one, so that the item moves with it.
  engine::GameObject& parent = body ? body->GetGameObject() : GetGameObject();
  engine::GameObject* item = info.SpawnItem(parent, isHead);
  if (!item) return;
  if (auto* lighting = GetGameObject().GetComponentInChildren<ITrainLighting>(true))
    lighting->AddObjectToLighting(*item);
}

void Wagon::SetTrainData() {
  engine::Renderer* sign = RouteSign.Get();
  BaseTrain* train = m_Train.Get();
  // The material is checked through the shared one, and the copy is made further down, only once
  // there is a picture to put on it.
  if (!sign || !train || !sign->GetSharedMaterial()) return;
  const IDrive* drive = GetGameObject().GetWorld().GetService<ActiveDrive>().Get();
  const TrainMapData* data = drive ? drive->GetTrainData(train->TrainType) : nullptr;
  if (!data || !data->InteriorSchemeTexture) return;
  // The sign's own copy: every wagon of every train shares the authored material.
  std::shared_ptr<engine::Material> material = sign->GetMaterial();
  material->SetMainTexture(data->InteriorSchemeTexture.Shared());
  // The scheme picture holds both halves; a wagon turned about shows the other one.
  if (m_isReversed) material->SetMainTextureOffset(engine::Vector2(0.0f, 0.5f));
}

void Wagon::TriggerDoors(DoorState doorState, DoorSide side) {
  ITrainDoors* doors = _trainDoors.Get();
  if (!doors) return;
  // The entrances are looked up by the train's DoorsSide, not by `side`, so the train must hold
  // the new side before this call.
  CanPlacePassengers = !GetEntrances().empty();
  // `side` is given as the train sees it. On a turned wagon the train's left is the wagon's right.
  if (m_isReversed) side = Mirrored(side);
  DoorsSide = side;
  doors->SetCurrentSide(side);
  doors->ChangeState(doorState);
}

const std::vector<engine::Transform*>& Wagon::GetEntrances() {
  ITrainDoors* doors = _trainDoors.Get();
  BaseTrain* train = m_Train.Get();
  // A reference is returned, so the empty answer has to be an object that outlives the call.
  if (!doors || !train) return kNoEntrances;
  return doors->GetEntrances(m_isReversed ? Mirrored(train->DoorsSide) : train->DoorsSide);
}

// Also refreshes CanPlacePassengers, without which DropPassengers lets nobody out.
bool Wagon::OnPlatform() {
  CanPlacePassengers = !GetEntrances().empty();
  return CanPlacePassengers;
}

void Wagon::SetupPlaces() {
  FreeSittingPlacesIndexes.clear();
  FreePlacesIndexes.clear();
  // The free lists hold byte indexes: places past the 256th cannot be offered.
  if (PassengerPlaces.size() > 256) {
    engine::Log::Warning("Wagon '" + GetGameObject().GetName() + "' has " +
                         std::to_string(PassengerPlaces.size()) +
                         " passenger places; only the first 256 are used");
    // With 300 authored places, 256 remain, and their indexes 0 to 255 just fit in a byte.
    PassengerPlaces.resize(256);
  }
  for (std::size_t i = 0; i < PassengerPlaces.size(); ++i) {
    PassengerPlaces[i].IsOccupied = false;
    PassengerPlaces[i].Transform.Reset();
    auto& list = PassengerPlaces[i].IsSitting ? FreeSittingPlacesIndexes : FreePlacesIndexes;
    list.push_back(static_cast<std::uint8_t>(i));
  }
  // The count itself can be 256, one more than a byte holds, hence the wider type.
  FreePlaces = static_cast<std::uint16_t>(PassengerPlaces.size());
  TakenPlaces = 0;
  engine::Transform& body = JitterTransform ? *JitterTransform : GetTransform();
  // PlacePassenger hangs one figure per place under this same body, so room for a full wagon is
  // set aside here.
  body.ReserveChildren(body.GetChildCount() + PassengerPlaces.size());
}

bool Wagon::PlacePassenger(IPassenger& passenger) {
  if (FreePlaces == 0) return false;
  // Seats are given out first; standing places are used only once no seat is free.
  std::vector<std::uint8_t>& list =
      FreeSittingPlacesIndexes.empty() ? FreePlacesIndexes : FreeSittingPlacesIndexes;
  if (list.empty()) return false;
  // The pick indexes the list directly, so this relies on Range leaving out its upper bound. The
  // list is not empty here.
  const auto pick =
      static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(list.size())));
  const std::uint8_t index = list[pick];
  PassengerPlace& place = PassengerPlaces[index];

  engine::Transform& body = JitterTransform ? *JitterTransform : GetTransform();
  engine::Transform& figure = passenger.GetFigure();
  place.IsOccupied = true;
  // Parent first: the position and rotation set below are relative to the wagon's body, so the
  // passenger then travels and shakes with it.
  figure.SetParent(&body, false);
  place.Transform = &figure;
  figure.SetLocalPosition(place.Position);
  figure.SetLocalRotation(engine::MathUtils::AngleAxis(place.YRotation, glm::vec3(0, 1, 0)));
  if (place.IsSitting) passenger.Sit();
  list.erase(list.begin() + static_cast<std::ptrdiff_t>(pick));

  // FreePlaces, TakenPlaces and the two free lists must change together, here and in
  // DropPassenger.
  --FreePlaces;
  ++TakenPlaces;
  if (BaseTrain* train = m_Train.Get()) ++train->TotalPassengers;
  return true;
}

// Empties occupied places from the lowest index up and returns how many were emptied: asked for 5
// with 3 aboard, it gives 3.
int Wagon::DropPassengers(int passengersCount) {
  if (!CanPlacePassengers || DroppedPassengers) return 0;
  int dropped = 0;
  for (std::size_t i = 0; i < PassengerPlaces.size() && dropped < passengersCount; ++i) {
    if (!PassengerPlaces[i].IsOccupied) continue;
    DropPassenger(static_cast<std::uint8_t>(i));
    ++dropped;
  }
  // Set even when nobody got off. Further calls return 0 until the wagon reaches a StationEnd
  // point, whose action clears the flag.
  DroppedPassengers = true;
  return dropped;
}

void Wagon::DropPassenger(std::uint8_t index) {
  if (index >= PassengerPlaces.size()) return;
  PassengerPlace& place = PassengerPlaces[index];
  // Without this check, dropping an empty place would list its index as free twice and throw the
  // counts off.
  if (!place.IsOccupied) return;
  if (engine::Transform* figure = place.Transform.Get()) {
    // The figure goes back to its pool; one without a PoolObject is left as it is, and the place
    // is freed either way.
    if (auto* member = figure->GetGameObject().GetComponent<PoolObject>()) member->ReturnObject();
  }
  place.Transform.Reset();
  place.IsOccupied = false;
  (place.IsSitting ? FreeSittingPlacesIndexes : FreePlacesIndexes).push_back(index);
  // The index is back in the list for its kind, so PlacePassenger can offer the place again.
  --TakenPlaces;
  ++FreePlaces;
}

}  // namespace Kovrail
