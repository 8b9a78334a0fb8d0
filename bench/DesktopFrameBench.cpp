// One desktop frame of line 1 at 1280 x 720 on the software renderer (SDL's offscreen driver,
// Mesa's llvmpipe): the player's train at its first station, seen from the cab, with three
// computer trains in view (one alongside at the opposite platform, two further along the
// line). One case per quality level, and one at the level a first run picks on this renderer
// (quality:-1). Reports the median frame time (the target is 60 frames per second, 16.7 ms)
// and where the frame goes: the game's and engine's update before drawing, the backend's
// drawing (the engine's culling, sorting and light picking and the GL calls, which on llvmpipe
// also set up the triangles on this thread), and waiting for the driver to finish; plus the
// processor time of this thread against the driver's other threads (llvmpipe's rasterizers).
// KOVRAIL_BENCH_SCREENSHOT=file.png writes the last frame, to see what was measured.
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/app/Clock.h"
#include "engine/app/DesktopPlatform.h"
#include "engine/app/FrameLoop.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/EncryptedPreferenceStore.h"
#include "engine/prefs/PreferenceStore.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RendererProfile.h"
#include "engine/render/gl/GlRenderBackend.h"
#include "game/core/TrainSettings.h"
#include "game/drive/Autopilot.h"
#include "game/drive/GameManager.h"
#include "game/drive/MapData.h"
#include "game/frontend/Settings.h"
#include "game/route/Route.h"
#include "game/route/RoutePoint.h"
#include "game/rules/EconomyManager.h"
#include "game/train/BaseTrain.h"
#include "game/train/HeadWagon.h"

namespace {

namespace fs = std::filesystem;

struct BenchStores {
  fs::path folder =
      fs::temp_directory_path() / ("kovrail-desktop-bench-" + std::to_string(::getpid()));
  std::unique_ptr<engine::PreferenceStore> plain;
  std::unique_ptr<engine::EncryptedPreferenceStore> secure;
  BenchStores() {
    fs::create_directories(folder);
    plain = std::make_unique<engine::PreferenceStore>(folder);
    secure = std::make_unique<engine::EncryptedPreferenceStore>(
        *plain, engine::EncryptedPreferenceStore::KeyFileNextTo(plain->FilePath()));
    Kovrail::EconomyManager::SetPreferenceStore(secure.get());
    Kovrail::Settings::SetPreferenceStore(secure.get());
    Kovrail::EconomyManager::Load();
    Kovrail::Settings::Load();
  }
  ~BenchStores() {
    Kovrail::EconomyManager::SetPreferenceStore(nullptr);
    Kovrail::Settings::SetPreferenceStore(nullptr);
    secure.reset();
    plain.reset();
    fs::remove_all(folder);
  }
};

double CpuMilliseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

double WallMilliseconds() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Times the desktop backend's part of each frame.
class TimedBackend : public engine::RenderBackend {
 public:
  explicit TimedBackend(std::shared_ptr<engine::RenderBackend> inner) : m_inner(std::move(inner)) {}
  std::string_view Name() const override { return m_inner->Name(); }
  void Render(engine::RenderFrame& frame) override {
    const double start = WallMilliseconds();
    m_inner->Render(frame);
    lastMs = WallMilliseconds() - start;
  }
  double lastMs = 0.0;

