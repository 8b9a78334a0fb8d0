/*
 * Loads scenes by index, name and path through the scene manager, at once and over several frames,
 * and checks which objects exist afterwards. Every scene holds two objects with a behaviour that
 * writes its lifecycle to a shared journal, so the order of destroying and waking can be compared
 * exactly. Asynchronous loads need frames to advance, so those tests run the world's loop until a
 * condition holds. Failed loads must leave the scenes already loaded as they were.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldCodec.h"
#include "engine/assets/SceneManager.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/assets/TempContent.h"
#include "tests/support/TestWorld.h"

namespace scenemanagertest {

// Records its lifecycle, and at Awake what of its scene it could see.
class Probe : public engine::Behaviour {
  KOVRAIL_TYPE(Probe)
  static std::vector<std::string>& Journal() {
    // One list for all probes, made on first use. It outlives each test's world, which is why the
    // fixture empties it.
    static std::vector<std::string> journal;
    return journal;
  }
  engine::Ref<engine::GameObject> Partner;
  std::size_t rootsAtAwake = 0;
  bool partnerAtAwake = false;
  void Awake() override {
    // Both values are taken inside Awake, because afterwards the scene is complete in any case and
    // would hide an object woken too early.
    rootsAtAwake = GetGameObject().GetScene()->GetRootGameObjects().size();
    partnerAtAwake = static_cast<bool>(Partner);
    Journal().push_back("Awake " + GetGameObject().GetName());
  }
  void OnEnable() override { Journal().push_back("OnEnable " + GetGameObject().GetName()); }
  void OnDestroy() override { Journal().push_back("OnDestroy " + GetGameObject().GetName()); }
};

}  // namespace scenemanagertest

using scenemanagertest::Probe;
// The name under which SceneWith puts this behaviour into the JSON; the two must match.
KOVRAIL_REGISTER_TYPE(Probe, "SceneManagerTest.Probe", void)
void Probe::Reflect(engine::TypeBuilder<Probe>& type) { type.Field("Partner", &Probe::Partner); }

namespace engine {
namespace {

using testing_support::LoggedError;
using testing_support::TempContent;

// Makes a scene of two root objects. The first refers to the second, which comes later in the
// file, so the reference can only be filled once both exist. The names are spliced in without
// escaping and must not contain quotes or backslashes.
std::string SceneWith(const std::string& first, const std::string& second) {
  return R"({"objects": [
    {"id": 1, "name": ")" +
         first + R"(", "components": [{"type": "SceneManagerTest.Probe",
      "fields": {"Partner": {"ref": 2}}}]},
    {"id": 2, "name": ")" +
         second + R"(", "components": [{"type": "SceneManagerTest.Probe"}]}]})";
}

class SceneManagerTest : public ::testing::Test {
 protected:
  SceneManagerTest() {
    Probe::Journal().clear();
    // The position in this list is the build index, from Menu at 0 to Broken at 3. The last entry
    // is a number and not a path, and still takes index 4.
    content.Write("scenes/SceneList.json",
                  R"({"scenes": ["scenes/Menu.json", "scenes/Line1.json", "scenes/Extra.json",
                                 "scenes/Broken.json", 7]})");
    content.Write("scenes/Menu.json", SceneWith("Menu A", "Menu B"));
    content.Write("scenes/Line1.json", SceneWith("Line A", "Line B"));
    content.Write("scenes/Extra.json", SceneWith("Extra A", "Extra B"));
    content.Write("scenes/Broken.json", R"({"objects": [ {"id": 1,,])");
    t.world.GetService<AssetDatabase>().SetContentRoot(content.Root());
  }

  bool Exists(std::string_view name) const { return t.world.Find(name) != nullptr; }

  // Frames as the game runs them: the file is read by a worker in its own time, so a
  // frame that finds nothing new waits a little before the next.
  bool FramesUntil(const std::function<bool()>& condition, int maxFrames = 3000) {
    // The condition runs up to twice per frame and once more on return, so it must bear being
    // asked repeatedly. The frame limit makes a load that never finishes fail the test instead of
    // hanging it.
    for (int i = 0; i < maxFrames && !condition(); ++i) {
      t.Frame();
      if (!condition()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
  }

  TempContent content;
  testing_support::TestWorld t;
  SceneManager& scenes = t.world.GetService<SceneManager>();
};

TEST_F(SceneManagerTest, ReadsTheSceneListWithBuildIndices) {
  LogCapture capture;
  // The capture begins after the fixture has set the content root and still receives the bad
  // entry's error, so the list is reported on when first asked about.
  EXPECT_EQ(scenes.SceneCountInBuildSettings(), 5);
  EXPECT_EQ(scenes.ScenePathByBuildIndex(1), "scenes/Line1.json");
  // A scene is found by its short name or by its full path; an unknown one gives -1.
  EXPECT_EQ(scenes.BuildIndexOf("Line1"), 1);
  EXPECT_EQ(scenes.BuildIndexOf("scenes/Extra.json"), 2);
  EXPECT_EQ(scenes.BuildIndexOf("Nowhere"), -1);
  // A bad entry is reported and keeps its index, so the ones after it keep theirs.
  EXPECT_TRUE(LoggedError(
      capture, "scenes/SceneList.json: /scenes/4: expected a scene path, found an integer"));
  // The index is counted, but there is no path behind it to load.
  EXPECT_EQ(scenes.LoadScene(4), nullptr);
}

TEST_F(SceneManagerTest, SingleLoadReplacesScenesButKeepsDontDestroyOnLoadObjects) {
  GameObject* loose = t.Create("Loose");
  GameObject* keeper = t.Create("Keeper");
  keeper->AddComponent<Probe>();
  // Moves the object into a scene of its own, which single loads leave alone.
  t.world.DontDestroyOnLoad(*keeper);
  std::vector<std::pair<std::string, LoadSceneMode>> loaded;
  auto subscription = scenes.SceneLoaded().Subscribe(
      [&](Scene& scene, LoadSceneMode mode) { loaded.emplace_back(scene.GetName(), mode); });

  Scene* menu = scenes.LoadScene(0);
  ASSERT_TRUE(menu);
  EXPECT_EQ(&scenes.GetActiveScene(), menu);
  EXPECT_EQ(menu->GetBuildIndex(), 0);
  EXPECT_EQ(menu->GetPath(), "scenes/Menu.json");
  // The first load already clears away what was created in the world's starting scene.
  EXPECT_FALSE(Exists("Loose"));
  EXPECT_TRUE(Exists("Menu A"));
  (void)loose;

  // Drops the entries of Keeper and of the menu's waking, so the journal holds the next load
  // alone.
  Probe::Journal().clear();
  Scene* line = scenes.LoadScene("Line1");
  ASSERT_TRUE(line);
  EXPECT_EQ(&scenes.GetActiveScene(), line);
  // The scene that keeps Keeper does not count as loaded.
  EXPECT_EQ(scenes.GetLoadedScenes(), std::vector<Scene*>{line});
  EXPECT_FALSE(Exists("Menu A"));
  EXPECT_TRUE(Exists("Keeper"));
  EXPECT_EQ(keeper->GetScene(), &t.world.GetDontDestroyOnLoadScene());
  // The old scene is gone before the new one wakes.
  const std::vector<std::string> expected = {"OnDestroy Menu A", "OnDestroy Menu B",
                                             "Awake Line A",     "OnEnable Line A",
                                             "Awake Line B",     "OnEnable Line B"};
  // Each object is woken and enabled before the next one is woken. Keeper appears nowhere: it was
  // neither destroyed nor woken again.
  EXPECT_EQ(Probe::Journal(), expected);
  ASSERT_EQ(loaded.size(), 2u);
  EXPECT_EQ(loaded[1], std::make_pair(std::string("Line1"), LoadSceneMode::Single));
}

TEST_F(SceneManagerTest, SceneObjectsWakeOnlyOnceTheWholeSceneExists) {
  ASSERT_TRUE(scenes.LoadScene(1));
  auto* first = t.world.Find("Line A")->GetComponent<Probe>();
  ASSERT_TRUE(first);
  // Line A wakes first and already counts Line B.
  EXPECT_EQ(first->rootsAtAwake, 2u);
  EXPECT_TRUE(first->partnerAtAwake);
}

TEST_F(SceneManagerTest, AdditiveLoadsSitBesideTheActiveScene) {
  Scene* menu = scenes.LoadScene(0);
  Scene* extra = scenes.LoadScene(2, LoadSceneMode::Additive);
  ASSERT_TRUE(menu && extra);
  EXPECT_EQ(&scenes.GetActiveScene(), menu);
  EXPECT_TRUE(Exists("Menu A"));
  EXPECT_TRUE(Exists("Extra A"));
  EXPECT_EQ(t.world.Find("Extra A")->GetScene(), extra);

  EXPECT_TRUE(scenes.SetActiveScene(*extra));
  EXPECT_EQ(&scenes.GetActiveScene(), extra);
  LogCapture capture;
  // Neither activating nor unloading is allowed for this scene, and each refusal logs one message.
  EXPECT_FALSE(scenes.SetActiveScene(t.world.GetDontDestroyOnLoadScene()));
  EXPECT_FALSE(scenes.UnloadScene(t.world.GetDontDestroyOnLoadScene()));
  EXPECT_EQ(capture.Messages().size(), 2u);

  // Extra is the active scene at this point, and can be unloaded because the menu is still there.
  EXPECT_TRUE(scenes.UnloadScene("Extra"));
  EXPECT_FALSE(Exists("Extra A"));
  EXPECT_EQ(scenes.GetSceneByName("Extra"), nullptr);
  EXPECT_EQ(scenes.GetSceneByBuildIndex(0), menu);
}

TEST_F(SceneManagerTest, AsyncLoadProgressesOverFramesAndThenBuilds) {
  ASSERT_TRUE(scenes.LoadScene(0));
  std::shared_ptr<SceneLoadOperation> operation = scenes.LoadSceneAsync("Line1");
  EXPECT_FALSE(operation->IsDone());
  // The first sample is taken before any frame has run.
  std::vector<float> progress{operation->Progress()};
  const std::uint64_t start = t.world.GetTime().frameCount;
  FramesUntil([&] {
    // Until it is done, the old scene is all there is.
    if (!operation->IsDone()) {
      EXPECT_TRUE(Exists("Menu A"));
      EXPECT_FALSE(Exists("Line A"));
    }
    progress.push_back(operation->Progress());
    return operation->IsDone();
  });
  ASSERT_TRUE(operation->IsDone());
  EXPECT_FALSE(operation->Failed());
  EXPECT_GE(t.world.GetTime().frameCount - start, 2u);  // ready in one frame, built in a later one
  // The condition adds a sample each time it is asked, so equal neighbours are normal; only a step
  // back would fail.
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_LE(progress.front(), 0.9f);  // the file may be read before the first look; never built
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
  EXPECT_TRUE(Exists("Line A"));
  EXPECT_FALSE(Exists("Menu A"));
  EXPECT_EQ(scenes.GetActiveScene().GetName(), "Line1");
}

TEST_F(SceneManagerTest, HeldActivationStopsAtNinetyPercentAndHoldsLaterLoads) {
  ASSERT_TRUE(scenes.LoadScene(0));
  auto line = scenes.LoadSceneAsync(1);
  auto extra = scenes.LoadSceneAsync(2, LoadSceneMode::Additive);
  // Set before the first frame, so the scene cannot be built even if its file has been read by
  // then.
  line->SetAllowSceneActivation(false);
  ASSERT_TRUE(FramesUntil([&] { return line->Progress() >= 0.9f; }));
  // Extra frames, to show that the load really stands still and was not just caught on its way.
  t.Frames(5);
  EXPECT_FLOAT_EQ(line->Progress(), 0.9f);
  EXPECT_FALSE(line->IsDone());
  // Its own activation is allowed, but loads finish in the order they were asked for, so it waits
  // behind the held one.
  EXPECT_FALSE(extra->IsDone());
  EXPECT_FALSE(Exists("Line A"));

  line->SetAllowSceneActivation(true);
  // Waiting for the second load is enough, since it cannot finish before the first.
  ASSERT_TRUE(FramesUntil([&] { return extra->IsDone(); }));
  EXPECT_TRUE(line->IsDone());
  EXPECT_TRUE(Exists("Line A"));
  EXPECT_TRUE(Exists("Extra A"));
  EXPECT_FALSE(Exists("Menu A"));
  EXPECT_EQ(scenes.GetActiveScene().GetName(), "Line1");
}

TEST_F(SceneManagerTest, AFileThatCannotBeReadLeavesTheLoadedScenes) {
  Scene* menu = scenes.LoadScene(0);
  ASSERT_TRUE(menu);
  LogCapture capture;
  // Three ways to fail, by broken JSON, by an index past the list and by a path outside the
  // content folder. Each returns null and logs its own reason.
  EXPECT_EQ(scenes.LoadScene("Broken"), nullptr);
  EXPECT_TRUE(LoggedError(capture, "scenes/Broken.json: /: invalid JSON at line 1"));
  EXPECT_EQ(scenes.LoadScene(42), nullptr);
  EXPECT_TRUE(LoggedError(capture, "Scene with build index 42 is not in the scene list"));
  EXPECT_EQ(scenes.LoadScene("../outside.json"), nullptr);
  EXPECT_TRUE(LoggedError(capture, "leaves the content folder"));

  // Index 3 below is the broken scene again; without clearing, messages of the direct loads would
  // mix with those of the asynchronous ones.
  capture.Clear();
  auto broken = scenes.LoadSceneAsync(3);
  auto missing = scenes.LoadSceneAsync("scenes/Missing.json", LoadSceneMode::Additive);
  // A failed load also counts as done, otherwise waiting for it would never end.
  ASSERT_TRUE(FramesUntil([&] { return broken->IsDone() && missing->IsDone(); }));
  EXPECT_TRUE(broken->Failed());
  EXPECT_TRUE(missing->Failed());
  EXPECT_TRUE(LoggedError(capture, "scenes/Missing.json: /: file not found"));
  // The broken scene was a single load, which would have replaced the menu, so the old scenes may
  // go only once the new file has been read.
  EXPECT_EQ(&scenes.GetActiveScene(), menu);
  EXPECT_TRUE(Exists("Menu A"));
  EXPECT_EQ(scenes.GetLoadedScenes().size(), 1u);
}

}  // namespace
}  // namespace engine
