// lookpreview: renders the authored trains, passengers and line geometry from fixed
// viewpoints into PNG files (see CMakeLists.txt).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/anim/GpuAnimationPlayer.h"
#include "engine/app/Clock.h"
#include "engine/app/DesktopPlatform.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/math/MathUtils.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/systems/LastStation.h"
#include "game/systems/LastStation_M110.h"

namespace {

using nlohmann::json;

// Callers pass a null json for a missing key, which lands in the fallback, as does an array of any
// length but three. Elements that are not numbers still throw.
glm::vec3 Vec(const json& v, const glm::vec3& fallback) {
  return v.is_array() && v.size() == 3
             ? glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>())
             : fallback;
}

// The line compiler's own placeholder materials, swapped for the authored ones.
std::string AuthoredMaterial(const std::string& path) {
  // rfind with position 0 can match only at the start, so this is a prefix test:
  // "meshes/lines/Materials/A.json" becomes "materials/lines/A.json", and other paths pass through
  // unchanged.
  const std::string prefix = "meshes/lines/Materials/";
  if (path.rfind(prefix, 0) == 0) return "materials/lines/" + path.substr(prefix.size());
  return path;
}

// Copies the geometry of a line scene (objects with a mesh) into the world; game components
// are left out, so nothing spawns or runs.
void LoadLineGeometry(engine::World& world, engine::AssetDatabase& assets,
                      const std::filesystem::path& sceneFile) {
  std::ifstream in(sceneFile);
  const json scene = json::parse(in);
  // Maps scene ids to created objects for resolving parents. A parent has to be listed before its
  // children, because made.at throws for an id not yet created.
  std::map<int, engine::GameObject*> made;
  for (const json& o : scene["objects"]) {
    engine::GameObject* object = world.CreateGameObject(o.value("name", "Object"));
    made[o["id"].get<int>()] = object;
    if (o.contains("parent"))
      object->GetTransform().SetParent(&made.at(o["parent"].get<int>())->GetTransform(), false);
    // The local position, rotation and scale are set after the parent, so they are relative to it
    // and replace whatever the change of parent left there.
    object->GetTransform().SetLocalPosition(Vec(o.value("position", json()), glm::vec3(0)));
    object->GetTransform().SetLocalRotation(
        engine::MathUtils::Euler(Vec(o.value("rotation", json()), glm::vec3(0))));
    object->GetTransform().SetLocalScale(Vec(o.value("scale", json()), glm::vec3(1)));
    // Mesh and material data are gathered over the whole component list and applied after it, so
    // the order of MeshFilter and MeshRenderer in the scene does not matter.
    std::string mesh;
    json materials;
    engine::MeshFilter::Primitive primitive = engine::MeshFilter::Primitive::None;
    glm::vec3 primitiveSize(1);
    for (const json& c : o.value("components", json::array())) {
      const json fields = c.value("fields", json::object());
      if (c["type"] == "Engine.MeshFilter") {
        mesh = fields.value("Mesh", "");
        primitive = static_cast<engine::MeshFilter::Primitive>(fields.value("Primitive", 0));
        primitiveSize = Vec(fields.value("PrimitiveSize", json()), glm::vec3(1));
      }
      if (c["type"] == "Engine.MeshRenderer") materials = fields.value("Materials", json::array());
      // A light with a missing or zero range is dropped. The colour needs at least three numbers;
      // a fourth is ignored, since alpha is fixed at 1.
      if (c["type"] == "Engine.Light" && fields.value("Range", 0.0f) > 0.0f) {
        auto* light = object->AddComponent<engine::Light>();
        light->SetType(static_cast<engine::LightType>(fields.value("Type", 2)));
        light->SetRange(fields.value("Range", 0.0f));
        const json color = fields.value("Color", json::array({1, 1, 1, 1}));
        light->SetColor({color[0].get<float>(), color[1].get<float>(), color[2].get<float>(), 1});
        light->SetIntensity(fields.value("Intensity", 1.0f));
      }
    }
    // materials stays null when the object has no MeshRenderer, while a renderer without a list
    // gives an empty array and goes on. Skipped objects remain in the world, because children may
    // hang from them and a light may already be attached.
    if (materials.is_null() || (mesh.empty() && primitive == engine::MeshFilter::Primitive::None))
      continue;
    auto* filter = object->AddComponent<engine::MeshFilter>();
    if (!mesh.empty())
      filter->SetMesh(assets.Load<engine::Mesh>(mesh));
    else
      filter->SetPrimitive(primitive, primitiveSize);
    // One entry per listed material, in the scene's order, so that the positions in the renderer's
    // list match those in the file.
    std::vector<std::shared_ptr<engine::Material>> list;
    for (const json& m : materials)
      list.push_back(assets.Load<engine::Material>(AuthoredMaterial(m.get<std::string>())));
    object->AddComponent<engine::MeshRenderer>()->SetSharedMaterials(list);
  }
}

