#include "tools/linec/LineCompiler.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "engine/assets/TypeRegistry.h"
#include "game/core/GameTypes.h"
#include "game/route/ALSPoint.h"
#include "game/route/AngleEnd.h"
#include "game/route/AngleStart.h"
#include "game/route/EndPoint.h"
#include "game/route/JsonRoute.h"
#include "game/route/OborotEnd.h"
#include "game/route/OborotStart.h"
#include "game/route/SpawnPoint.h"
#include "game/route/StationEnd.h"
#include "game/route/StationStart.h"
#include "game/route/Station_OPV.h"
#include "game/route/SwitchPoint.h"
#include "game/route/SwitchStart.h"
#include "tools/common/MeshBuilder.h"
#include "tools/linec/LineGeometry.h"
#include "tools/linec/SignalMesh.h"
#include "tools/linec/StationLook.h"
#include "tools/linec/TunnelLining.h"

namespace linec {

namespace {

using Json = nlohmann::ordered_json;
using MeshBuilder = tools::MeshBuilder<double>;
using Kovrail::RoutePoint;

// Heights above the rail top, metres.
constexpr double kPlatformHeight = 1.1;
constexpr double kPlatformEdge = 1.5;  // from the track centre
constexpr double kTunnelHalfWidth = 2.3;
constexpr double kTunnelHeight = 4.6;
constexpr double kHallHeight = 7.0;
constexpr double kHallMargin = 4.0;  // hall floor beyond the platform's outer edge
// The ballast picture's edge (u up to this) is plain gravel, without sleepers.
constexpr double kGravelMargin = 0.035;
// Marks that fall on the same spot are moved apart along the travel by this much, so every
// mark keeps a point of its own in order of description.
constexpr double kMarkGap = 0.25;

// Door centres of a car from its centre along its length, and their opening width.
constexpr double kCarDoors[] = {-7.2, -2.4, 2.4, 7.2};
constexpr double kDoorOpening = 1.8;

// Hall lights: two rows under the vault, a light every kLightPitch metres; the renderer
// applies at most kLightsPerPiece lights to one object, so the hall is cut into pieces
// that no more lights reach.
constexpr double kLightPitch = 7.0;
constexpr double kLightRange = 11.0;
constexpr double kLightHeight = kHallHeight - 1.5;
constexpr int kLightsPerPiece = 8;
constexpr double kPieceLength = 20.0;      // the longest piece, where few enough lights reach
constexpr double kEdgeStrip = 0.5;         // the marked strip along a platform's track edge
constexpr double kTunnelLampPitch = 30.0;  // metres between the tunnel's wall lamps
// Platform clocks: the case (metres), and the canvas unit of its displays (metres a unit).
constexpr double kClockWidth = 3.4;
constexpr double kClockHeight = 0.62;
constexpr double kClockUnit = 0.02;
constexpr int kClockFontSize = 22;
// Platform mirrors: the face (metres), its centre's height over the platform, how far
// beyond the stop mark and from the track's centre it stands.
constexpr double kMirrorWidth = 0.9;
constexpr double kMirrorTall = 0.7;
constexpr double kMirrorHeight = 2.4;
constexpr double kMirrorAhead = 4.0;
constexpr double kMirrorOffset = 2.3;
std::string DestinationPlatePath(int stationId) {
  return fmt::format("textures/trains/81-717/Destinations/Station{}.png", stationId);
}

const char* const kMaterialsDir = "materials/lines/";
std::string MaterialPath(const char* name) { return std::string(kMaterialsDir) + name + ".json"; }

// ---------------------------------------------------------------------------------------------
// Route

enum class Kind {
  StationStart,
  StationEnd,
  StationOPV,
  SpawnPoint,
  EndPoint,
  ALSPoint,
  SwitchStart,
  AngleStart,
  AngleEnd,
  OborotStart,
  OborotEnd
};

struct Mark {
  double along = 0.0;
  Kind kind = Kind::StationStart;
  int stationId = 0;
  int stationLine = 0;
  int code = 0;
  int scenery = 0;
};

// One stretch of the chain: a track or a loop, walked in the travel direction.
struct Stretch {
  double length = 0.0;
  std::function<TrackPose(double)> pose;
  std::vector<Mark> marks;
  bool curved = false;  // sample the geometry densely
  std::function<bool(double)> curvedAt;
  bool keepStart = true, keepEnd = true;  // loops share their end points with the tracks
  int track = 0;                          // 1, 2, or 0 for a loop
};

std::unique_ptr<RoutePoint> MakePoint(const Mark* mark) {
  if (!mark) return std::make_unique<RoutePoint>();
  switch (mark->kind) {
    case Kind::StationStart: {
      auto p = std::make_unique<Kovrail::StationStart>();
      p->StationId = static_cast<std::uint16_t>(mark->stationId);
      p->StationLine = static_cast<std::uint8_t>(mark->stationLine);
      return p;
    }
    case Kind::StationEnd: {
      auto p = std::make_unique<Kovrail::StationEnd>();
      p->StationId = static_cast<std::uint16_t>(mark->stationId);
      return p;
    }
    case Kind::StationOPV:
      return std::make_unique<Kovrail::Station_OPV>();
    case Kind::SpawnPoint: {
      auto p = std::make_unique<Kovrail::SpawnPoint>();
      p->StationId = static_cast<std::uint16_t>(mark->stationId);
      p->TonnelObjectId = static_cast<std::uint8_t>(mark->scenery);
      p->Direction = true;  // the chain runs in the travel direction: the train faces away
                            // from its PrevPoint neighbour
      return p;
    }
    case Kind::EndPoint:
      return std::make_unique<Kovrail::EndPoint>();
    case Kind::ALSPoint: {
      auto p = std::make_unique<Kovrail::ALSPoint>();
      p->ALSCode = static_cast<Kovrail::Signalling::ALSCode>(mark->code);
      return p;
    }
    case Kind::SwitchStart:
      return std::make_unique<Kovrail::SwitchStart>();
    case Kind::AngleStart:
      return std::make_unique<Kovrail::AngleStart>();
    case Kind::AngleEnd:
      return std::make_unique<Kovrail::AngleEnd>();
    case Kind::OborotStart:
      return std::make_unique<Kovrail::OborotStart>();
    case Kind::OborotEnd:
      return std::make_unique<Kovrail::OborotEnd>();
  }
  return std::make_unique<RoutePoint>();
}

glm::vec3 Millimetres(const glm::dvec3& p) {
  const auto r = [](double v) {
    const double mm = std::round(v * 1000.0) / 1000.0;
    return static_cast<float>(mm == 0.0 ? 0.0 : mm);
  };
  return {r(p.x), r(p.y), r(p.z)};
}

// Where a hall piece's object sits in its station's frame.
struct PieceFrame {
  glm::dvec3 at{0.0};
  double yaw = 0.0;
};

class LineBuild {
 public:
  explicit LineBuild(const LineDescription& line) : m_line(line), m_geometry(line) {}

  CompiledLine Run() {
    BuildStretches();
    CompiledLine out;
    out.files.push_back({"routes/" + m_line.name + ".json", RouteText()});
    out.files.push_back({"maps/" + m_line.name + ".json", MapText()});
    std::string scene = SceneText();
    for (auto& mesh : m_meshes) out.files.push_back(std::move(mesh));
    out.files.push_back({"scenes/" + m_line.name + ".json", std::move(scene)});
    out.skippedTypes.assign(m_skipped.begin(), m_skipped.end());
    return out;
  }

 private:
  // -- the chain of points ---------------------------------------------------------------------

  void AddTrackMarks(Stretch& s, int track) {
    const double L = m_line.length;
    const auto along = [&](double chainage) { return m_geometry.Along(track, chainage); };
    for (const StationDescription& st : m_line.stations) {
      const double entry =
          track == 1 ? st.at - st.platformLength / 2 : along(st.at + st.platformLength / 2);
      s.marks.push_back({entry, Kind::StationStart, st.id, track});
      s.marks.push_back({entry + st.stopMark, Kind::StationOPV});
      if (st.terminus == track)
        s.marks.push_back({entry + st.stopMark - st.endPointBefore, Kind::EndPoint});
      s.marks.push_back({entry + st.platformLength, Kind::StationEnd, st.id});
      if (st.spawn && st.spawn->track == track)
        s.marks.push_back(
            {entry - st.spawn->before, Kind::SpawnPoint, st.id, 0, 0, st.spawn->scenery});
    }
    for (const CurveDescription& c : m_line.curves) {
      const double a = track == 1 ? c.from : L - (c.from + c.length);
      s.marks.push_back({a, Kind::AngleStart});
      s.marks.push_back({a + c.length, Kind::AngleEnd});
    }
    for (const CodeSection& c : m_line.speedCodes)
      if (c.track == track)
        s.marks.push_back({track == 1 ? c.from : L - c.to, Kind::ALSPoint, 0, 0, c.code});
    for (const MarkDescription& m : m_line.switches)
      if (m.track == track) s.marks.push_back({along(m.at), Kind::SwitchStart});
  }

