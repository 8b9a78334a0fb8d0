#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include "tools/linec/LineCompiler.h"
#include "tools/linec/LineGeometry.h"
#include "tools/linec/TunnelLining.h"

namespace {

using nlohmann::json;

// An island station on straight track, then a curve, then a station with side platforms and
// platform-edge doors standing at an angle to the scene's axes.
constexpr const char* kLine = R"({
  "name": "Looks", "title": "#Line.9", "length": 1600, "trackSpacing": 12,
  "stations": [
    {"id": 1, "name": "#Station.1", "at": 250, "spawn": {"track": 1}},
    {"id": 2, "name": "#Station.2", "at": 1300, "side": "right", "doors": true}],
  "curves": [{"from": 500, "length": 400, "radius": 500, "turn": "left"}]
})";

struct Triangle {
  glm::dvec3 p[3];
  glm::dvec2 uv[3];
  glm::dvec3 normal;
};

glm::dvec3 Vec3(const json& v) {
  return {v[0].get<double>(), v[1].get<double>(), v[2].get<double>()};
}

glm::dvec3 Turned(double yawDegrees, const glm::dvec3& v) {
  const double a = glm::radians(yawDegrees);
  return {v.x * std::cos(a) + v.z * std::sin(a), v.y, -v.x * std::sin(a) + v.z * std::cos(a)};
}

class LineLooks : public testing::Test {
 protected:
  void SetUp() override { Load(kLine); }
  void Load(const std::string& text) {
    std::vector<linec::DescriptionError> errors;
    auto line = linec::ReadDescription(text, errors);
    ASSERT_TRUE(line) << errors[0].line << ": " << errors[0].reason;
    description = *line;
    files.clear();
    byId.clear();
    for (auto& [path, content] : linec::CompileLine(*line).files) files[path] = content;
    scene = json::parse(files.at("scenes/" + line->name + ".json"));
    for (const json& o : scene["objects"]) byId[o["id"].get<int>()] = &o;
  }

  // Every renderer with a mesh file: its object, mesh and materials.
  void ForEachMesh(const std::function<void(const json& object, const json& mesh,
                                            const std::vector<std::string>& materials)>& visit) {
    for (const json& o : scene["objects"]) {
      std::string mesh;
      std::vector<std::string> materials;
      for (const json& c : o.value("components", json::array())) {
        if (c["type"] == "Engine.MeshFilter") mesh = c["fields"].value("Mesh", "");
        if (c["type"] == "Engine.MeshRenderer")
          materials = c["fields"]["Materials"].get<std::vector<std::string>>();
      }
      if (mesh.empty()) continue;
      ASSERT_TRUE(files.count(mesh)) << mesh;
      visit(o, json::parse(files.at(mesh))["fields"], materials);
    }
  }

  // A point of an object's own frame in the scene (positions and yaws; no scales here).
  glm::dvec3 ToWorld(const json& object, glm::dvec3 p) const {
    for (const json* o = &object;;) {
      p = Vec3((*o)["position"]) + Turned((*o)["rotation"][1].get<double>(), p);
      if (!o->contains("parent")) return p;
      o = byId.at((*o)["parent"].get<int>());
    }
  }

  // A scene point in an object's own frame.
  glm::dvec3 ToLocal(const json& object, glm::dvec3 p) const {
    std::vector<const json*> chain;
    for (const json* o = &object;; o = byId.at((*o)["parent"].get<int>())) {
      chain.push_back(o);
      if (!o->contains("parent")) break;
    }
    for (auto o = chain.rbegin(); o != chain.rend(); ++o)
      p = Turned(-(**o)["rotation"][1].get<double>(), p - Vec3((**o)["position"]));
    return p;
  }

