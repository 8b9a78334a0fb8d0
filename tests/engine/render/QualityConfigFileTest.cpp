/*
 * Takes the quality choice through a save and a reload, through damaged files and through a write
 * that cannot succeed. The config object moves values between one file and the static
 * QualitySettings, so the tests set or reset those settings first and then check what loading made
 * of them. Each test has its own temporary folder, which also lets it look for leftovers.
 */
#include "engine/render/QualityConfigFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "tests/engine/prefs/TemporaryDirectory.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace engine {
namespace {

class QualityConfigFileTest : public ::testing::Test {
 protected:
  void Write(const std::string& text) const {
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text is on disk before anyone loads it. Truncating drops what the previous case wrote.
    std::ofstream(File(), std::ios::binary | std::ios::trunc) << text;
  }
  std::filesystem::path File() const { return QualityConfigFile::In(m_directory.Path()); }

  // QualitySettings is shared by the whole process; the guard resets it before and after each
  // test, so a level set here does not reach the next one.
  render_testing::RenderGlobalsGuard m_guard;
  testing::TemporaryDirectory m_directory;
};

TEST_F(QualityConfigFileTest, KeepsTheLevelTextureAndAntiAliasingBetweenRuns) {
  {
    QualityConfigFile config(File());
    LogCapture log;
    EXPECT_FALSE(config.Load(1)) << "first run: nothing stored";
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_TRUE(log.Messages().empty());
    EXPECT_FALSE(std::filesystem::exists(File())) << "loading alone writes nothing";
    // Called before the settings change. No save is asked for afterwards, yet the second object
    // reads 2, 3 and 4, so this call is what ties later changes to the file.
    config.SaveChanges();
    QualitySettings::SetQualityLevel(2);
    QualitySettings::SetMasterTextureLimit(3);
    QualitySettings::SetAntiAliasing(4);  // changed after the level, as the settings window may
  }
  // Clears the values from memory, so that the checks below can only pass through the file. The
  // first config object is already gone, and the reset does not overwrite what it stored.
  QualitySettings::ResetToDefaults();
  QualityConfigFile again(File());
  EXPECT_TRUE(again.Load(0));
  EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
  EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 3);
  EXPECT_EQ(QualitySettings::GetAntiAliasing(), 4);
  for (const auto& entry : std::filesystem::directory_iterator(m_directory.Path()))
    EXPECT_EQ(entry.path(), File()) << "no temporary file left behind";
}

TEST_F(QualityConfigFileTest, ADamagedOrUnknownChoiceStartsAtTheDefaultWithAWarning) {
  struct Case {
    const char* text;
    const char* reason;
  };
  // A value of the wrong type counts as missing, as the level "High" shows, and one bad entry
  // rejects the whole file even when the others are fine.
  const Case cases[] = {
      {"", "not valid JSON"},
      {"{\"level\": 2, \"textureLimit\"", "not valid JSON"},
      {"[1, 0, 2]", "not a JSON object"},
      {"{\"textureLimit\": 0, \"antiAliasing\": 2}", "\"level\" is missing"},
      {"{\"level\": \"High\", \"textureLimit\": 0, \"antiAliasing\": 2}", "\"level\" is missing"},
      {"{\"level\": 7, \"textureLimit\": 0, \"antiAliasing\": 2}", "\"level\" is 7, outside 0..4"},
      {"{\"level\": -1, \"textureLimit\": 0, \"antiAliasing\": 2}", "\"level\" is -1"},
      {"{\"level\": 2, \"textureLimit\": 4, \"antiAliasing\": 2}", "\"textureLimit\" is 4"},
      {"{\"level\": 2, \"textureLimit\": 0, \"antiAliasing\": 3}", "\"antiAliasing\" is 3"},
      {"{\"level\": 2, \"textureLimit\": 0}", "\"antiAliasing\" is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Write(c.text);
    // Level 0 and limit 3 both differ from the expected 3 and 0, so a load that left the settings
    // untouched would be noticed.
    QualitySettings::SetQualityLevel(0);
    QualitySettings::SetMasterTextureLimit(3);
    LogCapture log;
    QualityConfigFile config(File());
    EXPECT_FALSE(config.Load(3));
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3);
    EXPECT_EQ(QualitySettings::GetMasterTextureLimit(), 0) << "the default level's values";
    ASSERT_EQ(log.Messages().size(), 1u);
    const LogMessage& warning = log.Messages()[0];
    EXPECT_EQ(warning.level, LogLevel::Warning);
    EXPECT_NE(warning.text.find(File().string()), std::string::npos) << warning.text;
    EXPECT_NE(warning.text.find(c.reason), std::string::npos) << warning.text;
  }
}

TEST_F(QualityConfigFileTest, AFileThatCannotBeReplacedIsReported) {
  // A file cannot take the place of a folder, which makes the save fail on its last step or
  // before.
  std::filesystem::create_directories(File());  // a folder where the file should be
  LogCapture log;
  EXPECT_FALSE(QualityConfigFile(File()).Save());
  ASSERT_EQ(log.Messages().size(), 1u);
  EXPECT_EQ(log.Messages()[0].level, LogLevel::Warning);
  EXPECT_NE(log.Messages()[0].text.find(File().string()), std::string::npos);
  for (const auto& entry : std::filesystem::directory_iterator(m_directory.Path()))
    EXPECT_EQ(entry.path(), File()) << "no temporary file left behind";
}

}  // namespace
}  // namespace engine