  void AddLoop(const TurnaroundDescription& loop) {
    Stretch s;
    s.length = m_geometry.LoopLength(loop);
    s.pose = [this, &loop](double d) { return m_geometry.Loop(loop, d); };
    s.curved = true;
    s.keepStart = false;
    s.keepEnd = false;
    s.marks.push_back({1.0, Kind::SwitchStart});
    s.marks.push_back({1.0, Kind::ALSPoint, 0, 0, loop.code});
    s.marks.push_back({m_geometry.LoopCurveStart(loop), Kind::OborotStart});
    s.marks.push_back({m_geometry.LoopCurveEnd(loop), Kind::OborotEnd});
    s.marks.push_back({s.length - 1.0, Kind::SwitchStart});
    m_stretches.push_back(std::move(s));
  }

  void BuildStretches() {
    const TurnaroundDescription* loops[2] = {nullptr, nullptr};  // [start, end]
    for (const TurnaroundDescription& t : m_line.turnarounds) loops[t.atStart ? 0 : 1] = &t;
    for (int track = 1; track <= 2; ++track) {
      Stretch s;
      s.track = track;
      s.length = m_line.length;
      s.pose = [this, track](double d) { return m_geometry.Track(track, d); };
      s.curvedAt = [this, track](double d) {
        return m_geometry.OnCurve(m_geometry.Along(track, d));
      };
      AddTrackMarks(s, track);
      m_stretches.push_back(std::move(s));
      if (const TurnaroundDescription* loop = loops[track == 1 ? 1 : 0]) AddLoop(*loop);
    }
    m_ring = loops[0] != nullptr;
  }

