/*
 * Checks the record of one train's customization items: adding and finding items, and its JSON
 * text form. Records are written as compact JSON and joined by bars into one text, then read back
 * by splitting at the bars. Reading skips a bad item inside a good record and refuses a record
 * whose own fields are wrong, with a warning in both cases.
 */
#include "game/frontend/SavedState.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"

namespace Kovrail::Customization {
namespace {

// Looks at warnings only, so the same words logged at another level do not count.
bool AnyWarningContains(const engine::LogCapture& capture, std::string_view text) {
  for (const auto& message : capture.Messages())
    if (message.level == engine::LogLevel::Warning && message.text.find(text) != std::string::npos)
      return true;
  return false;
}

TEST(SavedState, AddItemReplacesTheSlotOnlyWhenAsked) {
  SavedState installed(TrainType::Type_M110);
  installed.AddItem({ReplacementType::BodySkin, 1}, true);
  installed.AddItem({ReplacementType::MaskType, 2}, true);
  installed.AddItem({ReplacementType::BodySkin, 3}, true);
  // Replacing removes the old item of that type and appends the new one, so BodySkin 3 ends up
  // after MaskType 2.
  EXPECT_EQ(installed.InstalledItems, (std::vector<SavedItem>{{ReplacementType::MaskType, 2},
                                                              {ReplacementType::BodySkin, 3}}));

  SavedState owned(TrainType::Type_81_71);
  owned.AddItem({ReplacementType::Couch, 9}, false);
  owned.AddItem({ReplacementType::Couch, 9}, false);
  // Without replacing, even an identical item is added again.
  EXPECT_EQ(owned.InstalledItems.size(), 2u);
  EXPECT_TRUE(owned.HasItemOfType(ReplacementType::Couch));
  EXPECT_FALSE(owned.HasItemOfType(ReplacementType::Handrail));
  EXPECT_TRUE(owned.HasItem(9));
  EXPECT_FALSE(owned.HasItem(3));
}

TEST(SavedState, TextFormIsCompactJsonWithNumbersAndRecordsJoinedByBars) {
  SavedState m110(TrainType::Type_M110);
  m110.AddItem({ReplacementType::MaskType, -5}, false);
  // The largest 32-bit signed value, and a negative id above, must both survive the round trip.
  m110.AddItem({ReplacementType::Handrail, 2147483647}, false);
  const std::string m110Json =
      R"({"TrainType":1,"InstalledItems":[{"Type":3,"Id":-5},{"Type":8,"Id":2147483647}]})";
  EXPECT_EQ(m110.ToJson(), m110Json);
  SavedState empty(TrainType::Type_81_71);
  EXPECT_EQ(empty.ToJson(), R"({"TrainType":0,"InstalledItems":[]})");

  EXPECT_EQ(SavedState::ToText({}), "");
  EXPECT_EQ(SavedState::ToText({m110, empty}), m110Json + "|" + empty.ToJson());

  engine::LogCapture capture;
  auto back = SavedState::FromText("||" + m110Json + "|", "test");
  EXPECT_TRUE(capture.Messages().empty());  // empty pieces are not bad records
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].TrainType, TrainType::Type_M110);
  EXPECT_EQ(back[0].InstalledItems, m110.InstalledItems);
  EXPECT_TRUE(SavedState::FromText("", "test").empty());
}

TEST(SavedState, ReadingToleratesExtrasAndSkipsWhatIsNotValid) {
  engine::LogCapture capture;
  auto lenient = SavedState::FromJson(R"({"Extra":true,"TrainType":1})", "lenient");
  ASSERT_TRUE(lenient);
  EXPECT_EQ(lenient->TrainType, TrainType::Type_M110);
  EXPECT_TRUE(lenient->InstalledItems.empty());
  EXPECT_TRUE(capture.Messages().empty());

  auto partly = SavedState::FromJson(
      R"({"TrainType":0,"InstalledItems":[{"Type":2,"Id":4},{"Type":9,"Id":1},{"Type":1},"x",)"
      R"({"Type":7,"Id":4294967296},{"Id":-8,"Type":7}]})",
      "partly");
  ASSERT_TRUE(partly);
  EXPECT_EQ(partly->InstalledItems, (std::vector<SavedItem>{{ReplacementType::CabineSkin, 4},
                                                            {ReplacementType::Couch, -8}}));
  // Four of six items are dropped: type 9 lies past the last one, Handrail at 8; one has no Id;
  // "x" is not an object; and 4294967296 does not fit in 32 bits. In the last item the fields are
  // swapped, which is accepted.
  EXPECT_EQ(capture.Messages().size(), 4u);
  // Items are numbered from 0, so item 1 is the one with type 9.
  EXPECT_TRUE(AnyWarningContains(capture, "item 1 of partly"));

  for (const char* bad : {"", "{", "[1]", R"({"InstalledItems":[]})", R"({"TrainType":2})",
                          R"({"TrainType":"1"})", R"({"TrainType":0,"InstalledItems":{}})"}) {
    // Cleared for each text, or the warning from the previous one would satisfy the check.
    capture.Clear();
    EXPECT_FALSE(SavedState::FromJson(bad, "bad")) << bad;
    EXPECT_TRUE(AnyWarningContains(capture, "Skipped bad")) << bad;
  }
}

}  // namespace
}  // namespace Kovrail::Customization
