/*
 * Checks how enum values become text: a declared value gives its enumerator name, an undeclared
 * one its decimal number, and a set of flags the names of its bits joined by a comma and a space.
 * The comparisons are exact, so renaming an enumerator breaks them.
 */
#include "game/core/GameTypes.h"

#include <gtest/gtest.h>

namespace Kovrail {
namespace {

TEST(GameTypes, EnumeratorNamesAndNumbersForUnnamedValues) {
  EXPECT_EQ(ToString(TrainType::Type_81_71), "Type_81_71");
  EXPECT_EQ(ToString(TrainType::Type_M110), "Type_M110");
  EXPECT_EQ(ToString(ReverserPosition::Backward), "Backward");
  EXPECT_EQ(ToString(PenaltyType::UNUSED_ANNOUNCER_ON_DEPART), "UNUSED_ANNOUNCER_ON_DEPART");
  EXPECT_EQ(ToString(AnnouncerItemType::Invalid), "Invalid");
  EXPECT_EQ(ToString(Interface::ControllerType::SliderRight), "SliderRight");
  EXPECT_EQ(ToString(Customization::ReplacementType::MaskType), "MaskType");
  EXPECT_EQ(ToString(Customization::CustomizationPlace::Pult), "Pult");
  EXPECT_EQ(ToString(static_cast<DoorState>(9)), "9");
  EXPECT_EQ(ToString(static_cast<Customization::ReplacementType>(-3)), "-3");
}

TEST(GameTypes, SpeedCodeFlagsNameEachSetFlag) {
  using Signalling::ALSCode;
  EXPECT_EQ(ToString(ALSCode::None), "None");
  EXPECT_EQ(ToString(ALSCode::ALS60), "ALS60");
  EXPECT_EQ(ToString(ALSCode::ALS0 | ALSCode::ALS80), "ALS0, ALS80");
  // ALS40 is 4, so the value is 4 | 64 = 68; one bit without a name turns the whole text into a
  // number.
  EXPECT_EQ(ToString(ALSCode::ALS40 | static_cast<ALSCode>(64)), "68");
  EXPECT_TRUE(Signalling::HasFlag(ALSCode::ALS0 | ALSCode::ALS80, ALSCode::ALS80));
  // HasFlag needs each bit of its second argument, so ALS0 alone does not satisfy the pair.
  EXPECT_FALSE(Signalling::HasFlag(ALSCode::ALS0, ALSCode::ALS0 | ALSCode::ALS40));
}

}  // namespace
}  // namespace Kovrail
