/*
 * Exercises the static quality settings: the built-in levels, single values changed on top of a
 * level, the limits that values are kept to, and presets supplied by the caller. Choosing a level
 * loads a whole set of values, and a later setter replaces just one of them. Since that state
 * belongs to the process, each test first creates a guard that resets it on entry and on exit.
 */
#include <gtest/gtest.h>

#include "engine/render/QualitySettings.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

TEST(QualitySettings, LevelsCarryTheirTextureAntiAliasingAndVsyncValues) {
  render_testing::RenderGlobalsGuard guard;
  EXPECT_EQ(QualitySettings::GetNames(),
            (std::vector<std::string>{"#Quality.Lowest", "#Quality.Low", "#Quality.Medium",
                                      "#Quality.High", "#Quality.Highest"}));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
  EXPECT_EQ(QualitySettings::GetDefaultLevel(), 4);

  int changes = 0;
  Subscription sub = QualitySettings::Changed().Subscribe([&] { ++changes; });
  QualitySettings::SetQualityLevel(0);
  EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 2);
  EXPECT_EQ(QualitySettings::GetAntiAliasing(), 0);
  EXPECT_EQ(QualitySettings::GetVSyncCount(), 1);
  QualitySettings::SetQualityLevel(99);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4) << "clamped to the presets";
  EXPECT_EQ(QualitySettings::GetAntiAliasing(), 2);
  EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 0);
  // Checked before the single values below are set, so the count stands for the two level changes
  // alone, the clamped one included.
  EXPECT_EQ(changes, 2);

  // The settings window changes single values; they hold until the next level change.
  QualitySettings::SetMasterTextureLimit(3);
  QualitySettings::SetVSyncCount(0);
  EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 3);
  EXPECT_EQ(QualitySettings::GetVSyncCount(), 0);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 4);
}

TEST(QualitySettings, CheaperLevelsGiveUpDetailAndTheHighestKeepsTheFullLook) {
  render_testing::RenderGlobalsGuard guard;
  QualitySettings::SetQualityLevel(QualitySettings::GetLevelCount() - 1);
  const QualityDetail& full = QualitySettings::GetDetail();
  EXPECT_EQ(full.renderScale, 1.0f);
  EXPECT_EQ(full.lightsPerDraw, 8);
  EXPECT_TRUE(full.perPixelLighting);
  EXPECT_EQ(full.textureCameraScale, 1.0f);
  EXPECT_EQ(full.textureCameraInterval, 2);
  EXPECT_EQ(full.detailDistance, 0.0f) << "everything at any distance";
  // A copy, because the next level change may alter what GetDetail refers to, and each level is
  // compared with the one above it.
  QualityDetail previous = full;
  // Goes down from the second highest level to 0, which is 3, 2, 1, 0 with the five built-in ones.
  // Neighbours may share a value, so the comparisons allow equality.
  for (int level = QualitySettings::GetLevelCount() - 2; level >= 0; --level) {
    SCOPED_TRACE(level);
    QualitySettings::SetQualityLevel(level);
    const QualityDetail& detail = QualitySettings::GetDetail();
    EXPECT_LE(detail.renderScale, previous.renderScale);
    EXPECT_LE(detail.lightsPerDraw, previous.lightsPerDraw);
    EXPECT_LE(detail.textureCameraScale, previous.textureCameraScale);
    // The interval grows as levels get cheaper, the reverse of the other values: a longer one
    // means fewer updates.
    EXPECT_GE(detail.textureCameraInterval, previous.textureCameraInterval);
    // Zero stands for no limit, so stepping from 0 to a positive distance is a reduction although
    // the number rises. The comparison only makes sense once the level above has a limit.
    if (previous.detailDistance > 0.0f) {
      EXPECT_LE(detail.detailDistance, previous.detailDistance);
    }
    previous = detail;
  }
  // After the loop this holds the detail of level 0.
  EXPECT_LT(previous.renderScale, 1.0f) << "the lowest draws the 3D view smaller";
  EXPECT_FALSE(previous.perPixelLighting) << "and lights it per vertex";

  // Authored values outside what the renderer can do are kept to its ranges.
  QualitySettings::SetLevels({{"Odd", 0, 0, 1, {0.01f, 20, true, 3.0f, 0, -5.0f}}}, 0);
  // Each value moves to the nearest end of its range: scale 0.01 to 0.25, 20 lights to 8, camera
  // scale 3 to 1, interval 0 to 1 and distance -5 to 0.
  const QualityDetail& odd = QualitySettings::GetDetail();
  EXPECT_EQ(odd.renderScale, 0.25f);
  EXPECT_EQ(odd.lightsPerDraw, 8);
  EXPECT_EQ(odd.textureCameraScale, 1.0f);
  EXPECT_EQ(odd.textureCameraInterval, 1);
  EXPECT_EQ(odd.detailDistance, 0.0f);
}

TEST(QualitySettings, ValuesAreKeptToWhatADeviceOffers) {
  render_testing::RenderGlobalsGuard guard;
  struct Case {
    int asked;
    int kept;
  };
  // The count is rounded down to 0, 2, 4 or 8, so 3 becomes 2 and 16 becomes 8, while 1 and
  // negative numbers switch it off.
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
  // Integer division makes the levels change in pairs. The last one, i = 7, gets a texture limit
  // of 3 - 3 = 0 and 1 << 3 = 8 samples, the values expected below.
  for (int i = 0; i < 8; ++i)
    levels.push_back({"Level " + std::to_string(i), 3 - i / 2, 1 << (i / 2), 1, {}});
  QualitySettings::SetLevels(levels, 7);
  EXPECT_EQ(QualitySettings::GetLevelCount(), 8);
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 7);
  EXPECT_EQ(QualitySettings::GetAntiAliasing(), 8);
  EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 0);

  // An empty list would leave no level to be current, so one is kept.
  QualitySettings::SetLevels({}, 0);
  EXPECT_EQ(QualitySettings::GetLevelCount(), 1) << "at least one level stays";
}

}  // namespace
}  // namespace engine