  static std::vector<Triangle> Triangles(const json& mesh, std::size_t subMesh) {
    std::vector<Triangle> out;
    const json& indices = mesh["Triangles"][subMesh];
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
      Triangle t;
      for (int k = 0; k < 3; ++k) {
        const std::size_t v = indices[i + k].get<std::size_t>();
        t.p[k] = Vec3(mesh["Positions"][v]);
        t.uv[k] = {mesh["Uvs"][v][0].get<double>(), mesh["Uvs"][v][1].get<double>()};
      }
      t.normal = Vec3(mesh["Normals"][indices[i].get<std::size_t>()]);
      out.push_back(t);
    }
    return out;
  }

  void LoadCommitted(const char* name) {
    std::ifstream in(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content/lines" /
                     (std::string(name) + ".json"));
    Load(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }

  // The objects of a renderer's slot `material` (by file stem) under the named object.
  std::vector<Triangle> WorldTriangles(const json& object, const json& mesh,
                                       const std::vector<std::string>& materials,
                                       const std::string& material) const {
    std::vector<Triangle> out;
    for (std::size_t slot = 0; slot < materials.size(); ++slot)
      if (std::filesystem::path(materials[slot]).stem() == material)
        for (Triangle t : Triangles(mesh, slot)) {
          for (glm::dvec3& p : t.p) p = ToWorld(object, p);
          out.push_back(t);
        }
    return out;
  }

  std::optional<linec::LineDescription> description;
  std::map<std::string, std::string> files;
  json scene;
  std::map<int, const json*> byId;
};

TEST_F(LineLooks, RenderersUseTheAuthoredLineMaterials) {
  for (const auto& [path, text] : files)
    EXPECT_EQ(path.rfind("meshes/lines/Materials/", 0), std::string::npos) << path;
  std::set<std::string> used;
  ForEachMesh([&](const json&, const json&, const std::vector<std::string>& materials) {
    used.insert(materials.begin(), materials.end());
  });
  for (const json& o : scene["objects"])
    for (const json& c : o.value("components", json::array()))
      if (c["type"] == "Engine.MeshRenderer")
        for (const json& m : c["fields"]["Materials"]) used.insert(m.get<std::string>());
  EXPECT_TRUE(used.count("materials/lines/PlatformEdge.json"));
  for (const std::string& m : used) {
    EXPECT_EQ(m.rfind("materials/lines/", 0), 0u) << m;
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content" / m))
        << m;
  }
}

