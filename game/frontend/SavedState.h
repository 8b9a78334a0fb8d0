#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/GameTypes.h"

namespace Kovrail::Customization {

// One customization item as a train's record remembers it: its slot and its catalogue id.
struct SavedItem {
  ReplacementType Type = ReplacementType::BodySkin;
  std::int32_t Id = 0;

  SavedItem() = default;
  SavedItem(ReplacementType type, std::int32_t id) : Type(type), Id(id) {}
  bool operator==(const SavedItem&) const = default;
};

// The customization items of one train type: the installed ones (at most one per slot) or
// the owned ones (any number per slot), depending on which list of Settings holds it.
class SavedState {
 public:
  ::Kovrail::TrainType TrainType = ::Kovrail::TrainType::Type_81_71;
  std::vector<SavedItem> InstalledItems;

  SavedState() = default;
  explicit SavedState(::Kovrail::TrainType trainType) : TrainType(trainType) {}

  // With removeOthers, first drops every item of the same slot.
  void AddItem(const SavedItem& info, bool removeOthers);
  bool HasItemOfType(ReplacementType type) const;
  bool HasItem(std::int32_t id) const;

  // Compact JSON, enumerations as numbers:
  // {"TrainType":1,"InstalledItems":[{"Type":3,"Id":-5}]}
  std::string ToJson() const;
  // Reads one record. Other members are ignored and a missing item list is empty; an item
  // that is not valid is reported and left out. Nothing (reported) when the text is not a
  // record. `source` names the text in the reports.
  static std::optional<SavedState> FromJson(std::string_view text, std::string_view source);

  // A list of records as stored: the records' JSON joined by '|'; empty text for no records.
  static std::string ToText(const std::vector<SavedState>& states);
  // Splits at every '|', drops empty pieces, reads each piece; pieces that are not records
  // are reported and skipped.
  static std::vector<SavedState> FromText(std::string_view text, std::string_view source);
};

}  // namespace Kovrail::Customization
