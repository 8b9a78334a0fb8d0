#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/core/GameTypes.h"
#include "game/drive/LineScene.h"

class MapData;

namespace engine {
class World;
}

namespace Kovrail {

class PlayerTrain;

// How every program starts a drive (the headless runner, the game in a window, the menu's
// start button): the player's choice of line, train and start station is checked against the
// line's own data, handed to the line scene through TrainSettings, and the scene is loaded.
// A program first opens the player's stores and points the world at its content folder.
//
// The menu checks a choice with Check, calls Apply and loads drive.buildIndex through the
// loading screen; the programs call Load, which applies and loads at once.
class DriveSetup {
 public:
  // What the player chose; what is left unset is the line's own.
  struct Choice {
    // A line id (the scene "Line<id>"), else a build index, or a scene name or path.
    std::string line = "1";
    std::optional<TrainType> train;             // default: the line's own (first) train
    std::optional<std::uint16_t> startStation;  // default: the line's first terminal
    std::optional<std::int32_t> aiTrains;       // default: the line's count of computer trains
  };

  // A choice as its line takes it.
  struct Drive {
    std::string line;  // as chosen
    std::string scenePath;
    int buildIndex = -1;  // -1: a scene path outside the scene list
    TrainType train = TrainType::Type_81_71;
    std::uint16_t startStation = 0;
    std::optional<std::int32_t> aiTrains;
    // Kept so that the line scene finds the count of computer trains set on it in the cache.
    std::shared_ptr<MapData> map;
  };

  // The stores in `folder`, created when missing; null with the reason when it is a file or
  // cannot be created.
  static std::unique_ptr<LineScene::Stores> OpenStores(const std::filesystem::path& folder,
                                                       std::string& error);
  // Points the world's assets at `folder` (empty: the content folder found next to the
  // program); false with the reason when it is not a folder.
  static bool UseContent(engine::World& world, const std::string& folder, std::string& error);
  // Seeds the engine's random numbers; without a seed, a new one every run.
  static void Seed(std::optional<std::uint32_t> seed);
  // The seed the last Seed used.
  static std::uint32_t LastSeed();

  // The last drive applied, and the random state when it was: what a record of the drive
  // starts from.
  struct Start {
    Drive drive;
    engine::RandomState random;
  };
  static const Start& LastStart();
  // The identity of a drive's content: a hash of its compiled line (scene, map data and the
  // files the map data names) and of the train data with the files it names.
  static std::uint64_t ContentHash(engine::World& world, const Drive& drive);

  // Checks the choice against the line's data: the scene is listed, the train is one of the
  // line's trains (its map data's per-train data) and the start station has a spawn point on
  // its route. False with the reason, which lists what the line has.
  static bool Check(engine::World& world, const Choice& choice, Drive& drive, std::string& error);
  // Hands a checked drive to its line scene (TrainSettings, the count of computer trains);
  // before the scene loads, since its game manager reads them as it wakes.
  static void Apply(const Drive& drive);
  // Apply, then load the line scene at once; the player's train, or null with the reason.
  static PlayerTrain* Load(engine::World& world, const Drive& drive, std::string& error);
  // The player's train of the loaded line scene, or null with the reason.
  static PlayerTrain* PlayerOf(const Drive& drive, std::string& error);

  // The trains a line takes, in its data's order, and the stations a drive may start at,
  // ascending.
  static std::vector<TrainType> TrainsOf(const MapData& map);
  static std::vector<std::uint16_t> StartStationsOf(const MapData& map);

  // The model names a player reads and types: "81-717", "M110" (any case).
  static std::string TrainName(TrainType train);
  static std::optional<TrainType> TrainByName(const std::string& name);
};

}  // namespace Kovrail
