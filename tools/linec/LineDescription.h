#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace linec {

// A fault in a description, at the line of the description file it was found on.
struct DescriptionError {
  int line = 0;
  std::string reason;
};

// Distances are metres along the line's centre line ("chainage", 0 at the line's origin);
// track 1 runs toward growing chainage, track 2 back. A section [from, to] has from < to
// whatever the track; it is entered at `from` on track 1 and at `to` on track 2.
struct StationSpawn {
  int track = 1;
  double before = 40.0;  // from the platform's entry on that track, against the travel
  int scenery = 0;       // tunnel scenery shown when a drive starts here (0: none)
  int line = 0;
};

struct StationDescription {
  int id = 0;
  std::string name;
  double at = 0.0;  // centre of the platforms
  double platformLength = 110.0;
  bool leftSide = true;        // platform left of the trains: one island between the tracks
  double platformWidth = 5.0;  // side platforms only; an island fills the track spacing
  double stopMark = 104.0;     // from the platform's entry, along the travel
  float passengers = 0.5f;     // passenger count multiplier of each platform
  bool doors = false;
  bool clocks = true;
  bool mirrors = true;  // a mirror at the head end of each platform, on the platform
  std::optional<StationSpawn> spawn;
  int terminus = 0;              // track whose platform ends the drive (0: none)
  double endPointBefore = 30.0;  // end point this far before the stop mark of that platform
  int line = 0;
};

struct CurveDescription {
  double from = 0.0, length = 0.0, radius = 0.0;
  bool right = false;
  int line = 0;
};

struct GradientDescription {
  double from = 0.0, length = 0.0;
  double grade = 0.0;  // per mille, rising along growing chainage
  int line = 0;
};

struct CodeSection {
  int track = 1;
  double from = 0.0, to = 0.0;
  int code = 0;  // ALSCode value
  int line = 0;
};

struct TurnaroundDescription {
  bool atStart = false;  // the loop behind chainage 0 (else beyond the line's end)
  double lead = 60.0;    // straight track from the line's end to the loop
  double radius = 60.0;
  int code = 4;  // speed code in force from the switch onward
  int line = 0;
};

struct SceneryDescription {
  int id = 0;
  double from = 0.0, to = 0.0;
  int line = 0;
};

struct LightZoneDescription {
  double from = 0.0, to = 0.0;
  float startLight = 1.0f, endLight = 1.0f;
  int line = 0;
};

struct MarkDescription {  // a signal or a switch by one track
  int track = 1;
  double at = 0.0;
  int line = 0;
};

struct ComputerTrainChance {
  int train = 0;
  float probability = 100.0f;
};

// NOLINTNEXTLINE(bugprone-exception-escape): the implicit move of its nlohmann::json members
struct LineDescription {
  std::string name;   // names the outputs: routes/<name>.json, scenes/<name>.json, ...
  std::string title;  // localization key of the line's name
  bool onlyM110Allowed = false;
  std::vector<int> trains;  // TrainType values that run here
  int computerTrains = 0;
  std::vector<ComputerTrainChance> computerTrainChances;
  double length = 0.0;
  double originX = 0.0, originY = 0.0, originZ = 0.0;
  double heading = 0.0;  // degrees from +Z toward +X
  double trackSpacing = 12.0;
  double pointSpacing = 5.0;
  std::vector<StationDescription> stations;
  std::vector<CurveDescription> curves;
  std::vector<GradientDescription> gradients;
  std::vector<CodeSection> speedCodes;
  std::vector<TurnaroundDescription> turnarounds;
  std::vector<SceneryDescription> scenery;
  std::vector<LightZoneDescription> lightZones;
  std::vector<MarkDescription> signals;
  std::vector<MarkDescription> switches;
  nlohmann::json announcerData;  // copied into the map data as it stands
  int announcerLine = 0;
};

// Reads and checks a description. On failure `errors` holds every fault found, in file order
// of discovery, and the result is empty.
std::optional<LineDescription> ReadDescription(std::string_view text,
                                               std::vector<DescriptionError>& errors);

// Faults in the files a description names under the content folder `contentRoot` (the
// announcer file must exist there), in the description's own lines.
std::vector<DescriptionError> CheckNamedFiles(const LineDescription& line,
                                              const std::string& contentRoot);

// Train geometry the checks rely on: five cars 19.6 m apart between centres, 19.2 m bodies.
struct TrainShape {
  static constexpr double kCarSpacing = 19.6;
  static constexpr double kCarLength = 19.2;
  static constexpr int kCars = 5;
  static constexpr double Length() { return kCarSpacing * (kCars - 1) + kCarLength; }
  // A computer train comes to rest with its front car's centre this far before the stop mark.
  static constexpr double kStopShort = 10.0;
};

// The ALSCode value for a name ("ALS40"), or -1.
int CodeByName(std::string_view name);

}  // namespace linec
