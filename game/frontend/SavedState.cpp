/*
 * Turns customization records into text and back, and answers simple queries about a record's
 * items. Writing goes from ToText through ToJson for each record; reading goes from FromText
 * through FromJson, which checks each number before it becomes an enumeration value. A bad item
 * costs that item alone, a bad record costs that record alone, and both are logged with their
 * position.
 */
#include "game/frontend/SavedState.h"

#include <fmt/format.h>

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/assets/JsonText.h"
#include "engine/assets/ReadContext.h"
#include "engine/core/Log.h"

namespace Kovrail::Customization {

namespace {

// Exclusive upper bound for a stored item type: 0 to 8 are accepted.
constexpr std::int32_t ReplacementTypeCount = 9;

// Empty when the member is absent, is not a JSON integer (1.0 and "1" are refused) or does not fit
// 32 bits.
std::optional<std::int32_t> ReadInt32(const nlohmann::json& object, const char* member) {
  auto found = object.find(member);
  if (found == object.end() || !found->is_number_integer()) return std::nullopt;
  // The parser keeps non-negative integers as unsigned. They are compared in that type first,
  // because a value above the signed 64-bit range would turn negative if read as int64.
  if (found->is_number_unsigned()) {
    auto value = found->get<std::uint64_t>();
    if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
      return std::nullopt;
    return static_cast<std::int32_t>(value);
  }
  auto value = found->get<std::int64_t>();
  if (value < std::numeric_limits<std::int32_t>::min() ||
      value > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  return static_cast<std::int32_t>(value);
}

void ReportRecord(std::string_view source, std::string_view reason) {
  engine::Log::Warning(fmt::format("Skipped {}: not a customization record ({})", source, reason));
}

}  // namespace

void SavedState::AddItem(const SavedItem& info, bool removeOthers) {
  // Removal comes before the push; the other way round the new item would be erased with its slot.
  if (removeOthers)
    std::erase_if(InstalledItems, [&](const SavedItem& item) { return item.Type == info.Type; });
  InstalledItems.push_back(info);
}

bool SavedState::HasItemOfType(ReplacementType type) const {
  return std::any_of(InstalledItems.begin(), InstalledItems.end(),
                     [&](const SavedItem& item) { return item.Type == type; });
}

bool SavedState::HasItem(std::int32_t id) const {
  return std::any_of(InstalledItems.begin(), InstalledItems.end(),
                     [&](const SavedItem& item) { return item.Id == id; });
}

std::string SavedState::ToJson() const {
  std::string items;
  for (const auto& item : InstalledItems) {
    if (!items.empty()) items += ',';
    // Doubled braces are fmt's escape for literal ones.
    items += fmt::format(R"({{"Type":{},"Id":{}}})", static_cast<std::int32_t>(item.Type), item.Id);
  }
  return fmt::format(R"({{"TrainType":{},"InstalledItems":[{}]}})",
                     static_cast<std::int32_t>(TrainType), items);
}

std::optional<SavedState> SavedState::FromJson(std::string_view text, std::string_view source) {
  engine::ReadContext context{std::string(source)};
  // The parser's own messages are turned off so that bad text yields the one report below.
  context.SetLogging(false);
  nlohmann::json json;
  if (!engine::JsonText::Parse(text, json, context) || !json.is_object()) {
    ReportRecord(source, "not a JSON object");
    return std::nullopt;
  }
  auto trainType = ReadInt32(json, "TrainType");
  if (!trainType || (*trainType != static_cast<std::int32_t>(TrainType::Type_81_71) &&
                     *trainType != static_cast<std::int32_t>(TrainType::Type_M110))) {
    ReportRecord(source, "no valid TrainType");
    return std::nullopt;
  }
  SavedState state(static_cast<::Kovrail::TrainType>(*trainType));
  auto items = json.find("InstalledItems");
  if (items == json.end()) return state;
  if (!items->is_array()) {
    ReportRecord(source, "InstalledItems is not a list");
    return std::nullopt;
  }
  std::size_t index = 0;
  for (const auto& element : *items) {
    std::optional<std::int32_t> type, id;
    if (element.is_object()) {
      type = ReadInt32(element, "Type");
      id = ReadInt32(element, "Id");
    }
    if (type && *type >= 0 && *type < ReplacementTypeCount && id)
      state.InstalledItems.emplace_back(static_cast<ReplacementType>(*type), *id);
    else
      engine::Log::Warning(fmt::format("Skipped item {} of {}: not a valid item", index, source));
    // Skipped items count too, so the index in a warning is the position in the stored list.
    ++index;
  }
  return state;
}

std::string SavedState::ToText(const std::vector<SavedState>& states) {
  std::string text;
  for (const auto& state : states) {
    if (!text.empty()) text += '|';
    text += state.ToJson();
  }
  return text;
}

std::vector<SavedState> SavedState::FromText(std::string_view text, std::string_view source) {
  std::vector<SavedState> states;
  std::size_t pieceIndex = 0;
  while (!text.empty()) {
    // Splitting needs no JSON awareness: ToJson writes just fixed names and integers, so '|'
    // cannot occur inside a record.
    auto end = text.find('|');
    auto piece = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Empty pieces take no number: in "a||b" the records are 0 and 1.
    if (piece.empty()) continue;
    if (auto state = FromJson(piece, fmt::format("record {} of {}", pieceIndex, source)))
      states.push_back(std::move(*state));
    ++pieceIndex;
  }
  return states;
}

}  // namespace Kovrail::Customization