// The renderer lights an object with at most eight lights, chosen by how near they are to
// its box; every piece must be reached by no more (judged on the box in the object's own
// frame), and the halls must have their two rows of lights.
TEST_F(LineLooks, StationsHaveTwoRowsOfLightsAndNoPieceIsReachedByMoreThanEight) {
  std::vector<std::string> lines = {kLine};
  for (const char* name : {"Line1", "Line2"}) {
    std::ifstream in(std::filesystem::path(KOVRAIL_SOURCE_DIR) / "content/lines" /
                     (std::string(name) + ".json"));
    lines.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  for (const std::string& text : lines) {
    Load(text);
    SCOPED_TRACE(scene["objects"].size());
    struct Lamp {
      glm::dvec3 at;
      double range;
    };
    std::vector<Lamp> lamps;
    std::map<int, std::vector<glm::dvec3>> perStation;  // station object id -> its lights
    for (const json& o : scene["objects"])
      for (const json& c : o.value("components", json::array()))
        if (c["type"] == "Engine.Light" && c["fields"]["Range"].get<double>() > 0) {
          lamps.push_back({ToWorld(o, glm::dvec3(0.0)), c["fields"]["Range"].get<double>()});
          const json* station = &o;
          while (station->contains("parent") &&
                 station->value("name", "").rfind("Station ", 0) != 0)
            station = byId.at((*station)["parent"].get<int>());
          perStation[(*station)["id"].get<int>()].push_back(Vec3(o["position"]));
        }
    ASSERT_GE(perStation.size(), 2u);
    for (const auto& [station, lights] : perStation) {
      // 110 m platforms: sixteen lights a row, 7 m apart, range 11.
      ASSERT_EQ(lights.size(), 32u) << "station object " << station;
      std::map<double, std::vector<double>> rows;
      for (const glm::dvec3& l : lights) rows[l.x].push_back(l.z);
      ASSERT_EQ(rows.size(), 2u);
      for (auto& [x, zs] : rows) {
        std::sort(zs.begin(), zs.end());
        for (std::size_t i = 1; i < zs.size(); ++i) EXPECT_NEAR(zs[i] - zs[i - 1], 7.0, 1e-6);
      }
    }
    for (const Lamp& l : lamps) EXPECT_EQ(l.range, 11.0);

    int litPieces = 0;
    ForEachMesh([&](const json& object, const json& mesh, const std::vector<std::string>&) {
      glm::dvec3 lo(1e30), hi(-1e30);
      for (const json& p : mesh["Positions"]) {
        lo = glm::min(lo, Vec3(p));
        hi = glm::max(hi, Vec3(p));
      }
      int reaching = 0;
      for (const Lamp& l : lamps) {
        const glm::dvec3 at = ToLocal(object, l.at);
        if (glm::length(glm::clamp(at, lo, hi) - at) < l.range) ++reaching;
      }
      EXPECT_LE(reaching, 8) << object["name"] << " (" << mesh["Name"] << ")";
      if (reaching >= 2) ++litPieces;
    });
    EXPECT_GT(litPieces, 20);  // the halls are really lit, not just kept away from their lights
  }
}

// Surfaces that repeat a picture by the metre keep lengths: a triangle's sides are as long in
// texture space as in space (to the millimetres both are written in, on both ends).
void ExpectMetres(const Triangle& t, const std::string& what) {
  for (int k = 0; k < 3; ++k) {
    const int n = (k + 1) % 3;
    ASSERT_NEAR(glm::length(t.uv[n] - t.uv[k]), glm::length(t.p[n] - t.p[k]), 2e-3) << what;
  }
}

TEST_F(LineLooks, TextureCoordinatesFollowEachMaterialsLayout) {
  std::map<std::string, int> seen;
  ForEachMesh([&](const json&, const json& mesh, const std::vector<std::string>& materials) {
    for (std::size_t slot = 0; slot < materials.size(); ++slot) {
      const std::string material = std::filesystem::path(materials[slot]).stem().string();
      const std::string what = mesh["Name"].get<std::string>() + " " + material;
      for (const Triangle& t : Triangles(mesh, slot)) {
        ++seen[material];
        const bool upright = std::abs(t.normal.y) < 0.1;
        if (material == "Platform" || material == "Ceiling") {
          ExpectMetres(t, what);
        } else if (material == "PlatformEdge") {
          // A strip half a metre wide, u across it, v metres along.
          double x0 = 1e30, x1 = -1e30;
          for (const glm::dvec3& p : t.p) x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
          EXPECT_NEAR(x1 - x0, 0.5, 1e-3) << what;
          for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(std::abs(t.uv[(k + 1) % 3].y - t.uv[k].y),
                        std::abs(t.p[(k + 1) % 3].z - t.p[k].z), 1e-3)
                << what;
        } else if (material == "Tunnel") {
          // The round lining: one repeat is 4.4 m round the tube and 4 m (four rings) along
          // it; on curves the outer wall runs a little longer than the track.
          for (int k = 0; k < 3; ++k) {
            const glm::dvec2 d = t.uv[(k + 1) % 3] - t.uv[k];
            const double metres = glm::length(glm::dvec2(d.x * 4.4, d.y * 4.0));
            EXPECT_NEAR(metres, glm::length(t.p[(k + 1) % 3] - t.p[k]), 0.02 * metres + 1e-3)
                << what;
          }
        } else if (material == "Ballast" && std::min({t.p[0].y, t.p[1].y, t.p[2].y}) < -0.19) {
          // The side slopes down to the tunnel floor (this line is level): gravel only, none
          // of the sleepers across the middle.
          for (const glm::dvec2& uv : t.uv) EXPECT_LE(uv.x, 0.04) << what;
        } else if (material.rfind("Wall", 0) == 0 &&
                   mesh["Name"].get<std::string>().find("Wall") != std::string::npos) {
          // The side walls: v up the whole wall, u 2 m along per repeat.
          seen["Wall"] += upright;
          for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(t.uv[k].y, t.p[k].y < 1 ? 0.0 : 1.0, 1e-6) << what;
            const int n = (k + 1) % 3;
            EXPECT_NEAR(std::abs(t.uv[n].x - t.uv[k].x), std::abs(t.p[n].z - t.p[k].z) / 2, 1e-3)
                << what;
          }
        }
      }
    }
  });
  for (const char* m : {"Platform", "PlatformEdge", "Ceiling", "Tunnel", "Ballast", "Wall", "Rail"})
    EXPECT_GT(seen[m], 0) << m;
}

