// Faulty content files, one per case: the drive names the file and the value, and either
// refuses to run or runs to the outcome the sound content gives.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/runner/HeadlessDrive.h"
#include "engine/core/Log.h"
#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;
using Kovrail::HeadlessDrive;
using Json = nlohmann::json;

// The game's content with some files changed: the rest are hard links to the real files, so
// a case costs no copying. A changed file replaces its link; nothing is written through one.
class FaultyContent {
 public:
  FaultyContent()
      : root(fs::temp_directory_path() /
             ("kovrail-fault-" + std::to_string(::getpid()) + "-" + std::to_string(s_count++))) {
    fs::remove_all(root);
    const fs::path content = fs::path(KOVRAIL_SOURCE_DIR) / "content";
    std::error_code failure;
    fs::copy(content, root, fs::copy_options::recursive | fs::copy_options::create_hard_links,
             failure);
    if (failure) {  // another file system: copy
      fs::remove_all(root);
      fs::copy(content, root, fs::copy_options::recursive);
    }
  }
  ~FaultyContent() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }

  std::string Read(const std::string& path) const {
    std::ifstream in(root / path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  void Write(const std::string& path, const std::string& text) const {
    fs::remove(root / path);
    std::ofstream(root / path) << text;
  }
  void Remove(const std::string& path) const { fs::remove(root / path); }
  void Edit(const std::string& path, const std::function<void(Json&)>& change) const {
    Json document = Json::parse(Read(path));
    change(document);
    Write(path, document.dump(1));
  }

  HeadlessDrive::Options Options() const {
    HeadlessDrive::Options options;
    options.contentDir = root.string();
    options.quiet = true;
    options.autopilot = true;
    options.seed = 7;
    return options;
  }

  fs::path root;

 private:
  static inline int s_count = 0;
};

// The object of a scene or prefab file by its name.
Json& ObjectNamed(Json& document, const std::string& name) {
  for (Json& object : document["objects"])
    if (object.value("name", "") == name) return object;
  ADD_FAILURE() << "no object " << name;
  static Json none;
  return none;
}

// The fields of the first component of a type in a prefab file.
Json& FieldsOf(Json& document, const std::string& type) {
  for (Json& object : document["objects"])
    for (Json& component : object["components"])
      if (component.value("type", "") == type) return component["fields"];
  ADD_FAILURE() << "no component " << type;
  static Json none;
  return none;
}

struct Refusal {
  const char* name;
  const char* file;
  std::function<void(Json&)> fault;
  const char* value;  // as the message writes it
};

TEST(ContentFault, ValuesOutsideTheirSaneRangeAreRefusedNamingTheFileAndTheValue) {
  const char* kPlayerTrain = "prefabs/trains/81-717/Train_Player.json";
  const Refusal refusals[] = {
      {"top speed infinite as a float", kPlayerTrain,
       [](Json& d) { FieldsOf(d, "Kovrail.Systems.ArcadeController")["maxSpeed"] = 1e300; },
       "1e+300"},
      {"top speed beyond any train", kPlayerTrain,
       [](Json& d) { FieldsOf(d, "Kovrail.Systems.ArcadeController")["maxSpeed"] = 1e30; },
       "1e+30"},
      {"station at 1e300", "scenes/Line1.json",
       [](Json& d) { ObjectNamed(d, "Station 2")["position"][2] = 1e300; }, "1e+300"},
      {"station 1e9 m away", "scenes/Line1.json",
       [](Json& d) { ObjectNamed(d, "Station 2")["position"][2] = 1e9; }, "1000000000"},
      {"computer trains -1", "maps/Line1.json", [](Json& d) { d["fields"]["MapTrainsCount"] = -1; },
       "-1"},
      {"computer trains 2^40", "maps/Line1.json",
       [](Json& d) { d["fields"]["MapTrainsCount"] = 1LL << 40; }, "1099511627776"},
  };
  for (const Refusal& refusal : refusals) {
    SCOPED_TRACE(refusal.name);
    const FaultyContent content;
    content.Edit(refusal.file, refusal.fault);
    const HeadlessDrive::Result result = HeadlessDrive::Run(content.Options());
    EXPECT_FALSE(result.ran);
    EXPECT_NE(result.error.find("outside"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(refusal.file), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(refusal.value), std::string::npos) << result.error;
  }
}

// A line option names its line: a scene list without it refuses rather than drive another.
TEST(ContentFault, ASceneListWithoutTheLineRefusesIt) {
  const FaultyContent content;
  content.Write("scenes/SceneList.json",
                R"({"scenes": ["scenes/Menu.json", "scenes/Line2.json"]})");
  HeadlessDrive::Options options = content.Options();
  const HeadlessDrive::Result result = HeadlessDrive::Run(options);
  EXPECT_FALSE(result.ran);
  EXPECT_EQ(result.error,
            "no scene 1 in the scene list scenes/SceneList.json (no scene Line1; build index 1 "
            "is Line2)");

  options.line = "Line2";
  options.train = Kovrail::TrainType::Type_M110;
  options.maxTime = 1.0;
  EXPECT_TRUE(HeadlessDrive::Run(options).ran) << "the line it lists still runs";
}

// What decides a drive's result. Without announcements the cab plays no clips, so the
// stops take other times and the passengers and money may differ.
Json Outcome(const HeadlessDrive::Result& result) {
  EXPECT_TRUE(result.ran) << result.error;
  const Json report = Json::parse(result.report, nullptr, false);
  if (!report.is_object()) return report;
  return {{"finished", report["finished"]},
          {"failed", report["failed"]},
          {"penalties", report["penalties"]},
          {"experienceAdded", report["experienceAdded"]},
          {"stationsServed", report["stationsServed"]}};
}

// The game's own missing announcements never cost the player: each counts as made, and the
// map data and the file are named. A missed announcement costs at every stop, so the first
// stations of the line show it (the whole line three times is minutes under the sanitizers).
TEST(ContentFault, AMissingOrBrokenAnnouncerFileLeavesTheOutcomeAsItIs) {
  const auto firstStations = [](const FaultyContent& content) {
    HeadlessDrive::Options options = content.Options();
    options.maxTime = 300.0;
    return Outcome(HeadlessDrive::Run(options));
  };
  const Json sound = firstStations(FaultyContent());
  ASSERT_GE(sound["stationsServed"].size(), 2u) << sound.dump();
  ASSERT_EQ(sound["penalties"], Json::array()) << sound.dump();

  const std::function<void(const FaultyContent&)> faults[] = {
      [](const FaultyContent& c) { c.Remove("announcer/Line1.json"); },
      [](const FaultyContent& c) { c.Write("announcer/Line1.json", "{\"type\": "); },
  };
  for (const auto& fault : faults) {
    const FaultyContent content;
    fault(content);
    engine::LogCapture log;
    // Without sounds to wait for, the stops are shorter: the same stations may not be the last.
    const Json outcome = firstStations(content);
    EXPECT_EQ(outcome["penalties"], sound["penalties"]) << outcome.dump();
    EXPECT_EQ(outcome["failed"], false) << outcome.dump();
    EXPECT_GE(outcome["stationsServed"].size(), 2u) << outcome.dump();
    std::size_t fileNamed = 0, counted = 0;
    for (const engine::LogMessage& message : log.Messages()) {
      if (message.level == engine::LogLevel::Error &&
          message.text.find("announcer/Line1.json") != std::string::npos)
        ++fileNamed;
      if (message.text.find("Map data maps/Line1.json has no station announcements") == 0)
        ++counted;
    }
    EXPECT_EQ(fileNamed, 1u);
    EXPECT_EQ(counted, 1u);
  }
}

// Deep nesting once crashed the program before any message: the real program names the file.
TEST(ContentFault, ADeeplyNestedSceneIsRefusedWithoutACrash) {
  const FaultyContent content;
  content.Write("scenes/Line1.json", std::string(200000, '['));
  std::string output;
  const int status = testing_support::RunProgram(
      KOVRAIL_GAME_PROGRAM " --headless --autopilot --quiet --content " + content.root.string(),
      output);
  EXPECT_EQ(status, 3) << output;
  EXPECT_NE(output.find("scenes/Line1.json: /: invalid JSON at line 1, column 201: nested deeper"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("kovrail: cannot load scene scenes/Line1.json"), std::string::npos)
      << output;
}

}  // namespace