// Yaw is in degrees about the y axis. Returns null when the prefab does not load, so callers that
// use the object must check it first.
engine::GameObject* Place(engine::World& world, engine::AssetDatabase& assets, const char* prefab,
                          const glm::vec3& at, float yaw) {
  auto asset = assets.Load<engine::Prefab>(prefab);
  if (!asset) return nullptr;
  return asset->Instantiate(world, at, engine::MathUtils::Euler(0, yaw, 0));
}

// The model's destination sign where its computer train's head wagon places it (read from
// Head_AI.json), showing station `stationId` lit, as the game does once the train runs.
void PlaceDestinationSign(engine::World& world, engine::AssetDatabase& assets,
                          const std::filesystem::path& content, const std::string& model,
                          engine::GameObject& head, int stationId) {
  std::ifstream in(content / ("prefabs/trains/" + model + "/Head_AI.json"));
  const json headPrefab = json::parse(in);
  for (const json& o : headPrefab["objects"]) {
    const std::string prefab = o.value("prefab", "");
    // Matches on the file name inside the nested prefab's path, so a sign in any folder is found
    // and the head's other nested prefabs are passed over.
    if (prefab.find("DestinationSign.json") == std::string::npos) continue;
    auto asset = assets.Load<engine::Prefab>(prefab);
    engine::GameObject* sign =
        asset ? asset->Instantiate(world, glm::vec3(0), glm::quat(1, 0, 0, 0)) : nullptr;
    if (!sign) return;
    // The sign is created at the origin and then hung on the head, so the offsets read from the
    // prefab count from the wagon and not from the world.
    sign->GetTransform().SetParent(&head.GetTransform(), false);
    sign->GetTransform().SetLocalPosition(Vec(o.value("position", json()), glm::vec3(0)));
    sign->GetTransform().SetLocalRotation(
        engine::MathUtils::Euler(Vec(o.value("rotation", json()), glm::vec3(0))));
    // The two train models carry different sign components, so each is looked up separately and an
    // absent one is skipped. stationId selects the texture here, Station8.png for 8; the text
    // display below uses fixed strings.
    if (auto* plate = sign->GetComponentInChildren<Kovrail::Systems_717::LastStation>(true)) {
      if (engine::Renderer* renderer = plate->DestinationObject.Get()) {
        renderer->GetMaterial()->SetMainTexture(assets.Load<engine::Texture>(
            "textures/trains/81-717/Destinations/Station" + std::to_string(stationId) + ".png"));
        renderer->GetMaterial()->SetFloat("_LightFactor", 1.0f);
      }
    }
    if (auto* display = sign->GetComponentInChildren<Kovrail::LastStation_M110>(true)) {
      // No localization service here: the line's own (Russian) name of station 1.
      if (engine::Text* text = display->_destinationText.Get()) text->SetText("Фонарный завод");
      if (engine::Text* text = display->_routeNumber.Get()) text->SetText("042");
    }
  }
}

