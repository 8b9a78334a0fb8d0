/*
 * Reflects the record that ties a station and track to its two announcement lists.
 */
#include "game/rules/AnnouncerSequence.h"

#include "engine/assets/TypeBuilder.h"
#include "game/rules/AnnouncerItemCodec.h"

KOVRAIL_REGISTER_TYPE(AnnouncerSequence, "AnnouncerSequence", void)

void AnnouncerSequence::Reflect(engine::TypeBuilder<AnnouncerSequence>& type) {
  // The two list fields hold shared item pointers, which need the FieldCodec specialisation from
  // AnnouncerItemCodec.h.
  type.Field("StationId", &AnnouncerSequence::StationId)
      .Field("Platform", &AnnouncerSequence::Platform)
      .Field("ArrivalSequenceList", &AnnouncerSequence::ArrivalSequenceList)
      .Field("DepartmentSequenceList", &AnnouncerSequence::DepartmentSequenceList);
}
