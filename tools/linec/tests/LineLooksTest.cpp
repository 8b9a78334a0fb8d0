#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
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
// texture space as in space.
void ExpectMetres(const Triangle& t, const std::string& what) {
  for (int k = 0; k < 3; ++k) {
    const int n = (k + 1) % 3;
    ASSERT_NEAR(glm::length(t.uv[n] - t.uv[k]), glm::length(t.p[n] - t.p[k]), 1e-3) << what;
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
        } else if (material == "Tunnel" && upright) {
          // Walls: u from the floor (0) to the top (1), v along the tunnel.
          double low = 1e30, high = -1e30;
          for (const glm::dvec3& p : t.p) low = std::min(low, p.y), high = std::max(high, p.y);
          for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(t.uv[k].x, t.p[k].y - low < (high - low) / 2 ? 0.0 : 1.0, 1e-6) << what;
        } else if (material == "Ballast" && std::min({t.p[0].y, t.p[1].y, t.p[2].y}) < -0.19) {
          // The side slopes down to the tunnel floor (this line is level): gravel only, none
          // of the sleepers across the middle.
          for (const glm::dvec2& uv : t.uv) EXPECT_LE(uv.x, 0.04) << what;
        } else if (material == "Wall" &&
                   mesh["Name"].get<std::string>().find("Wall") != std::string::npos) {
          for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(t.uv[k].y, t.p[k].y < 1 ? 0.0 : 1.0, 1e-6) << what;
            const int n = (k + 1) % 3;
            EXPECT_NEAR(std::abs(t.uv[n].x - t.uv[k].x), std::abs(t.p[n].z - t.p[k].z), 1e-3)
                << what;
          }
        }
      }
    }
  });
  for (const char* m : {"Platform", "PlatformEdge", "Ceiling", "Tunnel", "Ballast", "Wall", "Rail"})
    EXPECT_GT(seen[m], 0) << m;
}

}  // namespace