// A train of `cars` cars (five by default) on a track, front car first, its front at `front`
// (metres along z).
void PlaceTrain(engine::World& world, engine::AssetDatabase& assets, const std::string& model,
                float x, float y, float front, float direction, bool lightsOn, int cars = 5,
                const std::filesystem::path* content = nullptr) {
  // direction must be 1 or -1, because it also scales the car spacing below. The last car is
  // turned a further 180 degrees so that its cab faces out of the train's rear end.
  const float yaw = direction > 0 ? 0.0f : 180.0f;
  const int last = cars - 1;
  for (int car = 0; car < cars; ++car) {
    // Car centres are 19.6 m apart, the first 9.6 m behind the front. With front 352 and direction
    // 1 they lie at 342.4, 322.8, 303.2, 283.6 and 264; with front 250 and direction -1 they start
    // at 259.6 and increase.
    const float z = front - direction * (9.6f + 19.6f * static_cast<float>(car));
    const bool head = car == 0 || car == last;
    const std::string prefab =
        "prefabs/trains/" + model + (head ? "/HeadBody.json" : "/Interim.json");
    engine::GameObject* wagon =
        Place(world, assets, prefab.c_str(), {x, y, z}, car == last ? yaw + 180.0f : yaw);
    if (!wagon) continue;
    // HeadBody serves both ends of the train, so the rear car's headlights are switched off
    // explicitly. The cab light follows the car's position alone and ignores lightsOn.
    if (engine::Transform* lights = wagon->GetTransform().Find("Body/Mask/HeadLights"))
      lights->GetGameObject().SetActive(lightsOn && car == 0);
    if (engine::Transform* cab = wagon->GetTransform().Find("Body/CabineLight"))
      cab->GetGameObject().SetActive(car == 0);
    if (car == 0 && content) PlaceDestinationSign(world, assets, *content, model, *wagon, 8);
  }
}

// One picture: eye and target are world positions, so shots aimed at a train depend on where main
// places it.
struct Shot {
  const char* file;
  glm::vec3 eye;
  glm::vec3 target;
  float fov;
};

}  // namespace