// The round lining stays centred on its track all the way, round the curve as on the
// straight: every corner of it lies on the tube's circle about the track's axis.
TEST_F(LineLooks, TunnelLiningFollowsItsTrackRoundCurves) {
  const linec::LineGeometry geometry(*description);
  std::vector<glm::dvec3> axis;
  for (int track = 1; track <= 2; ++track)
    for (double d = 0; d <= description->length; d += 0.5)
      axis.push_back(geometry.Track(track, d).position +
                     glm::dvec3(0, linec::TunnelLining::kCentreHeight, 0));
  int onCurve = 0;
  ForEachMesh([&](const json& object, const json& mesh, const std::vector<std::string>& materials) {
    for (const Triangle& t : WorldTriangles(object, mesh, materials, "Tunnel"))
      for (const glm::dvec3& p : t.p) {
        double nearest = 1e30;
        for (const glm::dvec3& a : axis) nearest = std::min(nearest, glm::length(p - a));
        ASSERT_NEAR(nearest, linec::TunnelLining::kRadius, 0.03) << object["name"];
        if (geometry.OnCurve(std::clamp(p.z, 0.0, description->length))) ++onCurve;
      }
  });
  EXPECT_GT(onCurve, 100);
}

// Stations next to each other differ in their walls, and each line has more than one kind of
// hall: columns, pylons (both standing down the middle; pylons are metres long) or a vault.
TEST_F(LineLooks, StationsOfALineEachHaveAFaceOfTheirOwn) {
  std::set<std::string> kindsOfBothLines;
  for (const char* name : {"Line1", "Line2"}) {
    LoadCommitted(name);
    SCOPED_TRACE(name);
    std::map<double, std::string> wallByChainage;  // station z -> its hall's wall material
    std::map<int, std::string> kind;               // station object id -> kind of hall
    std::map<int, double> stationZ;
    ForEachMesh(
        [&](const json& object, const json& mesh, const std::vector<std::string>& materials) {
          const std::string objectName = object["name"];
          if (!object.contains("parent")) return;
          const json& parent = *byId.at(object["parent"].get<int>());
          if (objectName == "Hall" && parent["name"].get<std::string>().rfind("Station ", 0) == 0) {
            wallByChainage[Vec3(parent["position"]).z] = materials.at(0);
            stationZ[parent["id"].get<int>()] = Vec3(parent["position"]).z;
          }
          if (objectName.rfind("Ceiling", 0) == 0 || objectName.rfind("Furniture", 0) == 0) {
            const int station = (*byId.at(parent["parent"].get<int>()))["id"].get<int>();
            for (const Triangle& t : Triangles(mesh, 0)) {
              double y0 = 1e30, y1 = -1e30, z0 = 1e30, z1 = -1e30;
              for (const glm::dvec3& p : t.p)
                y0 = std::min(y0, p.y), y1 = std::max(y1, p.y), z0 = std::min(z0, p.z),
                z1 = std::max(z1, p.z);
              if (objectName[0] == 'C' && y0 < 6.5) kind[station] = "vault";
              if (objectName[0] == 'F' && y1 - y0 > 3 && kind[station] != "pylons")
                kind[station] = z1 - z0 > 3 ? "pylons" : "columns";
            }
          }
        });
    ASSERT_GE(wallByChainage.size(), 4u);
    for (auto it = std::next(wallByChainage.begin()); it != wallByChainage.end(); ++it)
      EXPECT_NE(it->second, std::prev(it)->second) << "stations at " << it->first;
    std::set<std::string> kinds;
    for (const auto& [station, z] : stationZ) {
      ASSERT_TRUE(kind.count(station)) << "station object " << station << " has no hall kind";
      kinds.insert(kind[station]);
    }
    EXPECT_GE(kinds.size(), 2u);
    kindsOfBothLines.insert(kinds.begin(), kinds.end());
  }
  EXPECT_EQ(kindsOfBothLines.size(), 3u);
}

