/*
 * Writes two drive records and one unreadable file into a temporary folder, points the
 * DriveRecorder at it and opens the recent drives window in a bare world. The window's rows and
 * texts are wired up by hand, as no scene is loaded. The checks cover the order, the text of the
 * rows, the hidden spare row and the blocking of the screen behind.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "game/drive/DriveRecord.h"
#include "game/drive/DriveRecorder.h"
#include "game/menu/RecentDrivesWindow.h"

namespace {

namespace fs = std::filesystem;
using namespace Kovrail;

// The list shows the newest readable records, one per row, with what they were; a record
// this game cannot read is left out and rows without a drive are hidden.
TEST(RecentDrivesWindow, ListsTheNewestReadableDrivesOnePerRow) {
  // The process id keeps test runs side by side out of each other's folder; leftovers under the
  // same name are removed first.
  const fs::path folder =
      fs::temp_directory_path() / ("kovrail-recent-list-" + std::to_string(::getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  // The first pass writes 20270101, a failed drive on Line1; the second writes 20270102, a
  // finished one on Line2.
  for (int i = 0; i < 2; ++i) {
    DriveRecord record;
    record.scenePath = i == 0 ? "scenes/Line1.json" : "scenes/Line2.json";
    record.train = i == 0 ? TrainType::Type_81_71 : TrainType::Type_M110;
    record.end = i == 0 ? DriveRecord::End::Failed : DriveRecord::End::Finished;
    record.penalties = i == 0 ? 5 : 0;
    std::string error;
    ASSERT_TRUE(record.Write(
        (folder / fmt::format("drive-2027010{}-000000-00.kvrec", i + 1)).string(), error))
        << error;
  }
  // Its name carries the latest date, so it would head the list if unreadable files were not left
  // out.
  std::ofstream(folder / "drive-20270109-000000-00.kvrec") << "not a record";

  engine::World world;
  DriveRecorder::Settings settings;
  settings.folder = folder;
  world.GetService<DriveRecorder>().Configure(settings);
  auto* window = world.CreateGameObject("Recent")->AddComponent<UI::RecentDrivesWindow>();
  auto* mainScreen = world.CreateGameObject("Main")->AddComponent<engine::CanvasGroup>();
  window->Behind = mainScreen;
  std::vector<engine::Text*> texts;
  // Three rows for two readable drives leave one over, which must be hidden.
  for (int i = 0; i < 3; ++i) {
    engine::GameObject* row = world.CreateGameObject("Row");
    texts.push_back(row->AddComponent<engine::Text>());
    window->Rows.emplace_back(row);
    window->RowTexts.emplace_back(texts.back());
  }
  window->Open();
  ASSERT_EQ(window->Shown().size(), 2u);
  // The later date comes first, so row 0 is the second record written.
  EXPECT_EQ(window->Shown()[0].filename(), "drive-20270102-000000-00.kvrec");
  EXPECT_NE(texts[0]->GetText().find("Line2"), std::string::npos) << texts[0]->GetText();
  EXPECT_NE(texts[0]->GetText().find("M110"), std::string::npos);
  EXPECT_NE(texts[0]->GetText().find("finished, 0 penalties"), std::string::npos);
  EXPECT_NE(texts[1]->GetText().find("failed, 5 penalties"), std::string::npos);
  EXPECT_TRUE(window->Rows[1]->IsActiveSelf());
  EXPECT_FALSE(window->Rows[2]->IsActiveSelf());
  // The screen behind is out of the keys' reach while the list is open.
  EXPECT_FALSE(mainScreen->IsInteractable());
  window->Close();
  EXPECT_TRUE(mainScreen->IsInteractable());
  fs::remove_all(folder);
}

}  // namespace