  // Every point of a stretch: its marks, and plain points about `pointSpacing` apart between.
  std::vector<std::pair<double, const Mark*>> Samples(Stretch& s) {
    std::stable_sort(s.marks.begin(), s.marks.end(),
                     [](const Mark& a, const Mark& b) { return a.along < b.along; });
    for (std::size_t i = 1; i < s.marks.size(); ++i)
      s.marks[i].along = std::max(s.marks[i].along, s.marks[i - 1].along + kMarkGap);
    std::vector<std::pair<double, const Mark*>> samples;
    for (const Mark& m : s.marks) samples.push_back({m.along, &m});
    const double spacing = m_line.pointSpacing;
    const int count = static_cast<int>(std::ceil(s.length / spacing - 1e-9));
    for (int i = 0; i <= count; ++i) {
      const double d = std::min(i * spacing, s.length);
      if ((i == 0 && !s.keepStart) || (i == count && !s.keepEnd)) continue;
      const bool nearMark = std::any_of(s.marks.begin(), s.marks.end(), [&](const Mark& m) {
        return std::abs(m.along - d) < spacing * 0.3;
      });
      if (!nearMark) samples.push_back({d, nullptr});
    }
    std::stable_sort(samples.begin(), samples.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return samples;
  }

  std::string RouteText() {
    Kovrail::RoutePointList points;
    std::vector<std::size_t> breaks;  // first index of each stretch not joined to the one before
    for (std::size_t k = 0; k < m_stretches.size(); ++k) {
      Stretch& s = m_stretches[k];
      const bool joined = k > 0 && (m_stretches[k - 1].track == 0 || s.track == 0);
      if (!joined) breaks.push_back(points.size());
      for (const auto& [d, mark] : Samples(s)) {
        auto point = MakePoint(mark);
        point->SetPosition(Millimetres(s.pose(d).position));
        points.push_back(std::move(point));
      }
    }
    const auto n = static_cast<std::uint16_t>(points.size());
    for (std::uint16_t i = 0; i < n; ++i) {
      points[i]->Id = i;
      points[i]->PrevPoint = i == 0 ? RoutePoint::None : static_cast<std::uint16_t>(i - 1);
      points[i]->NextPoint = i + 1 == n ? RoutePoint::None : static_cast<std::uint16_t>(i + 1);
    }
    // A track with no loop beyond its end stops there.
    for (std::size_t b : breaks) {
      if (b == 0) continue;
      points[b - 1]->NextPoint = RoutePoint::None;
      points[b]->PrevPoint = RoutePoint::None;
    }
    if (m_ring && n > 0) {
      points.back()->NextPoint = 0;
      points.front()->PrevPoint = static_cast<std::uint16_t>(n - 1);
    }
    Kovrail::JsonRoute route;
    route.Save(points);
    std::string text = route.ToText();
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return "{\"type\": \"Kovrail.JsonRoute\", \"fields\": " + text + "}\n";
  }

  // -- map data --------------------------------------------------------------------------------

  std::string MapText() const {
    Json fields;
    fields["_routeData"] = "routes/" + m_line.name + ".json";
    if (!m_line.announcerData.is_null()) fields["announcerData"] = m_line.announcerData;
    Json trains = Json::array();
    for (int t : m_line.trains) {
      Json data = {{"TrainType", t}};
      // The 81-717 shows its terminus on a lettered plate (texgen paints one per station);
      // the M110 letters its own display.
      if (t == static_cast<int>(Kovrail::TrainType::Type_81_71)) {
        Json signs = Json::array();
        for (const StationDescription& s : m_line.stations)
          signs.push_back({{"Texture", DestinationPlatePath(s.id)}, {"Index", s.id}});
        data["LastStationSigns"] = signs;
      }
      trains.push_back(std::move(data));
    }
    fields["_trainMapData"] = trains;
    Json chances = Json::array();
    for (const auto& c : m_line.computerTrainChances)
      chances.push_back({{"Train", c.train}, {"SpawnProbability", c.probability}});
    fields["AiTrainsChances"] = chances;
    fields["MapTrainsCount"] = m_line.computerTrains;
    const StationDescription* first = &m_line.stations.front();
    const StationDescription* last = &m_line.stations.front();
    for (const StationDescription& s : m_line.stations) {
      if (s.at < first->at) first = &s;
      if (s.at > last->at) last = &s;
    }
    fields["startStationId"] = first->id;
    fields["lastStationId"] = last->id;
    Json map = {{"type", "MapData"}, {"fields", fields}};
    return map.dump(2) + "\n";
  }

  // -- scene -----------------------------------------------------------------------------------

  bool Registered(const char* type) {
    if (engine::TypeRegistry::Instance().Find(type)) return true;
    m_skipped.insert(type);
    return false;
  }

  int NextId() { return ++m_lastId; }

  // Adds an object; returns its id. `yaw` in degrees about +Y.
  int Object(const std::string& name, int parent, const glm::dvec3& position, double yaw,
             Json components = Json::array(), const glm::dvec3& scale = glm::dvec3(1.0),
             const char* tag = nullptr) {
    const int id = NextId();
    Json o;
    o["id"] = id;
    o["name"] = name;
    if (parent) o["parent"] = parent;
    if (tag) o["tag"] = tag;
    o["position"] = {Num(position.x), Num(position.y), Num(position.z)};
    o["rotation"] = {0, Num(yaw), 0};
    if (scale != glm::dvec3(1.0)) o["scale"] = {Num(scale.x), Num(scale.y), Num(scale.z)};
    o["components"] = std::move(components);
    m_objects.push_back(std::move(o));
    return id;
  }
  static Json Num(double v) {
    const double r = std::round(v * 1000.0) / 1000.0;
    if (r == std::floor(r) && std::abs(r) < 1e9) return static_cast<long long>(r);
    return r;
  }
  Json Component(const char* type, Json fields, int id = 0) {
    return {{"id", id ? id : NextId()}, {"type", type}, {"fields", std::move(fields)}};
  }
  Json Renderer(const std::string& meshPath, std::initializer_list<const char*> materials) {
    Json list = Json::array();
    for (const char* m : materials) list.push_back(MaterialPath(m));
    return Json::array({Component("Engine.MeshFilter", {{"Mesh", meshPath}}),
                        Component("Engine.MeshRenderer", {{"Materials", list}})});
  }
  std::string AddMesh(const std::string& file, const MeshBuilder& mesh) {
    std::string path = "meshes/lines/" + m_line.name + "/" + file + ".json";
    m_meshes.push_back({path, mesh.ToText()});
    return path;
  }

  // The figures waiting on the platforms (see content/prefabs/world/README.md).
  static Json PassengerPools() {
    return {{"DefaultPassengers",
             {"prefabs/passengers/Passenger_A.json", "prefabs/passengers/Passenger_B.json"}},
            {"InstancingPassengers",
             {"prefabs/passengers/Passenger_A_Instanced.json",
              "prefabs/passengers/Passenger_B_Instanced.json"}},
            {"PoolSize", 1000}};
  }

  // The walking driver that the game manager copies when the player leaves the cab. The
  // template sits under an inactive holder, so it never runs and its copies come out active.
  void AddPlayerTemplate() {
    const int holder = Object("Templates", 0, glm::dvec3(0.0), 0.0);
    m_objects.back()["active"] = false;
    const int player = NextId();
    m_objects.push_back({{"id", player},
                         {"name", "FPPlayer"},
                         {"parent", holder},
                         {"prefab", "prefabs/player/FPPlayer.json"}});
    m_objects.front()["components"][0]["fields"]["PlayerPrefab"] = {{"ref", player}};
  }

  std::string SceneText() {
    const int drive = Object("Drive", 0, glm::dvec3(0.0), 0.0);
    // The texts of the drive's screens come from here when the line is entered directly;
    // entered from the menu, the menu's service stays and this copy removes itself.
    Object("Localization", 0, glm::dvec3(0.0), 0.0,
           Json::array({Component("Kovrail.LocalizationSystem",
                                  {{"LanguageData", "localization/LanguageData.json"}})}));
    const int passengersId = NextId();
    Object("Passengers", drive, glm::dvec3(0.0), 0.0,
           Json::array({Component("Kovrail.PassengersSystem", PassengerPools(), passengersId)}));
    // The drive's screens (HUD, controls, pause and result windows) with their GameUIManager.
    m_objects.push_back({{"id", NextId()},
                         {"name", "DriveUI"},
                         {"parent", drive},
                         {"prefab", "prefabs/ui/DriveUI.json"}});
    m_objects.front()["components"] =
        Json::array({Component("GameManager", {{"TrainData", "trains/TrainData.json"},
                                               {"mapData", "maps/" + m_line.name + ".json"},
                                               {"PassengersSystem", {{"ref", passengersId}}}})});

    const int stations = Object("Stations", 0, glm::dvec3(0.0), 0.0);
    for (const StationDescription& s : m_line.stations) AddStation(s, stations);
    AddTrackGeometry(Object("Track", 0, glm::dvec3(0.0), 0.0));
    AddScenery(Object("Tunnel scenery", 0, glm::dvec3(0.0), 0.0));
    AddLightZones(Object("Light zones", 0, glm::dvec3(0.0), 0.0));
    AddSignals(Object("Signals", 0, glm::dvec3(0.0), 0.0));
    AddPlayerTemplate();
    for (const auto& add : m_deferred) add();
    for (const auto& add : m_appended) add();

    Json scene = {{"objects", m_objects}};
    return scene.dump(1) + "\n";
  }

  // A station's frame: the centre line at the platforms' middle; +Z toward growing chainage.
  void AddStation(const StationDescription& s, int parent) {
    const TrackPose centre = m_geometry.Centre(s.at);
    Json stationFields = {{"Id", s.id}, {"DoorsSide", s.leftSide ? 0 : 1}};
    const int station =
        Object(fmt::format("Station {}", s.id), parent, centre.position, centre.heading,
               Json::array({Component("Kovrail.Station", stationFields)}));
    const double half = m_line.trackSpacing / 2;
    const double L = s.platformLength;
    if (s.leftSide) {
      AddVolume(station, "Platform volume", 0.0, 2 * (half - kPlatformEdge), L);
    } else {
      const double outer = half + kPlatformEdge + s.platformWidth;
      for (double side : {1.0, -1.0}) {
        const double a = side * (half + kPlatformEdge), b = side * outer;
        AddVolume(station, fmt::format("Platform volume {}", side > 0 ? 1 : 2), (a + b) / 2,
                  std::abs(b - a), L);
      }
    }
    for (int track = 1; track <= 2; ++track) AddPlatform(s, station, track);
    // The hall object carries the near end wall round the tunnel mouths; the far one, the
    // floor, walls, ceiling and lights follow as its pieces once every other object has its id.
    MeshBuilder ends(fmt::format("Station{}", s.id), 1);
    EndWall(ends, s, false);
    const int hall = Object("Hall", station, glm::dvec3(0.0), 0.0,
                            Renderer(AddMesh(fmt::format("Station{}", s.id), ends),
                                     {StationLook::ForStation(s.id).wallMaterial}));
    m_deferred.push_back([this, &s, station, hall] { AddHall(s, station, hall); });
  }

  // -- the hall ------------------------------------------------------------------------------

  double HallHalfWidth(const StationDescription& s) const {
    const double half = m_line.trackSpacing / 2;
    return s.leftSide ? half + kPlatformEdge + kHallMargin
                      : half + kPlatformEdge + s.platformWidth + 1.0;
  }

  struct Slab {
    double x0, x1;      // across the station
    bool edge0, edge1;  // a track runs along that side
  };
  std::vector<Slab> Platforms(const StationDescription& s) const {
    const double half = m_line.trackSpacing / 2;
    if (s.leftSide) return {{-half + kPlatformEdge, half - kPlatformEdge, true, true}};
    const double inner = half + kPlatformEdge, outer = inner + s.platformWidth;
    return {{-outer, -inner, false, true}, {inner, outer, true, false}};
  }

  // Light positions in the station's frame.
  std::vector<glm::dvec3> HallLights(const StationDescription& s) const {
    const double half = m_line.trackSpacing / 2;
    // Over the island's edges, or over the middle of each side platform.
    const double x = s.leftSide ? (half - kPlatformEdge) * 2.0 / 3.0
                                : half + kPlatformEdge + s.platformWidth / 2;
    const int perRow = static_cast<int>(std::floor(s.platformLength / kLightPitch)) + 1;
    std::vector<glm::dvec3> lights;
    for (int i = 0; i < perRow; ++i) {
      const double z = (i - (perRow - 1) / 2.0) * kLightPitch;
      for (double side : {-1.0, 1.0}) lights.push_back({side * x, kLightHeight, z});
    }
    return lights;
  }

  // The walls across the hall's ends, with an opening for each tunnel.
  void EndWall(MeshBuilder& mesh, const StationDescription& s, bool far) const {
    const double half = m_line.trackSpacing / 2, w = HallHalfWidth(s), tw = kTunnelHalfWidth;
    const double xs[] = {-w, -half - tw, -half + tw, half - tw, half + tw, w};
    const double y0 = -0.2, y1 = kHallHeight, z = HallHalfLength(s);
    const auto v = [&](double y) { return (y - y0) / (y1 - y0); };
    for (int k = 0; k < 5; ++k) {
      const double x0 = xs[k], x1 = xs[k + 1];
      if (x1 <= x0) continue;
      const double bottom = k % 2 ? kTunnelHeight : y0;  // above a tunnel mouth
      // The near end faces +Z, the far end -Z: both face into the hall. Their backs close the
      // round tunnels' mouths round the openings.
      const double zz = far ? z : -z, sign = far ? -1.0 : 1.0;
      const double xa = far ? x0 : x1, xb = far ? x1 : x0;
      mesh.Quad(0, {xa, bottom, zz}, {xa, y1, zz}, {xb, y1, zz}, {xb, bottom, zz},
                {sign * xa, v(bottom)}, {sign * xa, 1}, {sign * xb, 1}, {sign * xb, v(bottom)});
      mesh.Quad(0, {xb, bottom, zz}, {xb, y1, zz}, {xa, y1, zz}, {xa, bottom, zz},
                {sign * xb, v(bottom)}, {sign * xb, 1}, {sign * xa, 1}, {sign * xa, v(bottom)});
    }
    // Round each opening, the wall down to the round lining, a centimetre inside the tunnel.
    for (double x : {-half, half})
      TunnelLining::MouthFiller(mesh, 0, {{x, 0, far ? z + 0.01 : -z - 0.01}, {1, 0, 0}}, tw,
                                kTunnelHeight, y1 - y0);
  }

  // Floor level between z0 and z1: slots platform, platform edge, rail, ballast.
  void HallFloor(MeshBuilder& mesh, const StationDescription& s, double z0, double z1) const {
    const double w = HallHalfWidth(s), y0 = -0.2, top = kPlatformHeight, pl = s.platformLength / 2;
    const std::vector<Slab> slabs = Platforms(s);
    // The floor of the track beds and beside them, where no platform stands.
    for (auto [a, b] :
         {std::pair{z0, std::min(z1, -pl)}, std::pair{std::max(z0, -pl), std::min(z1, pl)},
          std::pair{std::max(z0, pl), z1}}) {
      if (b - a < 1e-9) continue;
      const bool besidePlatforms = a >= -pl - 1e-9 && b <= pl + 1e-9;
      double from = -w;
      std::vector<std::pair<double, double>> gaps;
      if (besidePlatforms)
        for (const Slab& p : slabs) gaps.push_back({from, p.x0}), from = p.x1;
      gaps.push_back({from, w});
      for (auto [x0, x1] : gaps)
        if (x1 > x0)
          mesh.Quad(0, {x0, y0, a}, {x0, y0, b}, {x1, y0, b}, {x1, y0, a}, {x0, a}, {x0, b},
                    {x1, b}, {x1, a});
    }
    const double a = std::max(z0, -pl), b = std::min(z1, pl);
    if (b - a > 1e-9) {
      for (const Slab& p : slabs) {
        // The top: the marked strips along the track edges and the floor between.
        const double inner0 = p.edge0 ? p.x0 + kEdgeStrip : p.x0;
        const double inner1 = p.edge1 ? p.x1 - kEdgeStrip : p.x1;
        const auto topQuad = [&](std::size_t slot, double x0, double x1, bool edgeAtX1) {
          if (x1 - x0 < 1e-9) return;
          const double ua = edgeAtX1 ? 1 : 0, ub = 1 - ua;
          if (slot == 1)
            mesh.Quad(1, {x0, top, a}, {x0, top, b}, {x1, top, b}, {x1, top, a}, {ua, a}, {ua, b},
                      {ub, b}, {ub, a});
          else
            mesh.Quad(0, {x0, top, a}, {x0, top, b}, {x1, top, b}, {x1, top, a}, {x0, a}, {x0, b},
                      {x1, b}, {x1, a});
        };
        if (p.edge0) topQuad(1, p.x0, inner0, false);
        topQuad(0, inner0, inner1, false);
        if (p.edge1) topQuad(1, inner1, p.x1, true);
        // The sides from the hall floor up, in metres.
        mesh.Quad(0, {p.x0, y0, b}, {p.x0, top, b}, {p.x0, top, a}, {p.x0, y0, a}, {b, y0},
                  {b, top}, {a, top}, {a, y0});
        mesh.Quad(0, {p.x1, y0, a}, {p.x1, top, a}, {p.x1, top, b}, {p.x1, y0, b}, {a, y0},
                  {a, top}, {b, top}, {b, y0});
        if (z0 <= -pl && -pl < z1)
          mesh.Quad(0, {p.x0, y0, -pl}, {p.x0, top, -pl}, {p.x1, top, -pl}, {p.x1, y0, -pl},
                    {p.x0, y0}, {p.x0, top}, {p.x1, top}, {p.x1, y0});
        if (z0 < pl && pl <= z1)
          mesh.Quad(0, {p.x1, y0, pl}, {p.x1, top, pl}, {p.x0, top, pl}, {p.x0, y0, pl},
                    {-p.x1, y0}, {-p.x1, top}, {-p.x0, top}, {-p.x0, y0});
      }
    }
    // Both tracks, metres along each as on the open line.
    const double half = m_line.trackSpacing / 2;
    for (int track = 1; track <= 2; ++track) {
      const double x = track == 1 ? half : -half;
      RailsAndBed(mesh, {x, 0, z0}, {x, 0, z1}, {1, 0, 0}, {1, 0, 0},
                  m_geometry.Along(track, s.at + z0), m_geometry.Along(track, s.at + z1), 2, 3);
    }
  }

  // A side wall (x < 0 for `side` -1) between z0 and z1: u metres along, v up its height.
  // The wall picture covers the wall's height once and 2 m of its length per repeat.
  void HallWall(MeshBuilder& mesh, const StationDescription& s, double side, double z0,
                double z1) const {
    const double x = side * HallHalfWidth(s), y0 = -0.2;
    const double y1 = StationLook::ForStation(s.id).WallTop(kHallHeight);
    const double u0 = z0 / 2, u1 = z1 / 2;
    if (side < 0)
      mesh.Quad(0, {x, y0, z0}, {x, y1, z0}, {x, y1, z1}, {x, y0, z1}, {u0, 0}, {u0, 1}, {u1, 1},
                {u1, 0});
    else
      mesh.Quad(0, {x, y0, z1}, {x, y1, z1}, {x, y1, z0}, {x, y0, z0}, {-u1, 0}, {-u1, 1}, {-u0, 1},
                {-u0, 0});
  }

  // The ceiling between z0 and z1 in metres, and the lamps of the lights over that stretch.
  void HallCeiling(MeshBuilder& mesh, const StationDescription& s, double z0, double z1,
                   const std::vector<glm::dvec3>& lights) const {
    const double w = HallHalfWidth(s), h = kHallHeight;
    const StationLook look = StationLook::ForStation(s.id);
    if (look.hall != StationLook::Hall::Vault) {
      mesh.Quad(0, {-w, h, z1}, {-w, h, z0}, {w, h, z0}, {w, h, z1}, {-w, z1}, {-w, z0}, {w, z0},
                {w, z1});
      for (const glm::dvec3& l : lights)
        if (l.z >= z0 && l.z < z1)
          mesh.Box(1, {l.x - 0.15, h - 0.25, l.z - 0.6}, {l.x + 0.15, h, l.z + 0.6});
      return;
    }
    // The vault from wall to wall, shaded smoothly, and lamps hanging from it on rods.
    constexpr int kSegments = 16;
    const double rise = h - StationLook::kVaultSpring;
    const auto at = [&](double x, double z) { return glm::dvec3(x, look.CeilingAt(x, w, h), z); };
    const auto normal = [&](double x) {  // down, into the hall, across the ellipse
      const double t = std::clamp(x / w, -0.999, 0.999);
      const double slope = -rise * t / (w * std::sqrt(1.0 - t * t));  // dy/dx
      return glm::normalize(glm::dvec3(slope, -1.0, 0.0));
    };
    double ua = 0.0;  // metres round the vault, as the flat ceiling's picture is laid
    for (int k = 0; k < kSegments; ++k) {
      const double xa = -w + 2 * w * k / kSegments, xb = -w + 2 * w * (k + 1) / kSegments;
      const double ub = ua + glm::length(at(xb, 0) - at(xa, 0));
      mesh.Quad(0, at(xa, z1), at(xa, z0), at(xb, z0), at(xb, z1), {ua, z1}, {ua, z0}, {ub, z0},
                {ub, z1}, normal(xa), normal(xa), normal(xb), normal(xb));
      ua = ub;
    }
    for (const glm::dvec3& l : lights)
      if (l.z >= z0 && l.z < z1) {
        const double top = look.CeilingAt(l.x, w, h);
        mesh.Box(1, {l.x - 0.15, l.y + 0.05, l.z - 0.6}, {l.x + 0.15, l.y + 0.3, l.z + 0.6});
        mesh.Box(1, {l.x - 0.02, l.y + 0.3, l.z - 0.02}, {l.x + 0.02, top, l.z + 0.02});
      }
  }

  // Pillars, benches and name boards of the hall between z0 and z1.
  void HallFurniture(MeshBuilder& mesh, const StationDescription& s, double z0, double z1) const {
    const StationLook look = StationLook::ForStation(s.id);
    const double half = m_line.trackSpacing / 2, w = HallHalfWidth(s);
    const double floor = s.leftSide ? kPlatformHeight : -0.2;
    look.Pillars(mesh, z0, z1, floor, kHallHeight);
    if (s.leftSide) {
      look.Benches(mesh, 0.0, z0, z1, kPlatformHeight);
    } else {
      const double x = half + kPlatformEdge + s.platformWidth - 0.45;
      for (double side : {-1.0, 1.0}) look.Benches(mesh, side * x, z0, z1, kPlatformHeight);
    }
    for (double z : {-35.0, 0.0, 35.0})
      if (z >= z0 && z < z1)
        for (double side : {-1.0, 1.0})
          StationLook::NameBoard(mesh, side * w, side, z, kPlatformHeight + 2.4);
  }

  // The platforms carried on to the end walls, with the exit stairs up to a doorway in each.
  void HallExit(MeshBuilder& mesh, const StationDescription& s, double direction) const {
    const StationLook look = StationLook::ForStation(s.id);
    const double end = direction * s.platformLength / 2, wall = direction * HallHalfLength(s);
    for (const Slab& p : Platforms(s)) {
      OrientedBox(mesh, StationLook::kStairs,
                  {(p.x0 + p.x1) / 2, (kPlatformHeight - 0.2) / 2, (end + wall) / 2}, {1, 0, 0},
                  {0, 0, 1},
                  {(p.x1 - p.x0) / 2, (kPlatformHeight + 0.2) / 2, std::abs(wall - end) / 2}, 1.0);
      const double halfWidth = std::min(1.8, (p.x1 - p.x0) / 2 - 0.6);
      look.ExitStairs(mesh, (p.x0 + p.x1) / 2, halfWidth, end, wall, direction, kPlatformHeight);
    }
  }

  static glm::dvec3 Turned(double yawDegrees, const glm::dvec3& v) {
    const double a = yawDegrees * 3.14159265358979323846 / 180.0;
    return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)};
  }

