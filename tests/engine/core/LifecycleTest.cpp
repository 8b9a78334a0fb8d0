/*
 * Checks when behaviours get their callbacks and how objects, handles and scenes behave as things
 * are activated, destroyed or unloaded. Recorder appends a "tag.Callback" entry to a journal owned
 * by the test, and the tests step a TestWorld frame by frame and compare the journal with the
 * expected order. Some effects come at once, inside the call that causes them, such as Awake on
 * adding a component to an active object; others, such as destruction, wait for the end of a
 * frame. Where a test checks before and after Frame(), it tells these two apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

using LifecycleJournal = std::vector<std::string>;

// Writes every callback it receives into a shared journal.
class Recorder : public Behaviour {
 public:
  Recorder(LifecycleJournal* journal, std::string tag)
      : m_journal(journal), m_tag(std::move(tag)) {}
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void Update() override {
    Note("Update");
    if (onUpdate) onUpdate();
  }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

  // Empty unless a test sets it. It runs after the Update entry is written, so whatever it causes
  // appears later in the journal.
  std::function<void()> onUpdate;

 private:
  void Note(const char* what) { m_journal->push_back(m_tag + "." + what); }
  LifecycleJournal* m_journal;
  std::string m_tag;
};

// Keeps the entries that start with the prefix, in their order: rfind with position 0 can match at
// the very start and nowhere else. "child" therefore selects a whole behaviour, "r.Update" a
// single callback.
LifecycleJournal Only(const LifecycleJournal& journal, const std::string& prefix) {
  LifecycleJournal out;
  for (const auto& entry : journal)
    if (entry.rfind(prefix, 0) == 0) out.push_back(entry);
  return out;
}

TEST(Lifecycle, CallbacksRunInTheDocumentedOrder) {
  // 50 ms frames with 20 ms steps: two physics steps in the first frame.
  LifecycleJournal journal;
  testing_support::TestWorld t(0.05f);
  auto* object = t.Create();
  object->AddComponent<Recorder>(&journal, "a");
  // Both entries are there before any frame has run, so AddComponent itself makes these calls on
  // an active object.
  EXPECT_EQ(journal, (LifecycleJournal{"a.Awake", "a.OnEnable"}));

  t.Frame();
  EXPECT_EQ(journal, (LifecycleJournal{"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate",
                                       "a.FixedUpdate", "a.Update", "a.LateUpdate"}));
  journal.clear();
  t.world.Destroy(object);
  EXPECT_TRUE(journal.empty()) << "destruction waits for the end of the frame";
  t.Frame();
  // Looks at the last two entries alone, so callbacks that the object may still get earlier in its
  // final frame do not matter.
  EXPECT_EQ(journal.back(), "a.OnDestroy");
  EXPECT_EQ(journal[journal.size() - 2], "a.OnDisable");
}

TEST(Lifecycle, ObjectInstantiatedDuringUpdateStartsBeforeItsFirstUpdateNextFrame) {
  LifecycleJournal journal;
  testing_support::TestWorld t;
  auto* spawner = t.Create()->AddComponent<Recorder>(&journal, "spawner");
  bool spawned = false;
  spawner->onUpdate = [&] {
    // The spawner updates in the second frame too. Without this guard another child with the same
    // tag would mix its entries into those being checked.
    if (spawned) return;
    spawned = true;
    t.Create("child")->AddComponent<Recorder>(&journal, "child");
  };
  t.Frame();
  // The child is awake and enabled at once, but gets neither Start, Update nor LateUpdate in the
  // frame that made it.
  EXPECT_EQ(Only(journal, "child"), (LifecycleJournal{"child.Awake", "child.OnEnable"}));
  journal.clear();
  t.Frame();
  LifecycleJournal child = Only(journal, "child");
  ASSERT_FALSE(child.empty());
  EXPECT_EQ(child.front(), "child.Start");
  EXPECT_EQ(child.back(), "child.LateUpdate");
}

TEST(Lifecycle, InactiveObjectWakesWhenFirstActivatedAndDisablesWhenDeactivated) {
  LifecycleJournal journal;
  testing_support::TestWorld t;
  auto* parent = t.Create("parent");
  auto* child = t.Create("child");
  child->GetTransform().SetParent(&parent->GetTransform());
  parent->SetActive(false);
  // The parent is already inactive, so the new component is not woken even though the child's own
  // active flag is still true. Awake waits for the first activation and, as the last check shows,
  // is not repeated on later ones.
  child->AddComponent<Recorder>(&journal, "c");
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(child->IsActiveInHierarchy());
  EXPECT_TRUE(child->IsActiveSelf());

  parent->SetActive(true);
  EXPECT_EQ(journal, (LifecycleJournal{"c.Awake", "c.OnEnable"}));
  parent->SetActive(false);
  parent->SetActive(true);
  EXPECT_EQ(journal, (LifecycleJournal{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable"}));
}

TEST(Lifecycle, DisabledBehaviourGetsNoStartOrUpdateUntilEnabled) {
  LifecycleJournal journal;
  testing_support::TestWorld t;
  auto* recorder = t.Create()->AddComponent<Recorder>(&journal, "r");
  recorder->SetEnabled(false);
  t.Frames(2);
  // OnEnable comes from AddComponent and OnDisable from SetEnabled(false), both before the first
  // frame; the two frames add nothing.
  EXPECT_EQ(journal, (LifecycleJournal{"r.Awake", "r.OnEnable", "r.OnDisable"}));
  journal.clear();
  recorder->SetEnabled(true);
  t.Frame();
  EXPECT_EQ(Only(journal, "r").front(), "r.OnEnable");
  EXPECT_EQ(journal[1], "r.Start");
}

TEST(Lifecycle, TimeScaleZeroRunsNoPhysicsStep) {
  LifecycleJournal journal;
  testing_support::TestWorld t;
  t.Create()->AddComponent<Recorder>(&journal, "r");
  Time::SetTimeScale(0.0f);
  // At the default 1/60 s per frame, Update still runs ten times and unscaled time reaches 10/60
  // s, while scaled time stays at 0 and no physics step comes due.
  t.Frames(10);
  EXPECT_TRUE(Only(journal, "r.FixedUpdate").empty());
  EXPECT_EQ(Only(journal, "r.Update").size(), 10u);
  EXPECT_DOUBLE_EQ(Time::Elapsed(), 0.0);
  EXPECT_NEAR(Time::UnscaledElapsed(), 10.0 / 60.0, 1e-6);
  Time::SetTimeScale(1.0f);
  t.Frames(60);
  // One second of scaled time is 50 steps of 20 ms.
  EXPECT_EQ(Only(journal, "r.FixedUpdate").size(), 50u);
}

TEST(Lifecycle, DeltaTimeInsideFixedUpdateIsTheStepLength) {
  testing_support::TestWorld t(0.1f);
  struct Probe : Behaviour {
    float fixedDelta = 0, frameDelta = 0;
    // The same call gives the 0.02 s step here and the 0.1 s frame in Update. Further steps in the
    // frame overwrite the value with their own.
    void FixedUpdate() override { fixedDelta = Time::DeltaTime(); }
    void Update() override { frameDelta = Time::DeltaTime(); }
  };
  auto* probe = t.Create()->AddComponent<Probe>();
  t.Frame();
  EXPECT_FLOAT_EQ(probe->fixedDelta, 0.02f);
  EXPECT_FLOAT_EQ(probe->frameDelta, 0.1f);
}

TEST(Objects, HandlesReadNullOnceTheTargetIsDestroyed) {
  LifecycleJournal journal;
  testing_support::TestWorld t;
  auto* parent = t.Create("parent");
  auto* child = t.Create("child");
  child->GetTransform().SetParent(&parent->GetTransform());
  Ref<Recorder> component = child->AddComponent<Recorder>(&journal, "c");
  Ref<GameObject> childRef = child;

  t.world.Destroy(parent);
  EXPECT_TRUE(component) << "still alive until the end of the frame";
  // Destroying the parent marks its child at once, although both live on until the frame ends.
  EXPECT_TRUE(child->IsDestroyPending());
  t.Frame();
  EXPECT_FALSE(component);
  EXPECT_FALSE(childRef);
  EXPECT_EQ(journal.back(), "c.OnDestroy");
  EXPECT_EQ(t.world.GetGameObjects().size(), 0u);
}

TEST(Objects, DestroyingAComponentKeepsItsObject) {
  LifecycleJournal journal;
  testing_support::TestWorld t;
  auto* object = t.Create();
  auto* recorder = object->AddComponent<Recorder>(&journal, "r");
  t.world.Destroy(recorder);
  t.Frame();
  // The recorder pointer is not used from here on, because its target is gone; the object, the
  // journal and the world are asked instead.
  EXPECT_EQ(object->GetComponent<Recorder>(), nullptr);
  EXPECT_EQ(journal.back(), "r.OnDestroy");
  EXPECT_EQ(t.world.BehaviourCount(), 0u);
}

// Not derived from Behaviour, so finding it among components means crossing from one base of
// Greeter to another.
struct IGreeter {
  virtual ~IGreeter() = default;
  virtual int Greet() const = 0;
};
struct Greeter : Behaviour, IGreeter {
  int Greet() const override { return 7; }
};

TEST(Objects, LookupsFindComponentsInChildrenParentsAndByInterface) {
  testing_support::TestWorld t;
  auto* root = t.Create("root");
  auto* middle = t.Create("middle");
  auto* leaf = t.Create("leaf");
  middle->GetTransform().SetParent(&root->GetTransform());
  leaf->GetTransform().SetParent(&middle->GetTransform());
  auto* greeter = leaf->AddComponent<Greeter>();

  EXPECT_EQ(root->GetComponentInChildren<IGreeter>(), greeter);
  EXPECT_EQ(leaf->GetComponentInParent<IGreeter>(), greeter);
  // The path starts below the object searched from, so root itself is not named in it.
  EXPECT_EQ(root->GetTransform().Find("middle/leaf"), &leaf->GetTransform());
  Ref<IGreeter> byInterface = leaf->GetComponent<IGreeter>();
  EXPECT_EQ(byInterface->Greet(), 7);

  // Deactivating middle makes leaf inactive in the hierarchy as well. Lookups then pass over its
  // component unless their argument true asks for inactive ones too.
  middle->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<Greeter>(), nullptr);
  EXPECT_EQ(root->GetComponentInChildren<Greeter>(true), greeter);
  EXPECT_TRUE(t.world.FindObjectsOfType<Greeter>().empty());
  EXPECT_EQ(t.world.FindObjectsOfType<Greeter>(true).size(), 1u);
}

TEST(Objects, SetParentKeepsWorldPositionUnlessAskedNotTo) {
  testing_support::TestWorld t;
  auto* parent = t.Create("parent");
  parent->GetTransform().SetPosition({10, 0, 0});
  parent->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  auto* a = t.Create("a");
  a->GetTransform().SetPosition({10, 0, 5});
  // The world position stays (10, 0, 5) despite the parent's offset and turn, so the local
  // position has to be worked out anew.
  a->GetTransform().SetParent(&parent->GetTransform());
  glm::vec3 kept = a->GetTransform().GetPosition();
  EXPECT_NEAR(kept.x, 10, 1e-4);
  EXPECT_NEAR(kept.z, 5, 1e-4);

  auto* b = t.Create("b");
  b->GetTransform().SetLocalPosition({0, 0, 1});
  // With false the local position (0, 0, 1) is kept instead. The parent's turn makes it (1, 0, 0),
  // and its position (10, 0, 0) brings the result to (11, 0, 0).
  b->GetTransform().SetParent(&parent->GetTransform(), false);
  // A quarter turn about +Y turns the parent's +Z toward +X.
  glm::vec3 moved = b->GetTransform().GetPosition();
  EXPECT_NEAR(moved.x, 11, 1e-4);
  EXPECT_NEAR(moved.z, 0, 1e-4);
  EXPECT_NEAR(parent->GetTransform().Forward().x, 1, 1e-5);
}

TEST(Objects, DontDestroyOnLoadSurvivesSceneUnload) {
  testing_support::TestWorld t;
  engine::Scene& line = t.world.CreateScene("line", 1);
  // Objects created from here on belong to this scene, so unloading it takes temporary along.
  t.world.SetActiveScene(line);
  auto* keeper = t.Create("keeper");
  auto* temporary = t.Create("temporary");
  Ref<GameObject> temporaryRef = temporary;
  // Has to come before UnloadScene, which would otherwise destroy keeper with the scene.
  t.world.DontDestroyOnLoad(*keeper);
  t.world.UnloadScene(line);
  // No frame is run in between: unloading clears the handle at once, unlike Destroy.
  EXPECT_FALSE(temporaryRef);
  EXPECT_EQ(t.world.Find("keeper"), keeper);
}

// Work for the picture only: while nothing draws the world its frame callbacks rest, and
// everything else (enabling, routines) goes on; drawn again, it runs from the next frame.
class PictureRecorder : public Recorder {
 public:
  using Recorder::Recorder;
  void Awake() override {
    RestWhileUnwatched();
    // The override hides the recording version, so it is called here to keep the Awake entry in
    // the journal.
    Recorder::Awake();
  }
};

TEST(Lifecycle, PictureOnlyBehavioursRestWhileTheWorldIsUnwatched) {
  LifecycleJournal journal;
  testing_support::TestWorld t(0.02f);
  t.world.SetWatched(false);
  engine::GameObject* object = t.Create();
  auto* picture = object->AddComponent<PictureRecorder>(&journal, "p");
  int resumed = 0;
  // The counter is passed as a parameter and not captured: the lambda is a temporary that is gone
  // after this statement, while the coroutine goes on and may use just what its own frame holds.
  picture->StartRoutine([](int& count) -> Routine {
    for (;;) {
      co_await WaitForNextFrame{};
      ++count;
    }
  }(resumed));
  t.Frames(3);
  // Start still comes. Frames here are as long as a 20 ms physics step, so the absence of
  // FixedUpdate entries shows that fixed steps rest along with Update and LateUpdate.
  EXPECT_EQ(journal, (LifecycleJournal{"p.Awake", "p.OnEnable", "p.Start"}));
  EXPECT_EQ(resumed, 3);
  journal.clear();
  picture->SetEnabled(false);
  picture->SetEnabled(true);
  EXPECT_EQ(journal, (LifecycleJournal{"p.OnDisable", "p.OnEnable"}));

  journal.clear();
  t.world.SetWatched(true);
  t.Frame();
  // One entry, not four: the updates missed while unwatched are not made up for.
  EXPECT_EQ(Only(journal, "p.Update"), (LifecycleJournal{"p.Update"}));
  EXPECT_EQ(Only(journal, "p.LateUpdate"), (LifecycleJournal{"p.LateUpdate"}));
}

}  // namespace
}  // namespace engine
