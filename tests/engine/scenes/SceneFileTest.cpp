/*
 * Builds scenes and prefabs from JSON text and checks the objects, references and error messages
 * that come out. Three small behaviours are registered so that the JSON can name them and fill
 * their fields. The fixture writes the text into a temporary content folder, reads it back as a
 * scene file and builds it into a world inside a construction bracket, so that Awake finds its
 * references in place. Whatever goes wrong is expected in the log, with the path of the file and
 * the place in it.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Prefab.h"
#include "engine/assets/SceneFile.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/assets/TempContent.h"

namespace scenefiletest {

class Door : public engine::Behaviour {
  KOVRAIL_TYPE(Door)
  std::string Label = "door";
};

class Wagon : public engine::Behaviour {
  KOVRAIL_TYPE(Wagon)
  int Number = 1;
  engine::Ref<Door> FrontDoor;
  engine::Ref<engine::GameObject> Line;
  // What Awake could see: the door's label, read through the reference.
  std::string doorAtAwake;
  // An empty reference gives "none", which separates a reference filled too late from a door with
  // the wrong label.
  void Awake() override { doorAtAwake = FrontDoor ? FrontDoor->Label : "none"; }
};

// Holds the three kinds of link a field can have here: to a component, to an object and to an
// asset. The first two are written as ids, the last as a content path.
class Driver : public engine::Behaviour {
  KOVRAIL_TYPE(Driver)
  engine::Ref<Wagon> Drives;
  engine::Ref<engine::GameObject> WagonObject;
  engine::AssetRef<engine::Prefab> Template;
};

}  // namespace scenefiletest

using scenefiletest::Door;
using scenefiletest::Driver;
using scenefiletest::Wagon;
// The string is the name that "type" and "component" use in the JSON. Changing it here means
// changing it in every scene and prefab text below.
KOVRAIL_REGISTER_TYPE(Door, "SceneFileTest.Door", void)
KOVRAIL_REGISTER_TYPE(Wagon, "SceneFileTest.Wagon", void)
KOVRAIL_REGISTER_TYPE(Driver, "SceneFileTest.Driver", void)

void Door::Reflect(engine::TypeBuilder<Door>& type) { type.Field("Label", &Door::Label); }
// Only the fields listed here can be set from a file. doorAtAwake is not among them, so its value
// can come from Awake alone.
void Wagon::Reflect(engine::TypeBuilder<Wagon>& type) {
  type.Field("Number", &Wagon::Number)
      .Field("FrontDoor", &Wagon::FrontDoor)
      .Field("Line", &Wagon::Line);
}
void Driver::Reflect(engine::TypeBuilder<Driver>& type) {
  type.Field("Drives", &Driver::Drives)
      .Field("WagonObject", &Driver::WagonObject)
      .Field("Template", &Driver::Template);
}

namespace engine {
namespace {

using testing_support::LoggedError;
using testing_support::TempContent;

// A wagon with a door child; the wagon refers to its own door.
const char* kWagonPrefab = R"({"objects": [
  {"id": 1, "name": "Wagon", "tag": "Train",
   "components": [{"id": 2, "type": "SceneFileTest.Wagon", "fields": {"FrontDoor": {"ref": 4}}}]},
  {"id": 3, "name": "Door", "parent": 1, "position": [0, 0, 9],
   "components": [{"id": 4, "type": "SceneFileTest.Door"}]}
]})";

class SceneFileTest : public ::testing::Test {
 protected:
  SceneFileTest() {
    assets.SetContentRoot(content.Root());
    content.Write("prefabs/Wagon.json", kWagonPrefab);
  }

  std::vector<GameObject*> Build(const std::string& text) {
    // Each call overwrites the same scene file, so a test can build several scenes in turn and the
    // messages always name scenes/Test.json.
    content.Write("scenes/Test.json", text);
    auto file = SceneFile::Read(*assets.Source(), "scenes/Test.json");
    file->ReportProblems();
    // Objects made between these two calls are woken at the end, from the roots handed over.
    // Waking them during the build would let Awake see empty references and fields that overrides
    // have yet to change.
    world.BeginConstruction();
    std::vector<GameObject*> roots = file->Build(world, world.GetActiveScene(), &assets);
    world.EndConstruction(roots);
    return roots;
  }

  // Gives null when no child has the name, so callers assert on the result before they use it.
  static GameObject* Child(GameObject* parent, std::string_view name) {
    Transform* found = parent->GetTransform().Find(name);
    return found ? &found->GetGameObject() : nullptr;
  }

  // The order of these members matters: assets is taken from world and so must follow it, and
  // content, declared first, is destroyed last, after the world that reads from it.
  TempContent content;
  World world;
  AssetDatabase& assets = world.GetService<AssetDatabase>();
};

TEST_F(SceneFileTest, PrefabInstancesBuildTheirTreeAtTheirPlace) {
  LogCapture capture;
  // Ids belong to the file they are written in. In the overrides, "object": 3 is the door inside
  // the prefab, whereas {"ref": 1} is the scene's Line and not the prefab's object 1. The
  // override's own "id": 12 gives the wagon component a name in the scene, which the Driver then
  // uses.
  std::vector<GameObject*> roots = Build(R"({"objects": [
    {"id": 1, "name": "Line"},
    {"id": 5, "prefab": "prefabs/Wagon.json", "parent": 1, "name": "Wagon 1",
     "position": [0, 0, -19], "rotation": [0, 180, 0], "active": true,
     "overrides": [{"component": "SceneFileTest.Wagon", "id": 12,
                    "fields": {"Number": 2, "Line": {"ref": 1}}},
                   {"component": "SceneFileTest.Door", "object": 3, "fields": {"Label": "left"}}]},
    {"id": 6, "prefab": "prefabs/Wagon.json", "parent": 1, "name": "Wagon 2", "active": false},
    {"id": 7, "name": "Cab", "components": [{"type": "SceneFileTest.Driver",
       "fields": {"Drives": {"ref": 12}, "WagonObject": {"ref": 6}}}]}
  ]})");
  // The text after << is evaluated only when the check fails, so the first message is never asked
  // of an empty list.
  EXPECT_EQ(capture.Messages().size(), 0u) << capture.Messages()[0].text;
  // Line and Cab; both wagons have a parent and are no roots.
  ASSERT_EQ(roots.size(), 2u);
  GameObject* line = roots[0];
  GameObject* first = Child(line, "Wagon 1");
  GameObject* second = Child(line, "Wagon 2");
  ASSERT_TRUE(first && second);

  // The instance's own settings on the root, the prefab's everywhere else.
  EXPECT_FLOAT_EQ(first->GetTransform().GetLocalPosition().z, -19.0f);
  // An unturned object faces +Z, so half a turn about Y gives -1, up to rounding.
  EXPECT_NEAR(first->GetTransform().Forward().z, -1.0f, 1e-5f);
  EXPECT_EQ(first->GetTag(), "Train");
  EXPECT_FALSE(second->IsActiveSelf());
  auto* wagon1 = first->GetComponent<Wagon>();
  auto* wagon2 = second->GetComponent<Wagon>();
  ASSERT_TRUE(wagon1 && wagon2);
  EXPECT_EQ(wagon1->Number, 2);
  // No override here, so the behaviour's default stays: what is changed on one instance does not
  // leak into the other.
  EXPECT_EQ(wagon2->Number, 1);
  EXPECT_EQ(wagon1->Line.Get(), line);

  // References inside the prefab point into the same copy.
  GameObject* door1 = Child(first, "Door");
  GameObject* door2 = Child(second, "Door");
  ASSERT_TRUE(door1 && door2);
  EXPECT_EQ(wagon1->FrontDoor.Get(), door1->GetComponent<Door>());
  EXPECT_EQ(wagon2->FrontDoor.Get(), door2->GetComponent<Door>());
  EXPECT_EQ(door1->GetComponent<Door>()->Label, "left");
  EXPECT_EQ(door2->GetComponent<Door>()->Label, "door");
  // Relative to its own wagon, so the instance's position of -19 does not show.
  EXPECT_FLOAT_EQ(door1->GetTransform().GetLocalPosition().z, 9.0f);
  // The override had already been applied when Awake read the label.
  EXPECT_EQ(wagon1->doorAtAwake, "left");

  // The scene reaches an instance through its id and through an override's id.
  auto* driver = roots[1]->GetComponent<Driver>();
  ASSERT_TRUE(driver);
  EXPECT_EQ(driver->Drives.Get(), wagon1);
  EXPECT_EQ(driver->WagonObject.Get(), second);
}

TEST_F(SceneFileTest, PrefabsNestAndCyclesAreReported) {
  content.Write("prefabs/Train.json", R"({"objects": [
    {"id": 1, "name": "Train"},
    {"id": 2, "prefab": "prefabs/Wagon.json", "parent": 1, "name": "Head",
     "overrides": [{"component": "SceneFileTest.Wagon", "fields": {"Number": 1}}]},
    {"id": 3, "prefab": "prefabs/Wagon.json", "parent": 1, "name": "Tail", "position": [0, 0, -20],
     "overrides": [{"component": "SceneFileTest.Wagon", "fields": {"Number": 2}}]}]})");
  // Loop contains Knot and Knot contains Loop, so following them without a check would never end.
  content.Write("prefabs/Loop.json", R"({"objects": [
    {"id": 1, "name": "Loop"},
    {"id": 2, "prefab": "prefabs/Knot.json", "parent": 1}]})");
  content.Write("prefabs/Knot.json", R"({"objects": [
    {"id": 1, "name": "Knot"},
    {"id": 2, "prefab": "prefabs/Loop.json", "parent": 1}]})");
  LogCapture capture;
  std::vector<GameObject*> roots = Build(R"({"objects": [
    {"id": 1, "prefab": "prefabs/Train.json", "name": "Train 7"},
    {"id": 2, "prefab": "prefabs/Loop.json"}]})");
  ASSERT_EQ(roots.size(), 2u);
  GameObject* train = roots[0];
  EXPECT_EQ(train->GetName(), "Train 7");
  GameObject* head = Child(train, "Head");
  GameObject* tail = Child(train, "Tail");
  ASSERT_TRUE(head && tail);
  EXPECT_EQ(head->GetComponent<Wagon>()->Number, 1);
  EXPECT_EQ(tail->GetComponent<Wagon>()->Number, 2);
  // Even two prefabs deep, the reference to id 4 leads to the door of the same copy and not to the
  // Head's.
  EXPECT_EQ(tail->GetComponent<Wagon>()->FrontDoor.Get(),
            Child(tail, "Door")->GetComponent<Door>());

  // The cycle is cut where it closes; everything before it is built.
  EXPECT_TRUE(LoggedError(capture,
                          "prefabs/Knot.json: /objects/1/prefab: prefab cycle: "
                          "scenes/Test.json -> prefabs/Loop.json -> prefabs/Knot.json -> "
                          "prefabs/Loop.json"));
  // One message for the whole cycle, and none from the healthy train beside it.
  EXPECT_EQ(capture.Messages().size(), 1u);
  ASSERT_TRUE(Child(roots[1], "Knot"));
  // Knot itself is built, but the second Loop inside it is left out, so it has no children.
  EXPECT_EQ(Child(roots[1], "Knot")->GetTransform().GetChildCount(), 0u);
}

TEST_F(SceneFileTest, ProblemsAreReportedWhereTheyWereWritten) {
  // Two mistakes in one component, each expected by a case of its own below: the first must not
  // hide the second.
  content.Write("prefabs/Bad.json", R"({"objects": [
    {"id": 1, "name": "Bad", "components": [
      {"type": "SceneFileTest.Wagon", "fields": {"Number": "two", "FrontDoor": {"ref": 99}}}]}]})");
  struct Case {
    const char* instance;
    const char* error;
  };
  // The index in /objects/1 comes from the scene put together below, where "First" is object 0. A
  // mistake inside a prefab is reported at its place in the prefab's file, and the wrong type also
  // names the instance that brought it in.
  const Case cases[] = {
      {R"({"id": 3, "prefab": "prefabs/Nope.json"})",
       "scenes/Test.json: /objects/1/prefab: cannot read prefab prefabs/Nope.json: file not found"},
      {R"({"id": 3, "prefab": "../Wagon.json"})",
       "scenes/Test.json: /objects/1/prefab: asset path ../Wagon.json leaves the content folder"},
      {R"({"id": 3, "prefab": "prefabs/Wagon.json",
           "overrides": [{"component": "SceneFileTest.Wagon", "fields": {"Number": [2]}}]})",
       "scenes/Test.json: /objects/1/overrides/0/fields/Number: expected an integer, found an "
       "array"},
      {R"({"id": 3, "prefab": "prefabs/Wagon.json",
           "overrides": [{"component": "SceneFileTest.Driver", "fields": {}}]})",
       "scenes/Test.json: /objects/1/overrides/0/component: the prefab object 'Wagon' has no "
       "component SceneFileTest.Driver"},
      {R"({"id": 3, "prefab": "prefabs/Wagon.json", "position": "here"})",
       "scenes/Test.json: /objects/1/position: expected an array of 3 numbers, found a string"},
      {R"({"id": 3, "prefab": "prefabs/Bad.json"})",
       "prefabs/Bad.json: /objects/0/components/0/fields/Number: expected an integer, found a "
       "string (in the prefab instance at scenes/Test.json: /objects/1)"},
      {R"({"id": 3, "prefab": "prefabs/Bad.json"})",
       "prefabs/Bad.json: /objects/0/components/0/fields/FrontDoor: no object with id 99 in this "
       "file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.instance);
    // A new capture per case, so an error logged by an earlier one cannot satisfy this check.
    LogCapture capture;
    std::vector<GameObject*> roots =
        Build(std::string(R"({"objects": [{"id": 1, "name": "First"}, )") + c.instance + "]}");
    EXPECT_TRUE(LoggedError(capture, c.error))
        << (capture.Messages().empty() ? "nothing logged" : capture.Messages()[0].text);
    EXPECT_EQ(roots.front()->GetName(), "First");  // the rest of the scene is still built
  }
}

TEST_F(SceneFileTest, PrefabAssetsAreTemplatesToCopy) {
  LogCapture capture;
  // The field holds just a path; loading the scene turns it into a prefab that can be copied,
  // without placing a wagon in the scene.
  std::vector<GameObject*> roots = Build(R"({"objects": [{"id": 1, "name": "Depot",
    "components": [{"type": "SceneFileTest.Driver", "fields": {"Template": "prefabs/Wagon.json"}}]}]})");
  auto* driver = roots[0]->GetComponent<Driver>();
  ASSERT_TRUE(driver && driver->Template);
  EXPECT_EQ(driver->Template.Path(), "prefabs/Wagon.json");

  // glm takes w first, so this quaternion is no rotation. The last argument becomes the parent.
  GameObject* copy =
      driver->Template->Instantiate(world, glm::vec3(5, 0, 0), glm::quat(1, 0, 0, 0), roots[0]);
  ASSERT_TRUE(copy);
  // No instance entry renames this copy, so it carries the name of the prefab's root.
  EXPECT_EQ(copy->GetName(), "Wagon");
  EXPECT_EQ(copy->GetTransform().GetParent(), &roots[0]->GetTransform());
  EXPECT_FLOAT_EQ(copy->GetTransform().GetPosition().x, 5.0f);
  EXPECT_EQ(copy->GetComponent<Wagon>()->doorAtAwake, "door");  // awake before returning
  EXPECT_EQ(capture.Messages().size(), 0u);
}

}  // namespace
}  // namespace engine
