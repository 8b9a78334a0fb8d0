/*
 * Keeps two text lines on a driver's screen up to date: the door state, and the current or next
 * station. Start finds the wagon and train, subscribes to the train's door and station events and
 * fills both lines once; afterwards the events drive ShowDoors and ShowStation. Update only
 * repeats a search for the next station that found nothing.
 */
#include "game/systems/DriverScreenStatus.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "game/core/ActiveDrive.h"
#include "game/core/IDrive.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/route/Route.h"
#include "game/route/StationStart.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"

KOVRAIL_REGISTER_TYPE(Kovrail::Systems::DriverScreenStatus, "Kovrail.Systems.DriverScreenStatus",
                      void)

namespace Kovrail::Systems {

namespace {

// Far enough to reach the next station from anywhere between two (route points lie a few
// metres apart), short of walking a whole line for nothing at its end.
constexpr std::uint16_t kStationSearchPoints = 4000;
// Spaces out the repeated searches, since each may walk thousands of route points.
constexpr float kSearchAgainSeconds = 0.5f;

}  // namespace

void DriverScreenStatus::Reflect(engine::TypeBuilder<DriverScreenStatus>& type) {
  type.Field("_doorsText", &DriverScreenStatus::_doorsText)
      .Field("_stationText", &DriverScreenStatus::_stationText)
      .Field("_doorsClosed", &DriverScreenStatus::_doorsClosed)
      .Field("_doorsOpen", &DriverScreenStatus::_doorsOpen)
      .Field("_atStation", &DriverScreenStatus::_atStation)
      .Field("_nextStation", &DriverScreenStatus::_nextStation);
}

void DriverScreenStatus::Start() {
  RestWhileUnwatched();  // only the picture shows the lines
  _headWagon = GetGameObject().GetComponentInParent<HeadWagon>(true);
  // Without a wagon or train nothing is subscribed and the texts stay as they were.
  _train = _headWagon ? _headWagon->Train() : nullptr;
  BaseTrain* train = _train.Get();
  if (!train) return;
  m_doorsChanged =
      train->DoorsStateChanged.Subscribe([this](DoorState state) { ShowDoors(state); });
  // Raised before the new number is stored: the handler is given it.
  m_stationChanged = train->StationChanged.Subscribe([this](std::uint16_t id) { ShowStation(id); });
  // The events report changes only, so the state at the start is shown by hand, through the same
  // handlers.
  ShowDoors(train->DoorsState);
  ShowStation(train->StationId());
}

// Idle unless the last search came back empty, for example because no drive or route was there
// yet. ShowStation clears the timer, so a failed retry waits the full interval again.
void DriverScreenStatus::Update() {
  if (!m_nextPending) return;
  m_sinceSearch += engine::Time::DeltaTime();
  if (m_sinceSearch < kSearchAgainSeconds) return;
  if (const BaseTrain* train = _train.Get()) ShowStation(train->StationId());
}

// Both handlers capture this, so the subscriptions are dropped when the component is destroyed.
void DriverScreenStatus::OnDestroy() {
  m_doorsChanged = {};
  m_stationChanged = {};
}

// Every state other than Open, Moving included, shows the closed text.
void DriverScreenStatus::ShowDoors(DoorState state) {
  if (engine::Text* text = _doorsText.Get())
    text->SetText(Localized(state == DoorState::Open ? _doorsOpen : _doorsClosed));
}

// An id of 0 means the train is at no station, and the next one ahead is looked up instead. Once
// found, that name stays until the next station event; while none is found the line is blank and
// Update keeps trying.
void DriverScreenStatus::ShowStation(std::uint16_t stationId) {
  engine::Text* text = _stationText.Get();
  if (!text) return;
  // Id 5 becomes the key "#Station.5"; if it has no translation, the key itself is shown.
  const auto name = [](std::uint16_t id) { return Localized(engine::Format("#Station.{0}", id)); };
  if (stationId != 0) {
    m_nextPending = false;
    text->SetText(engine::Format(Localized(_atStation), name(stationId)));
    return;
  }
  const std::uint16_t next = NextStationAhead();
  m_nextPending = next == 0;
  m_sinceSearch = 0.0f;
  text->SetText(next != 0 ? engine::Format(Localized(_nextStation), name(next)) : std::string());
}

std::uint16_t DriverScreenStatus::NextStationAhead() const {
  const HeadWagon* head = _headWagon.Get();
  const IDrive* drive = GetWorld().GetService<ActiveDrive>().Get();
  const Route* route = drive ? drive->DriveRoute() : nullptr;
  if (!route || !head) return 0;
  // The leading bogie's point, and the way the wagon runs (its bogies' line, turned about
  // for a reversed wagon).
  const bool reversed = head->IsReversed();
  // On a reversed wagon the second bogie leads, so both the starting point and the direction are
  // swapped; changing just one would search from the wrong end or the wrong way.
  const RoutePoint* ahead = reversed ? head->secondPoint : head->firstPoint;
  if (!ahead) return 0;
  const glm::vec3 direction = reversed ? -head->RotateVector : head->RotateVector;
  const StationStart* entry =
      route->GetPointAlongCourse<StationStart>(ahead->Id, direction, true, kStationSearchPoints);
  return entry ? entry->StationId : 0;
}

// Only text starting with '#' is treated as a key. Plain text, unknown keys and all text while
// there is no localization system come back unchanged; the empty check must precede the look at
// the first character.
std::string DriverScreenStatus::Localized(const std::string& text) {
  const LocalizationSystem* localization = LocalizationSystem::Instance();
  if (text.empty() || text[0] != '#' || !localization || !localization->HasKey(text)) return text;
  return localization->GetString(text);
}

}  // namespace Kovrail::Systems
