/*
 * Takes a player's choice of line, train and station through the steps before a drive: Check fills
 * in what was left open or explains a refusal, and Load builds the scene from the checked result.
 * The folder checks stand apart and need no drive. Failures come back as a false or null result
 * with the reason in an error string, and the tests compare that text because it is meant to be
 * read.
 */
#include "game/drive/DriveSetup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "game/core/TrainSettings.h"
#include "game/drive/GameManager.h"
#include "game/train/PlayerTrain.h"
#include "tests/support/TestWorld.h"

namespace {

namespace fs = std::filesystem;
using namespace Kovrail;

// What the committed lines take: line 1 both trains from stations 1 to 8, line 2 the M110
// only from stations 9 to 12. An empty message: the choice is taken as `train` from `start`.
TEST(DriveSetup, ChecksTheChoiceAgainstTheLinesOwnData) {
  const auto T81 = TrainType::Type_81_71;
  const auto M110 = TrainType::Type_M110;
  struct Case {
    DriveSetup::Choice choice;
    TrainType train = TrainType::Type_81_71;
    std::uint16_t start = 0;
    const char* message = "";
  };
  const std::nullopt_t none = std::nullopt;
  const Case cases[] = {
      {{"1", none, none, none}, T81, 1},
      {{"1", M110, 8, none}, M110, 8},
      {{"2", none, none, none}, M110, 9},
      {{"2", M110, 11, none}, M110, 11},
      {{"2", T81, none, none}, T81, 0, "line 2 does not take the 81-717; it takes: M110"},
      {{"1", none, 99, none},
       T81,
       0,
       "line 1 has no start station 99; its start stations are 1, 2, 3, 4, 5, 6, 7, 8"},
      {{"1", none, 9, none}, T81, 0, "line 1 has no start station 9;"},
      {{"2", none, 1, none},
       T81,
       0,
       "line 2 has no start station 1; its start stations are 9, 10, 11, 12"},
      {{"7", none, none, none}, T81, 0, "no scene 7 in the scene list"},
  };
  testing_support::TestWorld t;
  // The drive and the error are made anew for each case, so a value left by an earlier one cannot
  // satisfy a later check.
  for (const Case& c : cases) {
    DriveSetup::Drive drive;
    std::string error;
    const bool taken = DriveSetup::Check(t.world, c.choice, drive, error);
    const std::string name = "line " + c.choice.line;
    // Tests the first character: an empty message marks a choice that must be taken.
    if (*c.message) {
      EXPECT_FALSE(taken) << name;
      // Only the start of the error is compared, which lets the station 9 case leave out the list
      // of valid stations.
      EXPECT_EQ(error.rfind(c.message, 0), 0u) << name << ": " << error;
      continue;
    }
    ASSERT_TRUE(taken) << name << ": " << error;
    EXPECT_EQ(drive.train, c.train) << name;
    EXPECT_EQ(drive.startStation, c.start) << name;
  }
}

// With no train named, line 2 is driven with its own M110, and nothing misses its looks.
TEST(DriveSetup, LoadsTheLineWithItsOwnTrainWhenNoneIsNamed) {
  // The capture starts before the world is made, so errors logged during loading are seen by the
  // loop at the end.
  engine::LogCapture log;
  testing_support::TestWorld t;
  DriveSetup::Drive drive;
  std::string error;
  // The last field is 0 and not unset: no computer trains are wanted, which leaves the player's
  // train as the only one counted below.
  ASSERT_TRUE(DriveSetup::Check(t.world, {"2", std::nullopt, std::nullopt, 0}, drive, error))
      << error;
  PlayerTrain* player = DriveSetup::Load(t.world, drive, error);
  ASSERT_NE(player, nullptr) << error;
  EXPECT_EQ(player->TrainType, TrainType::Type_M110);
  EXPECT_EQ(TrainSettings::StartStation, 9);
  EXPECT_EQ(GameManager::Instance->Trains.size(), 1u) << "no computer trains, as chosen";
  t.Frames(3);
  for (const engine::LogMessage& m : log.Messages())
    EXPECT_NE(m.level, engine::LogLevel::Error) << m.text;
  // The static pointer outlives this test, while the manager belongs to its world. Clearing it
  // keeps later tests from finding an object that is gone.
  GameManager::Instance = nullptr;
}

TEST(DriveSetup, RefusesFoldersThatAreFilesOrMissing) {
  const fs::path file =
      fs::temp_directory_path() / ("kovrail-setup-" + std::to_string(::getpid()) + ".txt");
  // A plain file now stands where a folder is expected. The path exists, so this case needs a
  // different message from the missing folder below.
  std::ofstream(file) << "not a folder";
  testing_support::TestWorld t;
  std::string error;
  EXPECT_EQ(DriveSetup::OpenStores(file, error), nullptr);
  EXPECT_EQ(error, "the data folder " + file.string() + " is a file, not a folder");
  EXPECT_FALSE(DriveSetup::UseContent(t.world, file.string(), error));
  EXPECT_EQ(error, "the content folder " + file.string() + " is a file, not a folder");
  EXPECT_FALSE(DriveSetup::UseContent(t.world, "/no/such/content", error));
  EXPECT_EQ(error, "the content folder /no/such/content does not exist");
  fs::remove(file);
}

}  // namespace