// Every station's walls carry boards with its own name, turned toward the tracks.
TEST_F(LineLooks, NameBoardsShowTheStationsOwnNameTowardTheTracks) {
  std::map<std::string, std::set<int>> boardSides;  // name material -> walls (-1, +1) with boards
  ForEachMesh([&](const json&, const json& mesh, const std::vector<std::string>& materials) {
    for (std::size_t slot = 0; slot < materials.size(); ++slot) {
      if (materials[slot].find("/Names/") == std::string::npos) continue;
      for (const Triangle& t : Triangles(mesh, slot)) {
        const double x = (t.p[0].x + t.p[1].x + t.p[2].x) / 3;
        // The face toward the hall (the others are the board's edges and back).
        if (t.normal.x * x < -0.9 * std::abs(x)) boardSides[materials[slot]].insert(x > 0 ? 1 : -1);
      }
    }
  });
  for (int id : {1, 2}) {
    const std::string material = "materials/lines/Names/Station" + std::to_string(id) + ".json";
    EXPECT_EQ(boardSides[material], (std::set<int>{-1, 1})) << material;
  }
  EXPECT_EQ(boardSides.size(), 2u);
}

// The lit lens of the signal's model is where the signal's blue light is, and glows there.
TEST_F(LineLooks, SignalsShowTheirLitBlueLensAtTheBlueLight) {
  Load(R"({"name": "Signals", "title": "#Line.9", "length": 1000,
           "stations": [{"id": 1, "name": "#Station.1", "at": 500}],
           "curves": [{"from": 100, "length": 200, "radius": 300, "turn": "right"}],
           "signals": [{"track": 1, "at": 150}, {"track": 2, "at": 620}]})");
  int signals = 0;
  ForEachMesh([&](const json& object, const json& mesh, const std::vector<std::string>& materials) {
    if (object["name"].get<std::string>().rfind("Signal ", 0) != 0) return;
    ++signals;
    glm::dvec3 blue(1e30);
    for (const json& o : scene["objects"])
      if (o.value("parent", 0) == object["id"].get<int>() && o["name"] == "Lens 4")
        blue = ToWorld(o, glm::dvec3(0.0));
    for (const char* material : {"SignalLensBlue", "SignalGlow"}) {
      const std::vector<Triangle> lit = WorldTriangles(object, mesh, materials, material);
      ASSERT_FALSE(lit.empty()) << material;
      for (const Triangle& t : lit)
        for (const glm::dvec3& p : t.p)
          EXPECT_LT(glm::length(p - blue), material[6] == 'L' ? 0.1 : 0.65) << material;
    }
  });
  EXPECT_EQ(signals, 2);
}

}  // namespace

