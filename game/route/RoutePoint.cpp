#include "game/route/RoutePoint.h"

#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/World.h"
#include "game/core/ActiveDrive.h"
#include "game/core/IDrive.h"
#include "game/route/IPointTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::RoutePoint, "Kovrail.RoutePoint", void)

namespace Kovrail {

namespace {

// The double nearest to the shortest text that reads back to `value`: the JSON writer then
// prints "10.1" rather than the float's exact "10.100000381469727", and it still reads back
// to the same 32-bit value.
double ShortestDecimal(float value) {
  char buffer[64];
  char* end = fmt::format_to(buffer, "{}", value);
  double result = value;
  std::from_chars(buffer, end, result);
  return result;
}

// "Position" is stored as {"x": .., "y": .., "z": ..}; keys left out keep their values.
void ReadPosition(engine::Reflected& target, const nlohmann::json& in,
                  engine::ReadContext& context) {
  auto& point = static_cast<RoutePoint&>(target);
  if (!in.is_object())
    return context.Error("expected an object with \"x\", \"y\" and \"z\", found " +
                         engine::JsonKindName(in));
  glm::vec3 position = point.GetPosition();
  static constexpr const char* kAxes[] = {"x", "y", "z"};
  for (int axis = 0; axis < 3; ++axis) {
    auto it = in.find(kAxes[axis]);
    if (it == in.end()) continue;
    if (it->is_number()) {
      position[axis] = it->get<float>();
      continue;
    }
    // Only a value that is not a number needs its place, for the report.
    engine::ReadContext::Scope scope(context, kAxes[axis]);
    engine::FieldCodec<float>::Read(*it, position[axis], context);
  }
  point.SetPosition(position);
}

void WritePosition(const engine::Reflected& source, nlohmann::json& out, engine::WriteContext&) {
  const glm::vec3 position = static_cast<const RoutePoint&>(source).GetPosition();
  static constexpr const char* kAxes[] = {"x", "y", "z"};
  out = nlohmann::json::object();
  for (int axis = 0; axis < 3; ++axis) {
    if (std::isfinite(position[axis]))
      out[kAxes[axis]] = ShortestDecimal(position[axis]);
    else
      out[kAxes[axis]] = nullptr;  // JSON has no infinities; reads back as "keep the default"
  }
}

void ReadOccipiedId(engine::Reflected& target, const nlohmann::json& in,
                    engine::ReadContext& context) {
  auto& point = static_cast<RoutePoint&>(target);
  std::uint8_t trainId = point.GetOccipiedId();
  engine::FieldCodec<std::uint8_t>::Read(in, trainId, context);
  point.SetOccipiedId(trainId);
}

void WriteOccipiedId(const engine::Reflected& source, nlohmann::json& out, engine::WriteContext&) {
  out = static_cast<const RoutePoint&>(source).GetOccipiedId();
}

}  // namespace

void RoutePoint::Reflect(engine::TypeBuilder<RoutePoint>& type) {
  // Saved in this order: Position, Id, NextPoint, PrevPoint, OccipiedId.
  type.Info().AddField({"Position", ReadPosition, WritePosition});
  type.Field("Id", &RoutePoint::Id);
  type.Field("NextPoint", &RoutePoint::NextPoint);
  type.Field("PrevPoint", &RoutePoint::PrevPoint);
  type.Info().AddField({"OccipiedId", ReadOccipiedId, WriteOccipiedId});
}

void RoutePoint::Action(IPointTrain*) {}

IStation* RoutePoint::FindStation(IPointTrain& train, std::uint16_t stationId) {
  IDrive* drive = train.GetTrainObject().GetWorld().GetService<ActiveDrive>().Get();
  IStation* station = drive ? drive->FindStation(stationId) : nullptr;
  if (!station) engine::Log::Info(engine::Format("Can't find station with number {0}!", stationId));
  return station;
}

}  // namespace Kovrail
