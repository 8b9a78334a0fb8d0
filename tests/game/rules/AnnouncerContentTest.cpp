/*
 * Checks the shipped announcer content by loading the real files under `content` through the asset
 * database, where the rule tests build their data in memory. The first test reads each line's
 * JSON, derives the announcer file from the line's name and walks its stations and tracks. The
 * other two cover the places where that data is used: the map's reference to it, and the cab
 * prefabs that must carry the component playing it. The fixture points the database at the content
 * root before a test body runs, so asset paths are relative to that folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/Prefab.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/drive/MapData.h"
#include "game/rules/Announcer.h"
#include "game/rules/AnnouncerData.h"
#include "game/rules/AnnouncerRandomSound.h"
#include "game/rules/AnnouncerSound.h"
#include "tests/support/TestWorld.h"

namespace {

using namespace Kovrail;

const std::filesystem::path kContent = std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content";

class AnnouncerContentTest : public ::testing::Test {
 protected:
  AnnouncerContentTest() : assets(t.world.GetService<engine::AssetDatabase>()) {
    assets.SetContentRoot(kContent);
  }
  // Declared first, so it is already capturing while the world is built and the members below are
  // set up. `assets` has to stay after `t`, because its initialiser asks the world for the
  // service.
  engine::LogCapture log;
  testing_support::TestWorld t;
  engine::AssetDatabase& assets;
};

// The fatal assertions return from this helper only, so after a broken arrival list the caller
// still checks the departure list. Items that are neither a sound nor a random sound, such as a
// timer, only have to be non-null.
void ExpectClipsPlay(const std::vector<std::shared_ptr<BaseAnnouncerItem>>& items) {
  ASSERT_FALSE(items.empty());
  for (const auto& item : items) {
    ASSERT_NE(item, nullptr);
    if (auto* sound = dynamic_cast<const AnnouncerSound*>(item.get())) {
      ASSERT_TRUE(sound->Clip) << "a sound without its clip";
      EXPECT_GT(sound->Clip->GetLength(), 0.5) << sound->Clip.Path();
    } else if (auto* random = dynamic_cast<const AnnouncerRandomSound*>(item.get())) {
      ASSERT_FALSE(random->Clips.empty());
      for (const auto& clip : random->Clips) ASSERT_TRUE(clip);
    }
  }
}

// Every station of every line has its arrival and departure for both tracks, and every
// clip they name loads.
TEST_F(AnnouncerContentTest, EveryStationOfEveryLineIsAnnouncedOnBothTracks) {
  int lines = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kContent / "lines")) {
    if (entry.path().extension() != ".json") continue;
    // Counted so that a folder without line files fails at the end instead of passing with nothing
    // checked.
    ++lines;
    nlohmann::json line = nlohmann::json::parse(std::ifstream(entry.path()));
    const std::string path = "announcer/" + line["name"].get<std::string>() + ".json";
    SCOPED_TRACE(path);
    auto data = assets.Load<AnnouncerData>(path);
    ASSERT_NE(data, nullptr);
    for (const auto& station : line["stations"]) {
      for (std::uint8_t track : {1, 2}) {
        const auto id = station["id"].get<std::uint16_t>();
        // The cast matters: a `uint8_t` would be streamed as a character, not as 1 or 2.
        SCOPED_TRACE(::testing::Message() << "station " << id << " track " << int(track));
        const AnnouncerSequence* sequence = data->GetSequence(id, track);
        ASSERT_NE(sequence, nullptr);
        ExpectClipsPlay(sequence->ArrivalSequenceList);
        ExpectClipsPlay(sequence->DepartmentSequenceList);
      }
    }
  }
  EXPECT_GT(lines, 0);
  // The streamed text is evaluated only when the expectation fails, so `front()` is not called on
  // an empty list.
  EXPECT_TRUE(log.Messages().empty()) << log.Messages().front().text;
}

TEST_F(AnnouncerContentTest, MapDataNamesItsAnnouncements) {
  auto map = std::make_shared<MapData>();
  engine::ReadContext context("maps/Test.json");
  assets.Attach(context);
  // Reads the single field from inline JSON; the attached context lets the path resolve to a
  // loaded asset.
  MapData::StaticType().ReadFields(*map, nlohmann::json{{"announcerData", "announcer/Line1.json"}},
                                   context);
  EXPECT_FALSE(context.HasErrors());
  ASSERT_TRUE(map->announcerData);
  EXPECT_FALSE(map->announcerData->AnnouncerSequences.empty());
}

TEST_F(AnnouncerContentTest, EveryDrivingCabCarriesAnAnnouncerWithItsLoudspeaker) {
  for (const char* path : {"prefabs/trains/81-717/Head.json", "prefabs/trains/M110/Head.json"}) {
    SCOPED_TRACE(path);
    auto prefab = assets.Load<engine::Prefab>(path);
    ASSERT_NE(prefab, nullptr);
    engine::GameObject* head = prefab->Instantiate(t.world);
    ASSERT_NE(head, nullptr);
    auto* announcer = head->GetComponent<Announcer>();
    ASSERT_NE(announcer, nullptr);
    ASSERT_NE(announcer->AnnouncerSource.Get(), nullptr);
    // The loudspeaker must stay silent until a sequence is started on it.
    EXPECT_FALSE(announcer->AnnouncerSource->GetPlayOnAwake());
  }
}

}  // namespace
