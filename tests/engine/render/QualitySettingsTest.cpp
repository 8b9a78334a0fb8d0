/*
 * Checks the process-wide quality settings. Choosing a level loads that level's texture limit,
 * anti-aliasing and vsync count, while the single setters change one value and leave the level
 * number alone. Out-of-range requests are clamped, not refused. Each test starts with a
 * RenderGlobalsGuard, which resets the settings on entry and exit, so no test sees another's
 * values.
 */
#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

TEST(QualitySettings, LevelsCarryTheirTextureAntiAliasingAndVsyncValues) {
  render_testing::RenderGlobalsGuard guard;
  EXPECT_EQ(QualitySettings::GetNames(),
            (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);

  int changes = 0;
  Subscription sub = QualitySettings::Changed().Subscribe([&] { ++changes; });
  QualitySettings::SetQualityLevel(5);
  EXPECT_EQ(QualitySettings::GetAntiAliasing(), 8);
  EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 0);
  QualitySettings::SetQualityLevel(0);
  EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 2);
  EXPECT_EQ(QualitySettings::GetAntiAliasing(), 0);
  EXPECT_EQ(QualitySettings::GetVSyncCount(), 0);
  QualitySettings::SetQualityLevel(99);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5) << "clamped to the presets";
  // Three level changes give three notifications; the request for 99 counts too, since it moves
  // the level from 0 to 5.
  EXPECT_EQ(changes, 3);

  // The settings window changes single values; they hold until the next level change.
  QualitySettings::SetMasterTextureLimit(3);
  QualitySettings::SetVSyncCount(1);
  EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 3);
  EXPECT_EQ(QualitySettings::GetVSyncCount(), 1);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
}

TEST(QualitySettings, ValuesAreKeptToWhatADeviceOffers) {
  render_testing::RenderGlobalsGuard guard;
  struct Case {
    int asked;
    int kept;
  };
  // A request drops to the nearest kept count at or below it: 3 gives 2, 16 gives 8, and both 1
  // and -4 give 0.
  for (Case c : {Case{0, 0}, Case{1, 0}, Case{2, 2}, Case{3, 2}, Case{4, 4}, Case{8, 8},
                 Case{16, 8}, Case{-4, 0}}) {
    QualitySettings::SetAntiAliasing(c.asked);
    EXPECT_EQ(QualitySettings::GetAntiAliasing(), c.kept) << "asked " << c.asked;
  }
  QualitySettings::SetMasterTextureLimit(-1);
  EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 0);
  QualitySettings::SetVSyncCount(9);
  EXPECT_EQ(QualitySettings::GetVSyncCount(), 4);
}

TEST(QualitySettings, AuthoredPresetsReplaceTheBuiltInOnes) {
  render_testing::RenderGlobalsGuard guard;
  std::vector<QualityLevel> levels;
  // Integer division changes the values on every second level. For i = 7 the texture limit is 3 -
  // 3 = 0 and the anti-aliasing is 1 << 3 = 8, as expected below.
  for (int i = 0; i < 8; ++i)
    levels.push_back({"Level " + std::to_string(i), 3 - i / 2, 1 << (i / 2), 1});
  QualitySettings::SetLevels(levels, 7);
  EXPECT_EQ(QualitySettings::GetLevelCount(), 8);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 7);
  EXPECT_EQ(QualitySettings::GetAntiAliasing(), 8);
  EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 0);

  QualitySettings::SetLevels({}, 0);
  EXPECT_EQ(QualitySettings::GetLevelCount(), 1) << "at least one level stays";
}

}  // namespace
}  // namespace engine