 private:
  std::shared_ptr<engine::RenderBackend> m_inner;
};

// Sums of the frame's parts over the measured frames, in milliseconds.
struct FrameParts {
  double update = 0, draw = 0, wait = 0, thisThreadCpu = 0, otherThreadsCpu = 0;
  int frames = 0;
  void Report(benchmark::State& state) const {
    const double n = std::max(frames, 1);
    const double frame = (update + draw + wait) / n;
    state.counters["update_ms"] = update / n;
    state.counters["draw_ms"] = draw / n;
    state.counters["wait_ms"] = wait / n;
    state.counters["update_share"] = frame > 0 ? update / n / frame : 0.0;
    state.counters["main_cpu_ms"] = thisThreadCpu / n;
    state.counters["driver_threads_cpu_ms"] = otherThreadsCpu / n;
    std::printf(
        "  mean frame %.2f ms: update %.2f (%.0f %%), draw %.2f (%.0f %%), wait for the driver "
        "%.2f (%.0f %%); cpu: this thread %.2f ms, driver threads %.2f ms\n",
        frame, update / n, 100 * update / n / frame, draw / n, 100 * draw / n / frame, wait / n,
        100 * wait / n / frame, thisThreadCpu / n, otherThreadsCpu / n);
  }
};

// A free route point whose distance ahead of the cab and to the side of its axis lie in the
// given ranges (metres).
Kovrail::RoutePoint* PointInView(const Kovrail::Route& route, glm::vec3 eye, glm::vec3 forward,
                                 float minAhead, float maxAhead, float minSide, float maxSide) {
  for (const auto& point : route.Points()) {
    if (!point || point->GetOccipiedId() != 0) continue;
    const glm::vec3 offset = point->GetPosition() - eye;
    const float ahead = glm::dot(offset, forward);
    const float side = glm::length(offset - ahead * forward);
    if (ahead >= minAhead && ahead <= maxAhead && side >= minSide && side <= maxSide)
      return point.get();
  }
  return nullptr;
}

void BM_DesktopFrameAtStationWith3TrainsInView(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  BenchStores stores;
  engine::World world;
  engine::FrameLoop loop(world, std::make_unique<engine::FixedClock>(1.0f / 60.0f));
  auto& assets = world.GetService<engine::AssetDatabase>();
  assets.SetContentRoot(fs::path(KOVRAIL_SOURCE_DIR) / "content");

  engine::WindowOptions window;
  window.width = 1280;
  window.height = 720;
  window.hidden = true;
  window.videoDriver = "offscreen";
  std::string error;
  auto platform = engine::DesktopPlatform::Open(loop, window, &error);
  if (!platform) {
    state.SkipWithError(("no GL context: " + error).c_str());
    return;
  }

  auto map = assets.Load<MapData>("maps/Line1.json");
  if (!map) {
    state.SkipWithError("no maps/Line1.json");
    return;
  }
  map->MapTrainsCount = 0;
  Kovrail::TrainSettings::Train = Kovrail::TrainType::Type_81_71;
  Kovrail::TrainSettings::StartStation = map->startStationId;
  GameManager::Instance = nullptr;
  if (!world.GetService<engine::SceneManager>().LoadScene("scenes/Line1.json") ||
      !GameManager::Instance || !GameManager::Instance->PlayerTrain) {
    state.SkipWithError("line 1 spawned no player train");
    return;
  }
  GameManager& manager = *GameManager::Instance;
  // The drive starts in the tunnel short of the first platform: the autopilot brings the train
  // to its stop there, without drawing the frames of the approach.
  Kovrail::BaseTrain& train = *manager.PlayerTrain;
  train.GetGameObject().AddComponent<Kovrail::Autopilot>();
  platform->GetBackend().SetDrawing(false);
  loop.RunFrame();
  loop.RunUntil([&train] { return train.OnStation() && train.IsStopped(); }, 60 * 120);
  platform->GetBackend().SetDrawing(true);
  if (!train.OnStation() || !train.IsStopped()) {
    state.SkipWithError("the train did not stop at the first platform");
    return;
  }
  Kovrail::HeadWagon* head = train.ActiveHeadWagon.Get();
  const glm::vec3 eye = head->GetTransform().GetPosition();
  const glm::vec3 forward = head->GetTransform().Forward();
  struct Placement {
    float minAhead, maxAhead, minSide, maxSide;
  };
  // Alongside at the opposite platform (the other track is 12 m over on line 1), then the
  // same and the opposite track further on.
  const Placement placements[] = {{5, 60, 2.5f, 16}, {140, 260, 0, 1.5f}, {260, 400, 2.5f, 16}};
  int spawned = 0;
  for (const Placement& p : placements) {
    loop.RunFrame();  // the last train has marked its points
    if (auto* point =
            PointInView(*manager.route, eye, forward, p.minAhead, p.maxAhead, p.minSide, p.maxSide))
      spawned += manager.SpawnAITrain(Kovrail::TrainType::Type_81_71, point) ? 1 : 0;
  }
  // The level this case asks for, or the one a first run picks on this renderer.
  const std::string renderer = engine::GlRenderBackend::DriverRenderer();
  engine::QualitySettings::SetQualityLevel(
      state.range(0) >= 0 ? static_cast<int>(state.range(0))
                          : engine::RendererProfile::FirstStartLevel(renderer));
  auto& renderSystem = world.GetService<engine::RenderSystem>();
  auto timed = std::make_shared<TimedBackend>(
      std::shared_ptr<engine::RenderBackend>(&platform->GetBackend(), [](auto*) {}));
  renderSystem.SetBackend(timed);
  loop.RunFrames(30);  // caches filled, everything awake

  std::vector<double> frames;
  FrameParts parts;
  for (auto _ : state) {
    const double start = WallMilliseconds();
    const double startThread = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID);
    const double startProcess = CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID);
    platform->PumpEvents();
    loop.RunFrame();
    const double drawn = WallMilliseconds();
    platform->GetBackend().Finish();
    const double end = WallMilliseconds();
    const double thread = CpuMilliseconds(CLOCK_THREAD_CPUTIME_ID) - startThread;
    frames.push_back(end - start);
    parts.update += drawn - start - timed->lastMs;
    parts.draw += timed->lastMs;
    parts.wait += end - drawn;
    parts.thisThreadCpu += thread;
    parts.otherThreadsCpu += CpuMilliseconds(CLOCK_PROCESS_CPUTIME_ID) - startProcess - thread;
    ++parts.frames;
  }
  renderSystem.SetBackend(
      std::shared_ptr<engine::RenderBackend>(&platform->GetBackend(), [](auto*) {}));
  if (const char* shot = std::getenv("KOVRAIL_BENCH_SCREENSHOT")) platform->SaveScreenshot(shot);
  std::sort(frames.begin(), frames.end());
  const double median = frames.empty() ? 0.0 : frames[frames.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["median_fps"] = median > 0.0 ? 1000.0 / median : 0.0;
  state.counters["ai_trains"] = spawned;
  state.counters["quality"] = engine::QualitySettings::GetQualityLevel();
  std::printf(
      "quality %d (%s), %s: median frame %.2f ms (%.1f fps, target 60) with %d computer trains "
      "in view, %dx MSAA\n",
      engine::QualitySettings::GetQualityLevel(),
      engine::QualitySettings::GetNames()[engine::QualitySettings::GetQualityLevel()].c_str(),
      renderer.c_str(), median, median > 0.0 ? 1000.0 / median : 0.0, spawned,
      engine::QualitySettings::GetAntiAliasing());
  parts.Report(state);

  platform.reset();
  GameManager::Instance = nullptr;
}
BENCHMARK(BM_DesktopFrameAtStationWith3TrainsInView)
    ->ArgName("quality")
    ->Arg(-1)  // the level a first run picks on this renderer
    ->DenseRange(0, 4)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(240)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