// NOLINTNEXTLINE(bugprone-exception-escape): a failure ends the tool with the exception shown
int main(int argc, char** argv) {
  // Exit code 2 means wrong arguments and 1 that no window could be opened. A picture that cannot
  // be saved is only reported on stderr.
  if (argc != 3) {
    std::fprintf(stderr, "usage: lookpreview <content folder> <output folder>\n");
    return 2;
  }
  const std::filesystem::path content = argv[1], out = argv[2];
  std::filesystem::create_directories(out);
  engine::World world;
  // With a fixed clock each frame advances 1/60 s however long it takes to draw, so animations
  // reach the same point on slow and fast machines.
  engine::FrameLoop loop(world, std::make_unique<engine::FixedClock>(1.0f / 60.0f));
  engine::WindowOptions options;
  options.hidden = true;
  options.videoDriver = "offscreen";
  std::string error;
  auto platform = engine::DesktopPlatform::Open(loop, options, &error);
  if (!platform) {
    std::fprintf(stderr, "no window: %s\n", error.c_str());
    return 1;
  }
  auto& assets = world.GetService<engine::AssetDatabase>();
  // Set before anything is loaded, since asset paths such as "prefabs/world/ShowroomHall.json" are
  // relative to it. Scene and Head_AI files are opened directly and need the content path passed
  // in.
  assets.SetContentRoot(content);
  world.GetService<engine::RenderSettings>().SetAmbientLight({0.18f, 0.18f, 0.2f, 1});

  // Line 1 around its first station: the station's centre line at (0, -12, 300), track 1 at
  // x = 6 running toward +z, track 2 at x = -6; the platforms' floor at -10.9.
  LoadLineGeometry(world, assets, content / "scenes/Line1.json");
  PlaceTrain(world, assets, "81-717", 6, -12, 352, 1, true, 5, &content);
  PlaceTrain(world, assets, "M110", -6, -12, 250, -1, true, 5, &content);
  // The menu's showroom hall, high above the line (its walls hide everything outside), with
  // a three-car train of each model at its train places (the 81-717 at x = 4, the M110 at
  // x = -4, centred on z = 0).
  const glm::vec3 hall(0, 200, 0);
  Place(world, assets, "prefabs/world/ShowroomHall.json", hall, 0);
  // A front at 29.2 puts the three car centres at 19.6, 0 and -19.6 from the hall's centre. No
  // content path is passed, so these trains get no destination sign.
  PlaceTrain(world, assets, "81-717", hall.x + 4, hall.y, hall.z + 29.2f, 1, true, 3);
  PlaceTrain(world, assets, "M110", hall.x - 4, hall.y, hall.z + 29.2f, 1, true, 3);
  for (int i = 0; i < 40; ++i) {
    // NOLINTNEXTLINE(bugprone-integer-division): i / 20 is the row
    const float z = 255.0f + static_cast<float>(i % 20) * 4.5f + static_cast<float>(i / 20) * 1.3f;
    // Odd passengers stand at positive x, even ones at negative, 0.8 to 3.2 m from the centre
    // line; number 7 gets 0.8 + 2 * 0.6 = 2.0. The sign also selects the yaw below.
    const float x = (i % 2 ? 1.0f : -1.0f) * (0.8f + static_cast<float>(i % 5) * 0.6f);
    // Every third passenger, starting with 0, uses prefab B. In the animation choice walking is
    // tested first: 3, 10, 24, 31 and 38 check the watch, but 17, which fits both tests, walks.
    engine::GameObject* passenger = Place(world, assets,
                                          i % 3 ? "prefabs/passengers/Passenger_A_Instanced.json"
                                                : "prefabs/passengers/Passenger_B_Instanced.json",
                                          {x, -10.9f, z}, x > 0 ? 90.0f : -90.0f);
    // A few of them walking, one checking the time: the poses the figure shader draws.
    if (auto* player = passenger ? passenger->GetComponent<engine::GpuAnimationPlayer>() : nullptr)
      player->SetDefaultAnimation(i % 4 == 1 ? "walk" : (i % 7 == 3 ? "check_watch" : "idle"));
  }

  // A single camera serves all the shots and is moved from one to the next.
  engine::GameObject* cameraObject = world.CreateGameObject("Preview camera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetFarClipPlane(400);
  camera->SetBackgroundColor({0.02f, 0.02f, 0.03f, 1});
  // Heights near -10 belong to the line and those near 200 to the hall. The eyes are tuned to the
  // trains placed above: cab.png sits 1.5 m behind the front at z = 352, and saloon.png close to
  // the middle of the third car, at 303.2. Moving a train means adjusting its shots.
  const Shot shots[] = {
      {"platform.png", {-1.5f, -9.2f, 262}, {6, -10.2f, 300}, 60},
      {"platform_m110.png", {1.5f, -9.2f, 300}, {-6, -10.2f, 262}, 60},
      {"cab.png", {6.4f, -9.7f, 350.5f}, {6.1f, -10.1f, 420}, 70},
      {"tunnel_front.png", {5.2f, -9.6f, 372}, {6, -10.5f, 352}, 60},
      {"saloon.png", {6.3f, -10.2f, 303}, {5.7f, -10.4f, 320}, 70},
      {"exterior_low.png", {3.5f, -10.2f, 318}, {6, -10.2f, 330}, 70},
      {"passengers.png", {3.6f, -9.4f, 286}, {0.5f, -10.0f, 296}, 55},
      {"front_717.png", {4.2f, -9.4f, 360}, {6, -10.4f, 351}, 60},
      {"front_m110.png", {-3.8f, -9.6f, 242}, {-6, -10.4f, 251}, 60},
      {"mirror_bracket.png", {3.9f, -9.3f, 355.5f}, {4.5f, -9.5f, 351.4f}, 45},
      {"bogie.png", {8.3f, -11.3f, 332}, {6, -11.55f, 336.1f}, 50},
      {"hall.png", {0, 203.5f, -33}, {0, 201.5f, 10}, 65},
      {"hall_trains.png", {-7.5f, 201.8f, 22}, {-2, 201.2f, 0}, 60},
      {"hall_sign.png", {0, 202, 12}, {0, 206.5f, 36}, 60},
      {"hall_front.png", {0.2f, 202.7f, 33}, {0.2f, 201.5f, 0}, 60},
      {"hall_pit.png", {1.8f, 201.2f, -33}, {4, 199.5f, -20}, 60},
  };
  // 120 frames at 1/60 s are two seconds of world time.
  loop.RunFrames(120);  // the passengers fade in when they appear
  for (const Shot& shot : shots) {
    camera->SetFieldOfView(shot.fov);
    // LookRotation takes a direction, hence the subtraction; eye and target must differ for it to
    // have a length.
    cameraObject->GetTransform().SetPositionAndRotation(
        shot.eye, engine::MathUtils::LookRotation(shot.target - shot.eye));
    // Frames have to run between moving the camera and saving, or the picture would still show the
    // previous viewpoint. They also advance the world, so passengers move on slightly from shot to
    // shot.
    loop.RunFrames(2);
    if (!platform->SaveScreenshot(out / shot.file))
      std::fprintf(stderr, "cannot save %s\n", shot.file);
  }
  return 0;
}
