#pragma once

// How announcement items sit in a sequence's lists: each item is written inline with its
// kind, {"type": "Kovrail.AnnouncerSound", "fields": {"Clip": "sounds/announcer/x.wav"}}.
// Heavy (nlohmann/json): include it only from the source file that reflects the lists.

#include <memory>

#include "engine/assets/FieldCodec.h"
#include "game/rules/BaseAnnouncerItem.h"

namespace engine {

template <>
struct FieldCodec<std::shared_ptr<Kovrail::BaseAnnouncerItem>> {
  // An unknown kind, a kind that is no announcement item or a malformed entry is reported
  // at its place and leaves the entry empty; an empty entry plays as nothing.
  static void Read(const nlohmann::json& in, std::shared_ptr<Kovrail::BaseAnnouncerItem>& out,
                   ReadContext& context);
  static void Write(const std::shared_ptr<Kovrail::BaseAnnouncerItem>& value, nlohmann::json& out,
                    WriteContext& context);
};

}  // namespace engine