// Each platform has a mirror beyond the stop mark, on the platform, turned so that the
// driver at the mark sees the platform behind him in it; without "mirrors" there are none.
TEST_F(LineLooks, PlatformMirrorsShowTheDriverThePlatformBehindHim) {
  int mirrors = 0;
  for (const json& o : scene["objects"]) {
    const std::string name = o["name"];
    const json components = o.value("components", json::array());
    if (std::none_of(components.begin(), components.end(),
                     [](const json& c) { return c["type"] == "Kovrail.StationMirror"; }))
      continue;
    ++mirrors;
    const int track = std::stoi(name.substr(7));
    const json& station = *byId.at(o["parent"].get<int>());
    const bool island = byId.at(station["id"].get<int>())->at("name") == "Station 1";
    // In the station's frame: track 1 at x = +6 runs toward +z, track 2 at x = -6 back.
    const double trackX = track == 1 ? 6.0 : -6.0, travel = track == 1 ? 1.0 : -1.0;
    const double stop = travel * (-55.0 + 106.0);
    const glm::dvec3 at = Vec3(o["position"]);
    EXPECT_EQ(std::abs(at.x) < std::abs(trackX), island) << name << ": on its platform";
    EXPECT_GT(std::abs(at.x - trackX), 1.6) << name << ": clear of the train";
    EXPECT_GT(travel * (at.z - stop), 1.0) << name << ": beyond the stop mark";
    EXPECT_LT(travel * (at.z - stop), 10.0) << name;

    const double pitch = glm::radians(o["rotation"][0].get<double>());
    const double yaw = glm::radians(o["rotation"][1].get<double>());
    const glm::dvec3 normal{std::sin(yaw) * std::cos(pitch), -std::sin(pitch),
                            std::cos(yaw) * std::cos(pitch)};
    const glm::dvec3 eye{trackX, 2.4, stop - travel * 1.5};
    const glm::dvec3 view = glm::normalize(at - eye);
    const glm::dvec3 seen = view - 2.0 * glm::dot(view, normal) * normal;
    EXPECT_LT(travel * seen.z, -0.85) << name << ": looks back along the train";
    const glm::dvec3 thirtyBack = at + seen * (30.0 / std::abs(seen.z));
    EXPECT_GT((thirtyBack.x - trackX) * (at.x - trackX), 0.0) << name << ": at the platform";
    EXPECT_GT(thirtyBack.y, 0.0) << name << ": above the rails";

    bool camera = false, face = false;
    for (const json& child : scene["objects"]) {
      if (child.value("parent", 0) != o["id"].get<int>()) continue;
      for (const json& c : child.value("components", json::array())) {
        if (c["type"] == "Engine.Camera")
          camera = c["fields"]["TargetTexture"] ==
                   "prefabs/stations/PlatformMirrorView" + std::to_string(track) + ".json";
        if (c["type"] == "Engine.MeshRenderer" &&
            c["fields"]["Materials"][0] ==
                "materials/lines/PlatformMirror" + std::to_string(track) + ".json")
          face = true;
      }
    }
    EXPECT_TRUE(camera) << name << ": its camera draws its track's mirror view";
    EXPECT_TRUE(face) << name << ": its face shows that view";
  }
  EXPECT_EQ(mirrors, 4);

  Load(R"({"name": "Plain", "title": "#Line.9", "length": 1000,
           "stations": [{"id": 1, "name": "#Station.1", "at": 500, "mirrors": false}]})");
  for (const json& o : scene["objects"])
    EXPECT_NE(o["name"].get<std::string>().rfind("Mirror", 0), 0u) << o["name"];
}

// Clock displays are world canvases on the clock's face, lettered large enough to read from
// the cab 20 m away.
TEST_F(LineLooks, ClockDisplaysAreWorldCanvasesReadableFromTheCab) {
  int displays = 0;
  for (const json& o : scene["objects"])
    for (const json& c : o.value("components", json::array())) {
      if (c["type"] != "Kovrail.StationClocks") continue;
      for (const char* field : {"m_TimeClocks", "m_IntervalClocks"}) {
        const int textId = c["fields"][field]["ref"];
        const json* display = nullptr;
        for (const json& d : scene["objects"])
          for (const json& dc : d.value("components", json::array()))
            if (dc.value("id", 0) == textId) display = &d;
        ASSERT_NE(display, nullptr) << field;
        ++displays;
        double fontSize = 0.0;
        bool worldCanvas = false;
        for (const json& dc : (*display)["components"]) {
          if (dc["type"] == "Engine.Text") fontSize = dc["fields"]["fontSize"];
          if (dc["type"] == "Engine.Canvas") worldCanvas = dc["fields"]["renderMode"] == 2;
        }
        EXPECT_TRUE(worldCanvas) << field;
        EXPECT_GE(fontSize * (*display)["scale"][1].get<double>(), 0.4) << field << ": metres";
      }
    }
  EXPECT_EQ(displays, 8);
}
