/*
 * Turns a choice of line into a loaded scene. Check resolves the choice against the line's map
 * data into a Drive and reports the first thing that does not fit; Load applies that Drive to the
 * global train settings, loads the scene and looks up the player train. Seed and Apply also keep
 * what they used in two variables shared by the whole process, which DriveRecorder reads when it
 * begins a record. Seed belongs before Load, as Apply copies the random state.
 */
#include "game/drive/DriveSetup.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <string_view>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/core/ActiveDrive.h"
#include "game/core/TrainSettings.h"
#include "game/drive/DriveRecord.h"
#include "game/drive/GameManager.h"
#include "game/drive/MapData.h"
#include "game/route/BaseRouteData.h"
#include "game/route/SpawnPoint.h"
#include "game/train/PlayerTrain.h"

namespace Kovrail {

namespace {

namespace fs = std::filesystem;

constexpr const char* kTrainDataPath = "trains/TrainData.json";

std::uint32_t s_lastSeed = 0;
DriveSetup::Start s_lastStart;

// The content paths of JSON files that a JSON text names in its strings ("routes/Line1.json").
std::vector<std::string> JsonFilesNamedIn(std::string_view text) {
  // Works on the raw text, without a JSON parser: from each .json followed by a quote it goes back
  // to the nearest quote and takes what lies between. In "a/b.json" with the first quote at 0, the
  // dot is at 4 and the length is 4 + 5 - 0 - 1 = 8. Names without a slash are passed over, and
  // repeats are kept for the caller to drop.
  std::vector<std::string> paths;
  for (std::size_t at = text.find(".json\""); at != std::string_view::npos;
       at = text.find(".json\"", at + 1)) {
    const std::size_t open = text.rfind('"', at);
    if (open == std::string_view::npos) continue;
    const std::string_view path = text.substr(open + 1, at + 5 - open - 1);
    if (path.find('/') != std::string_view::npos) paths.emplace_back(path);
  }
  return paths;
}

std::string Lower(std::string text) {
  // tolower needs a value in the range of unsigned char; a plain char may be negative.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string Names(const std::vector<TrainType>& trains) {
  std::vector<std::string> names;
  names.reserve(trains.size());
  for (TrainType train : trains) names.push_back(DriveSetup::TrainName(train));
  return fmt::format("{}", fmt::join(names, ", "));
}

// The chosen train, or the line's own when none was chosen, if the line takes it.
bool TakeTrain(const DriveSetup::Choice& choice, const std::vector<TrainType>& trains,
               DriveSetup::Drive& drive, std::string& error) {
  // The order in the map data decides the default. A chosen train is left as Check set it, and an
  // empty list falls through to the error.
  if (!choice.train && !trains.empty()) drive.train = trains.front();
  if (std::find(trains.begin(), trains.end(), drive.train) != trains.end()) return true;
  error = trains.empty() ? fmt::format("line {} lists no trains in its map data", choice.line)
                         : fmt::format("line {} does not take the {}; it takes: {}", choice.line,
                                       DriveSetup::TrainName(drive.train), Names(trains));
  return false;
}

// The chosen start station, or the line's first terminal, if a spawn point belongs to it.
bool TakeStart(const DriveSetup::Choice& choice, const std::vector<std::uint16_t>& stations,
               DriveSetup::Drive& drive, std::string& error) {
  // The default has to pass the same test: a first terminal without a spawn point is refused like
  // a wrong choice.
  drive.startStation = choice.startStation.value_or(drive.map->startStationId);
  if (std::find(stations.begin(), stations.end(), drive.startStation) != stations.end())
    return true;
  error = stations.empty()
              ? fmt::format("line {} has no station to start at", choice.line)
              : fmt::format("line {} has no start station {}; its start stations are {}",
                            choice.line, drive.startStation, fmt::join(stations, ", "));
  return false;
}

}  // namespace

std::unique_ptr<LineScene::Stores> DriveSetup::OpenStores(const fs::path& folder,
                                                          std::string& error) {
  std::error_code failure;
  if (fs::exists(folder, failure) && !fs::is_directory(folder, failure)) {
    error = fmt::format("the data folder {} is a file, not a folder", folder.string());
    return nullptr;
  }
  // An existing folder makes this return false without an error, so failure is tested and not the
  // result.
  fs::create_directories(folder, failure);
  if (failure) {
    error = fmt::format("cannot create the data folder {}: {}", folder.string(), failure.message());
    return nullptr;
  }
  return std::make_unique<LineScene::Stores>(folder);
}

bool DriveSetup::UseContent(engine::World& world, const std::string& folder, std::string& error) {
  const fs::path root =
      folder.empty() ? engine::AssetDatabase::DefaultContentRoot() : fs::path(folder);
  std::error_code failure;
  if (!fs::is_directory(root, failure)) {
    error = fs::exists(root, failure)
                ? fmt::format("the content folder {} is a file, not a folder", root.string())
                : fmt::format("the content folder {} does not exist", root.string());
    return false;
  }
  // After a failure above, the database keeps the root it had.
  world.GetService<engine::AssetDatabase>().SetContentRoot(root);
  return true;
}

void DriveSetup::Seed(std::optional<std::uint32_t> seed) {
  // Without a seed the low 32 bits of a clock count serve, and they are stored, so that a record
  // can name the seed even of a drive started without one.
  s_lastSeed = seed.value_or(
      static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  engine::Random::InitState(s_lastSeed);
}

std::uint32_t DriveSetup::LastSeed() { return s_lastSeed; }

const DriveSetup::Start& DriveSetup::LastStart() { return s_lastStart; }

std::uint64_t DriveSetup::ContentHash(engine::World& world, const Drive& drive) {
  auto& assets = world.GetService<engine::AssetDatabase>();
  std::uint64_t hash = DriveRecord::Hash({});
  std::vector<std::string> done;
  // Each file is hashed with its path; a missing one counts as its path alone.
  const auto add = [&](const std::string& path) {
    if (path.empty() || std::find(done.begin(), done.end(), path) != done.end()) return;
    done.push_back(path);
    std::string bytes;
    std::string reason;
    assets.ReadFile(path, bytes, reason);
    // The newline parts the path from the contents; without it, path "ab" with contents "c" would
    // hash like "a" with "bc".
    hash = DriveRecord::Hash(bytes, DriveRecord::Hash(path + '\n', hash));
  };
  const auto addWithNamed = [&](const std::string& path) {
    add(path);
    std::string bytes;
    std::string reason;
    if (!assets.ReadFile(path, bytes, reason)) return;
    // One level deep: the named files are hashed, but the names inside them are not followed.
    for (const std::string& named : JsonFilesNamedIn(bytes)) add(named);
  };
  add(drive.scenePath);
  addWithNamed(LineScene::MapDataPathOf(assets, drive.scenePath));
  addWithNamed(kTrainDataPath);
  return hash;
}

std::vector<TrainType> DriveSetup::TrainsOf(const MapData& map) {
  // Keeps the order of first appearance, which TakeTrain needs for its default; sorting here could
  // change the train a line starts with.
  std::vector<TrainType> trains;
  for (const TrainMapData& data : map._trainMapData)
    if (std::find(trains.begin(), trains.end(), data.TrainType) == trains.end())
      trains.push_back(data.TrainType);
  return trains;
}

std::vector<std::uint16_t> DriveSetup::StartStationsOf(const MapData& map) {
  std::vector<std::uint16_t> stations;
  if (!map._routeData) return stations;
  for (const auto& point : map._routeData->GetPoints())
    if (const auto* spawn = dynamic_cast<const SpawnPoint*>(point.get()))
      stations.push_back(spawn->StationId);
  std::sort(stations.begin(), stations.end());
  // unique drops neighbours only, so the sort has to come first: 5, 3, 5 becomes 3, 5.
  stations.erase(std::unique(stations.begin(), stations.end()), stations.end());
  return stations;
}

bool DriveSetup::Check(engine::World& world, const Choice& choice, Drive& drive,
                       std::string& error) {
  auto& assets = world.GetService<engine::AssetDatabase>();
  auto& scenes = world.GetService<engine::SceneManager>();
  drive = Drive{};
  drive.line = choice.line;
  drive.scenePath = LineScene::PathOf(scenes, choice.line, error);
  if (drive.scenePath.empty()) return false;
  drive.buildIndex = scenes.BuildIndexOf(drive.scenePath);
  drive.aiTrains = choice.aiTrains;
  drive.train = choice.train.value_or(TrainType::Type_81_71);
  drive.startStation = choice.startStation.value_or(0);
  if (const std::string mapPath = LineScene::MapDataPathOf(assets, drive.scenePath);
      !mapPath.empty())
    drive.map = assets.Load<MapData>(mapPath);
  // Without map data the scene's own load reports what is missing.
  if (!drive.map) return true;

  // The start station is looked at only once the train is accepted, so error names one problem at
  // a time. On failure drive stays partly filled.
  return TakeTrain(choice, DriveSetup::TrainsOf(*drive.map), drive, error) &&
         TakeStart(choice, DriveSetup::StartStationsOf(*drive.map), drive, error);
}

void DriveSetup::Apply(const Drive& drive) {
  // Copied before the scene loads, so that it holds the random state the load began with.
  s_lastStart = {drive, engine::Random::State()};
  // Tests whether a count was set, not its value: 0 is written too, while unset leaves the map's
  // own number.
  if (drive.map && drive.aiTrains) drive.map->MapTrainsCount = *drive.aiTrains;
  TrainSettings::Train = drive.train;
  TrainSettings::StartStation = drive.startStation;
}

PlayerTrain* DriveSetup::Load(engine::World& world, const Drive& drive, std::string& error) {
  // Has to come before the scene load, since BeginDrive, called as the game manager wakes, reads
  // what Apply stored. A failed load leaves these settings changed.
  Apply(drive);
  // Cleared so that a scene without a manager is noticed: PlayerOf could otherwise find the one of
  // the scene before.
  GameManager::Instance = nullptr;
  world.GetService<ActiveDrive>().Clear();
  if (!world.GetService<engine::SceneManager>().LoadScene(drive.scenePath)) {
    error = "cannot load scene " + drive.scenePath;
    return nullptr;
  }
  return PlayerOf(drive, error);
}

PlayerTrain* DriveSetup::PlayerOf(const Drive& drive, std::string& error) {
  GameManager* manager = GameManager::Instance;
  // The cast gives null both for an empty handle and for a train of another class; error then
  // tells a missing manager from a missing player.
  auto* player = manager ? dynamic_cast<PlayerTrain*>(manager->PlayerTrain.Get()) : nullptr;
  if (!player)
    error = manager ? "the scene " + drive.scenePath + " spawned no player train"
                    : "the scene " + drive.scenePath + " has no GameManager";
  return player;
}

std::string DriveSetup::TrainName(TrainType train) {
  // Values other than Type_M110 come out as 81-717. The names must stay in step with TrainByName,
  // which takes them in upper or lower case.
  return train == TrainType::Type_M110 ? "M110" : "81-717";
}

std::optional<TrainType> DriveSetup::TrainByName(const std::string& name) {
  const std::string lower = Lower(name);
  if (lower == "81-717") return TrainType::Type_81_71;
  if (lower == "m110") return TrainType::Type_M110;
  return std::nullopt;
}

}  // namespace Kovrail