  // How many of the station's lights reach a mesh's box, judged in the station's frame (the
  // box turned with the station, not the larger world-axis box round it).
  static int LightsReaching(const MeshBuilder& mesh, const PieceFrame& frame,
                            const std::vector<glm::dvec3>& lights) {
    const auto world = [&](const glm::dvec3& local) { return frame.at + Turned(frame.yaw, local); };
    glm::dvec3 lo, hi, a, b;
    mesh.Bounds(a, b);
    lo = hi = world(a);
    for (int k = 0; k < 8; ++k) {
      const glm::dvec3 p = world({k & 1 ? b.x : a.x, k & 2 ? b.y : a.y, k & 4 ? b.z : a.z});
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    int count = 0;
    for (const glm::dvec3& l : lights) {
      // A light exactly at its range from the box counts: the renderer's sums round either way.
      if (glm::length(glm::clamp(l, lo, hi) - l) < kLightRange + 0.01) ++count;
    }
    return count;
  }

  using PieceEmit = std::function<void(MeshBuilder&, double, double)>;
  // Cuts from..to (along the piece frame's axis that `emit` takes) into meshes of at most
  // kPieceLength that no more than kLightsPerPiece of the station's lights reach.
  std::vector<MeshBuilder> Pieces(const StationDescription& s, const std::string& name,
                                  std::size_t slots, double from, double to, const PieceEmit& emit,
                                  const PieceFrame& frame = {}) const {
    const std::vector<glm::dvec3> lights = HallLights(s);
    constexpr double kStep = 0.5;
    std::vector<MeshBuilder> pieces;
    double a = from;
    while (to - a > 1e-6) {
      // The longest piece from `a` that few enough lights reach (at least one step).
      std::optional<MeshBuilder> best;
      double end = a;
      const double limit = std::min(a + kPieceLength, to);
      for (double b = std::min(a + kStep, to);; b = std::min(b + kStep, limit)) {
        MeshBuilder mesh(fmt::format("{}{:02}", name, pieces.size()), slots);
        emit(mesh, a, b);
        if (best && LightsReaching(mesh, frame, lights) > kLightsPerPiece) break;
        best = std::move(mesh);
        end = b;
        if (b >= limit) break;
      }
      a = end;
      if (!best->Empty()) pieces.push_back(std::move(*best));
    }
    if (pieces.empty()) pieces.emplace_back(name + "00", slots);
    return pieces;
  }

  void AddHall(const StationDescription& s, int station, int hall) {
    const double z = HallHalfLength(s);
    const std::string base = fmt::format("Station{}", s.id);
    const auto place = [&](const std::vector<MeshBuilder>& pieces, const std::string& file,
                           const std::string& name, std::initializer_list<const char*> materials) {
      for (std::size_t k = 0; k < pieces.size(); ++k)
        Object(fmt::format("{} {:02}", name, k), hall, glm::dvec3(0.0), 0.0,
               Renderer(AddMesh(fmt::format("{}{:02}", file, k), pieces[k]), materials));
    };
    const auto& wallMaterial = StationLook::ForStation(s.id).wallMaterial;
    place(Pieces(s, base + "Floor", 4, -z, z,
                 [&](MeshBuilder& m, double a, double b) { HallFloor(m, s, a, b); }),
          base + "Floor", "Floor", {"Platform", "PlatformEdge", "Rail", "Ballast"});
    for (double side : {-1.0, 1.0}) {
      const std::string file = base + (side < 0 ? "WallL" : "WallR");
      place(Pieces(s, file, 1, -z, z,
                   [&](MeshBuilder& m, double a, double b) { HallWall(m, s, side, a, b); }),
            file, side < 0 ? "Left wall" : "Right wall", {wallMaterial});
    }
    MeshBuilder farEnd(base + "FarEnd", 1);
    EndWall(farEnd, s, true);
    Object("Far end", hall, glm::dvec3(0.0), 0.0,
           Renderer(AddMesh(base + "FarEnd", farEnd), {wallMaterial}));
    const std::vector<glm::dvec3> lights = HallLights(s);
    place(Pieces(s, base + "Ceiling", 2, -z, z,
                 [&](MeshBuilder& m, double a, double b) { HallCeiling(m, s, a, b, lights); }),
          base + "Ceiling", "Ceiling", {"Ceiling", "Lamp"});
    const StationLook look = StationLook::ForStation(s.id);
    const std::string name = fmt::format("Names/Station{}", s.id);
    const std::initializer_list<const char*> furniture = {look.pillarMaterial, "Platform", "Portal",
                                                          "ExitSign", name.c_str()};
    place(Pieces(s, base + "Furniture", StationLook::kSlotCount, -z, z,
                 [&](MeshBuilder& m, double a, double b) { HallFurniture(m, s, a, b); }),
          base + "Furniture", "Furniture", furniture);
    for (double direction : {-1.0, 1.0}) {
      const std::string file = base + (direction < 0 ? "ExitNear" : "ExitFar");
      MeshBuilder exit(file, StationLook::kSlotCount);
      HallExit(exit, s, direction);
      Object(direction < 0 ? "Near exit" : "Far exit", hall, glm::dvec3(0.0), 0.0,
             Renderer(AddMesh(file, exit), furniture));
    }
    const int group = Object("Hall lights", station, glm::dvec3(0.0), 0.0);
    for (std::size_t k = 0; k < lights.size(); ++k)
      Object(fmt::format("Hall light {}", k + 1), group, lights[k], 0.0,
             Json::array({Component("Engine.Light", {{"Type", 2},
                                                     {"Range", Num(kLightRange)},
                                                     {"Color", {1, 0.95, 0.85, 1}},
                                                     {"Intensity", 0.8}})}));
  }

  void AddVolume(int station, const std::string& name, double x, double width, double length) {
    // Box from the rail top to just above the platform floor, so that the door entrances
    // and the driver's step beside a standing train touch it.
    Object(
        name, station, {x, 0.0, 0.0}, 0.0,
        Json::array(
            {Component("Engine.BoxCollider", {{"IsTrigger", true},
                                              {"Size", {Num(width + 0.1), 1.25, Num(length)}},
                                              {"Center", {0, 0.625, 0}}}),
             // The platform itself, solid, for the driver who walks out of the cab.
             Component("Engine.BoxCollider", {{"IsTrigger", false},
                                              {"Size", {Num(width), kPlatformHeight, Num(length)}},
                                              {"Center", {0, Num(kPlatformHeight / 2), 0}}})}),
        glm::dvec3(1.0), "Platform");
  }

  void AddPlatform(const StationDescription& s, int station, int track) {
    const double half = m_line.trackSpacing / 2;
    const double side = track == 1 ? 1.0 : -1.0;  // track 1 is on the station's +X side
    // The passengers' area: the half of an island nearest this track, or this track's side
    // platform; its forward axis faces the track, so waiting passengers face the train.
    double inner, outer;
    if (s.leftSide) {
      inner = 0.5, outer = half - kPlatformEdge - 0.6;
    } else {
      inner = half + kPlatformEdge + 0.6, outer = half + kPlatformEdge + s.platformWidth - 0.5;
    }
    const double x = side * (inner + outer) / 2;
    const double facing = s.leftSide ? (side > 0 ? 90.0 : -90.0) : (side > 0 ? -90.0 : 90.0);
    const bool terminus = s.terminus == track;
    Json components = Json::array();
    if (Registered("Kovrail.Platform"))
      components.push_back(
          Component("Kovrail.Platform", {{"PassengersCountMultiplier", s.passengers},
                                         {"Line", track},
                                         {"LastStation", terminus}}));
    const int edgeDoorsId = NextId();
    int leftId = 0, rightId = 0;
    if (s.doors) {
      leftId = NextId();
      rightId = NextId();
    }
    if (s.doors && Registered("Kovrail.StationDoors"))
      components.push_back(Component("Kovrail.StationDoors",
                                     {{"_leftDoor", {{"ref", leftId}}},
                                      {"_rightDoor", {{"ref", rightId}}},
                                      {"_openDistance", 1.0},
                                      {"_openTime", 2.0}},
                                     edgeDoorsId));
    Object(fmt::format("Platform {}", track), station, {x, kPlatformHeight, 0.0}, facing,
           components, {s.platformLength - 6.0, 1.0, std::max(outer - inner, 0.5)});
    if (s.doors) AddEdgeDoors(s, station, track, leftId, rightId, facing);
    if (s.clocks) AddClocks(s, station, track);
    if (s.mirrors)
      m_appended.push_back([this, &s, station, track] { AddMirror(s, station, track); });
  }

  // Glass screen along the platform edge with an opening at every door of a train stopped
  // at the stop mark, and the two sets of leaves that slide apart along the edge.
  void AddEdgeDoors(const StationDescription& s, int station, int track, int leftId, int rightId,
                    double facing) {
    const double half = m_line.trackSpacing / 2;
    const double side = track == 1 ? 1.0 : -1.0;
    const double x = side * (s.leftSide ? half - kPlatformEdge - 0.1 : half + kPlatformEdge + 0.1);
    // Door centres along the station's +Z: the train runs toward +Z on track 1.
    std::vector<double> doors;
    const double entry = -s.platformLength / 2;
    for (int car = 0; car < TrainShape::kCars; ++car) {
      const double centre =
          entry + s.stopMark - TrainShape::kStopShort - car * TrainShape::kCarSpacing;
      for (double d : kCarDoors) doors.push_back(side * (centre + d));
    }
    std::sort(doors.begin(), doors.end());
    // In the doors' own frame (facing the track) +X runs along the edge; `along` maps a
    // station Z to that axis.
    const double along = facing > 0 ? -1.0 : 1.0;
    std::vector<double> local;
    local.reserve(doors.size());
    for (double z : doors) local.push_back(z * along);
    std::sort(local.begin(), local.end());
    std::vector<std::pair<double, double>> panes;  // glass between the openings
    double from = -s.platformLength / 2;
    for (double c : local) {
      if (c - kDoorOpening / 2 > from) panes.push_back({from, c - kDoorOpening / 2});
      from = c + kDoorOpening / 2;
    }
    if (from < s.platformLength / 2) panes.push_back({from, s.platformLength / 2});
    const glm::dvec3 at{x, kPlatformHeight, 0.0};
    const PieceFrame frame{at, facing};
    const double L = s.platformLength;
    const std::vector<MeshBuilder> screen = Pieces(
        s, fmt::format("Station{}Doors{}_", s.id, track), 1, -L / 2, L / 2,
        [&](MeshBuilder& m, double a, double b) {
          for (auto [p0, p1] : panes)
            if (std::min(p1, b) > std::max(p0, a))
              m.Box(0, {std::max(p0, a), 0.0, -0.03}, {std::min(p1, b), 2.2, 0.03});
        },
        frame);
    // A set of leaves moves as one object: its pieces hang under it.
    const auto leafPieces = [&](bool left, const std::string& name) {
      return Pieces(
          s, name, 1, -L / 2, L / 2,
          [&](MeshBuilder& m, double a, double b) {
            for (double c : local)
              if (c >= a && c < b) {
                if (left)
                  m.Box(0, {c - kDoorOpening / 2, 0.0, -0.02}, {c, 2.0, 0.02});
                else
                  m.Box(0, {c, 0.0, -0.02}, {c + kDoorOpening / 2, 2.0, 0.02});
              }
          },
          frame);
    };
    const std::vector<MeshBuilder> leftLeaves =
        leafPieces(true, fmt::format("Station{}LeftLeaves{}_", s.id, track));
    const std::vector<MeshBuilder> rightLeaves =
        leafPieces(false, fmt::format("Station{}RightLeaves{}_", s.id, track));
    // The first piece stays on the object itself; the rest follow once all ids are given.
    const auto rest = [this](int parent, std::vector<MeshBuilder> pieces, const std::string& file,
                             const char* material) {
      m_deferred.push_back([this, parent, pieces = std::move(pieces), file, material] {
        for (std::size_t k = 1; k < pieces.size(); ++k)
          Object(fmt::format("Piece {:02}", k), parent, glm::dvec3(0.0), 0.0,
                 Renderer(AddMesh(fmt::format("{}_{:02}", file, k), pieces[k]), {material}));
      });
    };
    const std::string screenFile = fmt::format("Station{}Screen{}", s.id, track);
    const int screenId = Object(fmt::format("Edge screen {}", track), station, at, facing,
                                Renderer(AddMesh(screenFile, screen.front()), {"Glass"}));
    rest(screenId, screen, screenFile, "Glass");
    // The leaves' right axis runs along the edge: the left set slides toward -X, the right
    // set toward +X.
    const auto leaves = [&](int id, const char* name, const std::vector<MeshBuilder>& mesh,
                            const char* file) {
      Json o;
      o["id"] = id;
      o["name"] = fmt::format("{} {}", name, track);
      o["parent"] = station;
      o["position"] = {Num(at.x), Num(at.y), Num(at.z)};
      o["rotation"] = {0, Num(facing), 0};
      const std::string path = fmt::format("Station{}{}{}", s.id, file, track);
      o["components"] = Renderer(AddMesh(path, mesh.front()), {"DoorLeaf"});
      m_objects.push_back(std::move(o));
      rest(id, mesh, path, "DoorLeaf");
    };
    leaves(leftId, "Left leaves", leftLeaves, "LeftLeaves");
    leaves(rightId, "Right leaves", rightLeaves, "RightLeaves");
  }

  // A clock over the track at the platform's far end, facing the arriving driver: the interval
  // since the previous train on the left, the time of day on the right, lit digits on a dark
  // case. Each display is a world canvas of its own on the case's face; its letters (0.44 m
  // high) read from the cab 20 m away.
  void AddClocks(const StationDescription& s, int station, int track) {
    const double half = m_line.trackSpacing / 2;
    const double side = track == 1 ? 1.0 : -1.0;
    const double z = side * (s.platformLength / 2 - 2.0);
    const double yaw = track == 1 ? 0.0 : 180.0;
    Json components = Json::array(
        {Component("Engine.MeshFilter",
                   {{"Primitive", 1}, {"PrimitiveSize", {kClockWidth, kClockHeight, 0.15}}}),
         Component("Engine.MeshRenderer", {{"Materials", {MaterialPath("Clock")}}})});
    const int timeId = NextId(), intervalId = NextId();
    if (Registered("Kovrail.StationClocks"))
      components.push_back(Component(
          "Kovrail.StationClocks",
          {{"m_TimeClocks", {{"ref", timeId}}}, {"m_IntervalClocks", {{"ref", intervalId}}}}));
    const int clocks =
        Object(fmt::format("Clocks {}", track), station, {side * half, 5.2, z}, yaw, components);
    const int time =
        Object("Time", clocks, {0.55, 0.0, -0.08}, 0.0,
               Json::array({Component("Engine.Text", {{"text", "00.00 00"}}, timeId)}));
    const int interval =
        Object("Interval", clocks, {-1.1, 0.0, -0.08}, 0.0,
               Json::array({Component("Engine.Text", {{"text", "0.00"}}, intervalId)}));
    m_appended.push_back([this, time, interval] {
      ClockFace(time, 2.0);
      ClockFace(interval, 1.0);
    });
  }

  // Makes the text on object `id` a lit display of `width` metres on the clock's face.
  void ClockFace(int id, double width) {
    Json& object = ObjectById(id);
    object["scale"] = {kClockUnit, kClockUnit, kClockUnit};
    Json& text = object["components"][0]["fields"];
    text["fontSize"] = kClockFontSize;
    text["color"] = {1.0, 0.42, 0.12, 1.0};
    text["alignment"] = 4;  // middle centre
    object["components"].push_back(Component(
        "Engine.RectTransform",
        {{"sizeDelta", {Num(width / kClockUnit), Num((kClockHeight - 0.08) / kClockUnit)}}}));
    object["components"].push_back(
        Component("Engine.Canvas", {{"renderMode", 2}, {"scaleFactor", 2}}));
  }

  Json& ObjectById(int id) {
    for (Json& o : m_objects)
      if (o["id"] == id) return o;
    throw std::logic_error(fmt::format("no object {}", id));
  }

  // A mirror on the platform a few metres beyond the stop mark, on the platform's side of the
  // track, turned so that the driver in the cab of a train standing at the mark sees the
  // platform behind him along the train. Its camera draws into the view of its track's
  // mirrors (only one station is awake at a time, so the stations share them).
  void AddMirror(const StationDescription& s, int station, int track) {
    const double half = m_line.trackSpacing / 2;
    const double side = track == 1 ? 1.0 : -1.0;          // the track's side of the station
    const double travel = side;                           // track 1 runs toward +Z
    const double toPlatform = s.leftSide ? -side : side;  // across, from the track to its platform
    const double trackX = side * half;
    const double stop = travel * (-s.platformLength / 2 + s.stopMark);
    const glm::dvec3 at{trackX + toPlatform * kMirrorOffset, kPlatformHeight + kMirrorHeight,
                        stop + travel * kMirrorAhead};
    // The driver's eye: in the cab, a little behind the stop mark, 2.4 m over the rail; what
    // he wants to see: the platform's edge 40 m behind the mirror.
    const glm::dvec3 eye{trackX, 2.4, stop - travel * 1.5};
    const glm::dvec3 platform{trackX + toPlatform * (kPlatformEdge + 0.5), kPlatformHeight + 1.0,
                              at.z - travel * 40.0};
    const glm::dvec3 normal =
        glm::normalize(glm::normalize(eye - at) + glm::normalize(platform - at));
    const double yaw = glm::degrees(std::atan2(normal.x, normal.z));
    const double pitch = -glm::degrees(std::asin(normal.y));
    const int mirrorId = NextId();
    Json components = Json::array();
    if (Registered("Kovrail.StationMirror"))
      components.push_back(Component("Kovrail.StationMirror", Json::object(), mirrorId));
    const int mirror = Object(fmt::format("Mirror {}", track), station, at, yaw, components);
    ObjectById(mirror)["rotation"] = {Num(pitch), Num(yaw), 0};
    // The post stands upright under the mirror whatever way the mirror is turned.
    const glm::dvec3 postAt{at.x, kPlatformHeight + kMirrorHeight / 2, at.z};
    Object(fmt::format("Mirror post {}", track), station, postAt, 0.0,
           Json::array(
               {Component("Engine.MeshFilter",
                          {{"Primitive", 1}, {"PrimitiveSize", {0.08, Num(kMirrorHeight), 0.08}}}),
                Component("Engine.MeshRenderer", {{"Materials", {MaterialPath("SignalBody")}}})}));
    Object("Case", mirror, {0.0, 0.0, -0.03}, 0.0,
           Json::array(
               {Component("Engine.MeshFilter",
                          {{"Primitive", 1},
                           {"PrimitiveSize", {kMirrorWidth + 0.08, kMirrorTall + 0.08, 0.05}}}),
                Component("Engine.MeshRenderer", {{"Materials", {MaterialPath("SignalBody")}}})}));
    // The face looks along the mirror's forward axis, toward the driver.
    Object("Face", mirror, {0.0, 0.0, 0.0}, 180.0,
           Json::array(
               {Component("Engine.MeshFilter",
                          {{"Primitive", 4}, {"PrimitiveSize", {kMirrorWidth, kMirrorTall, 0}}}),
                Component(
                    "Engine.MeshRenderer",
                    {{"Materials", {fmt::format("materials/lines/PlatformMirror{}.json", track)}},
                     {"CastShadows", false}})}));
    Object("Camera", mirror, {0.0, 0.0, 0.02}, 0.0,
           Json::array(
               {Component("Engine.Camera",
                          {{"FieldOfView", 40},
                           {"NearClipPlane", 0.1},
                           {"FarClipPlane", 100},
                           {"Depth", -1},
                           {"TargetTexture",
                            fmt::format("prefabs/stations/PlatformMirrorView{}.json", track)}})}));
  }

  // -- track and tunnel geometry -----------------------------------------------------------

  // Where a stretch needs a cross-section: its ends, every change of curvature or gradient,
  // closely spaced on curves, and at most 50 m apart elsewhere.
  std::vector<double> Sections(const Stretch& s) const {
    std::set<double> cuts = {0.0, s.length};
    const double step = m_line.pointSpacing;
    const int perFifty = std::max(1, static_cast<int>(std::lround(50.0 / step)));
    for (int i = 0; i * step < s.length; ++i) {
      const double d = i * step;
      // Loops are tight: a section per point; the line's curves are gentle enough for one
      // every 10 m or so (a few centimetres off the arc at 300 m radius).
      const bool curvedTrack = s.curvedAt && (s.curvedAt(d) || s.curvedAt(d + step));
      if (s.curved || (curvedTrack && i % 2 == 0) || i % perFifty == 0) cuts.insert(d);
    }
    if (s.track) {
      for (const GradientDescription& g : m_line.gradients)
        for (double c : {g.from, g.from + g.length}) cuts.insert(m_geometry.Along(s.track, c));
      for (const CurveDescription& c : m_line.curves)
        for (double e : {c.from, c.from + c.length}) cuts.insert(m_geometry.Along(s.track, e));
      for (const StationDescription& st : m_line.stations)
        for (double e : {st.at - HallHalfLength(st), st.at + HallHalfLength(st)})
          cuts.insert(m_geometry.Along(s.track, e));
    }
    std::vector<double> out;
    for (double c : cuts)
      if (c >= 0.0 && c <= s.length && (out.empty() || c - out.back() > 0.2)) out.push_back(c);
    return out;
  }

  static double HallHalfLength(const StationDescription& s) { return s.platformLength / 2 + 10.0; }

  // True where a station hall stands over this track.
  bool InHall(const Stretch& s, double d) const {
    if (!s.track) return false;
    const double c = m_geometry.Along(s.track, d);
    return std::any_of(m_line.stations.begin(), m_line.stations.end(),
                       [&](const StationDescription& st) {
                         return std::abs(c - st.at) < HallHalfLength(st) + 1e-6;
                       });
  }

  void AddTrackGeometry(int parent) {
    int chunk = 0;
    for (const Stretch& s : m_stretches) {
      const std::vector<double> cuts = Sections(s);
      std::size_t i = 0;
      while (i + 1 < cuts.size()) {
        // About 300 m of track per object, so that whole pieces fall out of view.
        std::size_t j = i;
        while (j + 1 < cuts.size() && (cuts[j + 1] - cuts[i] <= 300.0 || j == i)) ++j;
        const glm::dvec3 origin = Millimetres(s.pose(cuts[i]).position);
        // A station's hall cuts the chunk: the track beyond it is a piece of its own, so that
        // the hall's lights do not all reach one box round both sides.
        const std::string name = fmt::format("Track{:02}", chunk);
        std::vector<MeshBuilder> meshes;
        meshes.emplace_back(name, 4);  // rails and cables, bed, tunnel, lamps
        for (std::size_t k = i; k < j; ++k) {
          const bool hall = InHall(s, cuts[k]) && InHall(s, cuts[k + 1]);
          if (hall && !meshes.back().Empty())
            meshes.emplace_back(fmt::format("{}_{:02}", name, meshes.size()), 4);
          Section(meshes.back(), s, cuts[k], cuts[k + 1], origin);
        }
        if (meshes.size() > 1 && meshes.back().Empty()) meshes.pop_back();
        const int object =
            Object(fmt::format("Track {:02}", chunk), parent, origin, 0.0,
                   Renderer(AddMesh(name, meshes.front()), {"Rail", "Ballast", "Tunnel", "Lamp"}));
        m_deferred.push_back([this, object, name, meshes = std::move(meshes)] {
          for (std::size_t k = 1; k < meshes.size(); ++k)
            Object(fmt::format("Piece {:02}", k), object, glm::dvec3(0.0), 0.0,
                   Renderer(AddMesh(fmt::format("{}_{:02}", name, k), meshes[k]),
                            {"Rail", "Ballast", "Tunnel", "Lamp"}));
        });
        ++chunk;
        i = j;
      }
    }
  }

  void Section(MeshBuilder& mesh, const Stretch& s, double d0, double d1,
               const glm::dvec3& origin) {
    const TrackPose a = s.pose(d0), b = s.pose(d1);
    const auto at = [&](const TrackPose& p, double x, double y) {
      return p.position + p.Right() * x + glm::dvec3(0.0, y, 0.0) - origin;
    };
    // The hall pieces carry the track under a station, lit by the hall's lights.
    if (InHall(s, d0) && InHall(s, d1)) return;
    RailsAndBed(mesh, at(a, 0, 0), at(b, 0, 0), a.Right(), b.Right(), d0, d1, 0, 1);
    // The round tube seen from inside, its cables and, every kTunnelLampPitch metres, a lamp.
    const CrossSection ca{at(a, 0, 0), a.Right()}, cb{at(b, 0, 0), b.Right()};
    TunnelLining::Lining(mesh, 2, ca, cb, d0, d1);
    // The cables share the rails' dark steel: one draw fewer per piece of track.
    TunnelLining::Cables(mesh, 0, ca, cb);
    for (double d = std::ceil(d0 / kTunnelLampPitch) * kTunnelLampPitch; d < d1;
         d += kTunnelLampPitch) {
      const TrackPose p = s.pose(d);
      TunnelLining::Lamp(mesh, 3, {at(p, 0, 0), p.Right()}, p.Forward());
    }
    const double w = TunnelLining::FloorHalfWidth(), f = -0.2;
    // The bed's side slopes take the gravel margin of the ballast picture, clear of sleepers.
    const double u = kGravelMargin, bv0 = d0 / 3.2, bv1 = d1 / 3.2;
    mesh.Quad(1, at(a, -w, f), at(b, -w, f), at(b, -1.6, -0.18), at(a, -1.6, -0.18), {0, bv0},
              {0, bv1}, {u, bv1}, {u, bv0});
    mesh.Quad(1, at(a, 1.6, -0.18), at(b, 1.6, -0.18), at(b, w, f), at(a, w, f), {u, bv0}, {u, bv1},
              {0, bv1}, {0, bv0});
  }

  // The running faces of the two rails, 1.52 m apart, and the sleepers' bed between `a` and
  // `b` (rail-top centre points, with the track's right at each), `d0`..`d1` metres along.
  static void RailsAndBed(MeshBuilder& mesh, const glm::dvec3& a, const glm::dvec3& b,
                          const glm::dvec3& rightA, const glm::dvec3& rightB, double d0, double d1,
                          std::size_t railSlot, std::size_t bedSlot) {
    const auto at = [](const glm::dvec3& p, const glm::dvec3& right, double x, double y) {
      return p + right * x + glm::dvec3(0.0, y, 0.0);
    };
    for (double x : {-0.76, 0.76})
      mesh.Quad(railSlot, at(a, rightA, x - 0.035, 0.0), at(b, rightB, x - 0.035, 0.0),
                at(b, rightB, x + 0.035, 0.0), at(a, rightA, x + 0.035, 0.0), 1.0, d0, d1);
    mesh.Quad(bedSlot, at(a, rightA, -1.6, -0.18), at(b, rightB, -1.6, -0.18),
              at(b, rightB, 1.6, -0.18), at(a, rightA, 1.6, -0.18), 1.0, d0 / 3.2, d1 / 3.2);
  }

  // Tunnel lamps and cable boxes along both tracks, shown only when a drive starts nearby.
  void AddScenery(int parent) {
    for (const SceneryDescription& sc : m_line.scenery) {
      const TrackPose origin = m_geometry.Centre(sc.from);
      MeshBuilder mesh(fmt::format("Scenery{}", sc.id), 2);
      for (double c = sc.from; c <= sc.to + 1e-6; c += 25.0) {
        const TrackPose p = m_geometry.Centre(c);
        for (int track = 1; track <= 2; ++track) {
          const double side = track == 1 ? 1.0 : -1.0;
          // Inside the round lining, clear of the cables.
          const double x = side * (m_line.trackSpacing / 2 + 1.95);
          const glm::dvec3 base = p.position + p.Right() * x - origin.position;
          // A box is axis-aligned in the object's frame; the pieces are small enough that
          // the track's heading changes nothing visible over their length.
          mesh.Box(0, base + glm::dvec3(-0.12, 3.4, -0.4), base + glm::dvec3(0.12, 3.6, 0.4));
          mesh.Box(1, base + glm::dvec3(-0.15, 0.6, -0.3), base + glm::dvec3(0.15, 1.4, 0.3));
        }
      }
      Json components =
          Renderer(AddMesh(fmt::format("Scenery{}", sc.id), mesh), {"Lamp", "Cabinet"});
      components.push_back(
          Component("Kovrail.Assets.Scripts.World.ObjectEnabler", {{"m_ObjectId", sc.id}}));
      Object(fmt::format("Scenery {}", sc.id), parent, origin.position, 0.0, components);
    }
  }

  void AddLightZones(int parent) {
    for (const LightZoneDescription& z : m_line.lightZones) {
      const glm::dvec3 a = m_geometry.Centre(z.from).position, b = m_geometry.Centre(z.to).position;
      glm::dvec3 chord = b - a;
      chord.y = 0.0;
      const double length = glm::length(chord);
      const double yaw = std::atan2(chord.x, chord.z) * 180.0 / 3.14159265358979323846;
      const int boxId = NextId();
      Json components = Json::array({Component(
          "Engine.BoxCollider",
          {{"IsTrigger", true},
           {"Size", {Num(m_line.trackSpacing + 2 * kTunnelHalfWidth + 2), 8, Num(length)}},
           {"Center", {0, 3, 0}}},
          boxId)});
      if (Registered("Kovrail.World.LightTrigger")) {
        const double slope = z.endLight - z.startLight;
        components.push_back(Component(
            "Kovrail.World.LightTrigger",
            {{"trainMask", -1},
             {"lightCurve",
              {{0, z.startLight, Num(slope), Num(slope)}, {1, z.endLight, Num(slope), Num(slope)}}},
             {"alongAxis", 2},
             {"lightArea", {{"ref", boxId}}}}));
      }
      Object(fmt::format("Light zone {}..{}", z.from, z.to), parent, (a + b) / 2.0, yaw,
             components);
    }
  }

  void AddSignals(int parent) {
    int n = 0;
    const std::string mesh = m_line.signals.empty()
                                 ? std::string()
                                 : AddMesh("Signal", SignalMesh::Build("Signal", 2.2));
    for (const MarkDescription& m : m_line.signals) {
      const TrackPose p = m_geometry.Track(m.track, m_geometry.Along(m.track, m.at));
      // On the right of the track; its -Z face, with the lenses, looks at the oncoming driver.
      const glm::dvec3 at = p.position + p.Right() * 1.9 + glm::dvec3(0.0, 2.2, 0.0);
      struct Lens {
        int name;
        double y;
        glm::dvec4 colour;
      };
      const Lens lenses[] = {{1, SignalMesh::kLensHeights[0], {1, 0.1, 0.1, 1}},
                             {2, SignalMesh::kLensHeights[1], {1, 0.8, 0.1, 1}},
                             {4, SignalMesh::kLensHeights[2], {0.3, 0.5, 1, 1}},
                             {8, SignalMesh::kLensHeights[3], {0.1, 1, 0.3, 1}}};
      std::vector<int> lightIds;
      Json list = Json::array();
      for (const Lens& l : lenses) {
        lightIds.push_back(NextId());
        list.push_back({{"Name", l.name}, {"Lense", {{"ref", lightIds.back()}}}});
      }
      Json components = Renderer(mesh, {"SignalBody", "SignalLensBlue", "SignalGlow"});
      if (Registered("Kovrail.Signalling.LightSignal"))
        components.push_back(Component("Kovrail.Signalling.LightSignal", {{"Lenses", list}}));
      const int signal = Object(fmt::format("Signal {}", ++n), parent, at, p.heading, components);
      for (std::size_t i = 0; i < std::size(lenses); ++i) {
        const Lens& l = lenses[i];
        Object(fmt::format("Lens {}", l.name), signal, {0.0, l.y, -0.14}, 0.0,
               Json::array({Component("Engine.Light",
                                      {{"Type", 2},
                                       {"Range", 0},
                                       {"Color", {l.colour.x, l.colour.y, l.colour.z, l.colour.w}},
                                       {"Intensity", 1}},
                                      lightIds[i])}));
      }
    }
  }

  const LineDescription& m_line;
  LineGeometry m_geometry;
  std::vector<Stretch> m_stretches;
  bool m_ring = false;
  int m_lastId = 0;
  Json m_objects = Json::array();
  std::vector<std::pair<std::string, std::string>> m_meshes;
  std::set<std::string> m_skipped;
  // Objects placed after all others, so the ids of the rest do not depend on them.
  std::vector<std::function<void()>> m_deferred;
  // Objects and components added after those (clock faces, platform mirrors), for the same
  // reason: the scenes compiled before them keep every id they had.
  std::vector<std::function<void()>> m_appended;
};

}  // namespace

CompiledLine CompileLine(const LineDescription& line) { return LineBuild(line).Run(); }

std::string SceneListText(const std::vector<std::string>& lineNames) {
  // Build index 0 is the main menu, which the game starts in; the lines follow it.
  Json list = Json::array({"scenes/Menu.json"});
  for (const std::string& name : lineNames) list.push_back("scenes/" + name + ".json");
  return Json{{"scenes", list}}.dump(2) + "\n";
}

}  // namespace linec
