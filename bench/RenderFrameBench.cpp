// Frame cost of the OpenGL backend at 1280 x 720 off-screen (SDL's offscreen driver: GL
// through EGL, no display): a few thousand lit boxes under point lights, a canvas with a
// label on top. The aggregate rows give the median frame time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/app/Window.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/support/TestWorld.h"

namespace {

// Renders a fixed scene repeatedly and times each frame until the backend has finished it.
// BuildScene fills a test world with a camera, a grid of boxes, point lights and a label;
// BM_RenderFrame opens the window first, then builds the scene, attaches the backend and runs a
// few untimed frames before measuring. The window outlives the world and the backend, which sit in
// an inner scope. The benchmark argument is the anti-aliasing setting, a global that is reset at
// the end.
constexpr int kColumns = 60;
constexpr int kRows = 50;  // 3000 boxes
constexpr int kLights = 32;

void BuildScene(testing_support::TestWorld& t) {
  engine::GameObject* cameraObject = t.Create("Camera");
  // The boxes lie in the plane y = 0 from z = 2 to 80.4. With +Z as forward, the 20 degree pitch
  // brings the view axis down to that plane about 33 units ahead, near z = 23.
  cameraObject->GetTransform().SetPosition({0.0f, 12.0f, -10.0f});
  cameraObject->GetTransform().SetRotation(
      glm::angleAxis(glm::radians(20.0f), glm::vec3(1.0f, 0.0f, 0.0f)));
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->SetClearFlags(engine::CameraClearFlags::SolidColor);
  camera->SetFarClipPlane(300.0f);

  std::vector<std::shared_ptr<engine::Material>> materials;
  for (int i = 0; i < 4; ++i) {
    auto material = std::make_shared<engine::Material>("Standard", "Box" + std::to_string(i));
    material->SetColor(engine::Color(0.4f + 0.15f * i, 0.8f - 0.1f * i, 0.5f, 1.0f));
    materials.push_back(material);
  }
  auto mesh = engine::Mesh::CreateBox(engine::Vector3(1.0f));
  for (int row = 0; row < kRows; ++row)
    for (int column = 0; column < kColumns; ++column) {
      engine::GameObject* box = t.Create("Box");
      box->GetTransform().SetPosition({(column - kColumns / 2) * 1.6f, 0.0f, 2.0f + row * 1.6f});
      box->AddComponent<engine::MeshFilter>()->SetMesh(mesh);
      // Neighbours along a row or a column get different materials: row 1, column 2 takes material
      // 3, and column 3 takes material 0. The mesh is shared by all the boxes.
      box->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(
          materials[static_cast<std::size_t>(row + column) % materials.size()]);
    }
  for (int i = 0; i < kLights; ++i) {
    engine::GameObject* object = t.Create("Light");
    // Four rows of eight lights: light 13 has 13 % 8 = 5 and 13 / 8 = 1, so it stands at x = 12, z
    // = 26. The range of 14 exceeds the spacing of 12 within a row, so neighbouring lights
    // overlap.
    object->GetTransform().SetPosition({(i % 8 - 4) * 12.0f, 3.0f, 6.0f + (i / 8) * 20.0f});
    auto* light = object->AddComponent<engine::Light>();
    light->SetType(engine::LightType::Point);
    light->SetRange(14.0f);
    light->SetIntensity(1.5f);
  }

  engine::GameObject* canvas = t.Create("Canvas");
  canvas->AddComponent<engine::RectTransform>();
  canvas->AddComponent<engine::Canvas>();
  engine::GameObject* label = t.Create("Label");
  label->GetTransform().SetParent(&canvas->GetTransform(), false);
  label->AddComponent<engine::RectTransform>()->SetSizeDelta({400.0f, 60.0f});
  auto* text = label->AddComponent<engine::Text>();
  text->SetText("Скорость 42 км/ч — frame bench");
  text->SetFontSize(24);
}

void BM_RenderFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  engine::WindowOptions options;
  options.width = 1280;
  options.height = 720;
  options.hidden = true;
  options.videoDriver = "offscreen";
  std::string error;
  // Opened before anything that needs a GL context. On a machine that can't provide one, the
  // benchmark is reported as skipped with the reason.
  auto window = engine::Window::Open(options, &error);
  if (!window) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }
  engine::QualitySettings::SetAntiAliasing(static_cast<int>(state.range(0)));
  {
    testing_support::TestWorld t;
    BuildScene(t);
    // Keep this equal to the window size set in the options above.
    engine::Screen::SetResolution(1280, 720);
    auto backend = std::make_shared<engine::GlRenderBackend>(t.world);
    auto& system = t.world.GetService<engine::RenderSystem>();
    system.SetBackend(backend);
    t.Frames(3);  // uploads, atlases and targets out of the way
    for (auto _ : state) {
      t.Frame();
      // Finish is inside the timed loop, so the time it blocks is charged to the frame.
      backend->Finish();
    }
    state.counters["boxes"] = kRows * kColumns;
    state.counters["lights"] = kLights;
    // Detached before the scope closes. Locals go in reverse order, so the backend pointer is
    // released before the world it was built on, and both before the window.
    system.SetBackend(nullptr);
  }
  engine::QualitySettings::ResetToDefaults();
}

}  // namespace

// Wall time is used because CPU time would leave out waiting. Each repetition calls the function
// again, with a new window and scene.
BENCHMARK(BM_RenderFrame)
    ->ArgName("msaa")
    ->Arg(0)
    ->Arg(4)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
