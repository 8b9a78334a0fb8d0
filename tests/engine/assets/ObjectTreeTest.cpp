/*
 * Builds object trees from JSON text and copies live ones, then checks the fields, references,
 * positions and Awake calls of what comes out. The small reflected types below are registered
 * under "Test." names, and those names are what the JSON entries use to pick a component type.
 * Trees read from JSON are made between BeginConstruction and EndConstruction, while the copying
 * tests fill in live components directly and clone them. The last test asks the type registry
 * about the same types.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/assets/InstanceCopier.h"
#include "engine/assets/ObjectTreeReader.h"
#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "tests/support/TestWorld.h"

namespace treetest {

// The scene text gives the mode as a number, so its 1 has to arrive as On.
enum class Mode { Off = 0, On = 1 };

struct TreeSpan : engine::Reflected {
  KOVRAIL_TYPE(TreeSpan)
  virtual ~TreeSpan() = default;
  float from = 0;
  // The default differs from the 4 in the scene text, so a span whose "to" was not read would
  // show.
  float to = 1;
};

struct Palette : engine::Asset {
  KOVRAIL_TYPE(Palette)
  int colours = 0;
};

class Part : public engine::Behaviour {
  KOVRAIL_TYPE(Part)
  int count = 3;
  // Missing from the scene text on purpose of the default check: the reading test expects 0.5 to
  // survive.
  float weight = 0.5f;
  std::string label = "default";
  Mode mode = Mode::Off;
  glm::vec3 offset{0.0f};
  std::vector<TreeSpan> spans;
  engine::Ref<Part> partner;
  engine::Ref<engine::GameObject> target;
  engine::AssetRef<Palette> palette;
  // Not listed in Part::Reflect, so it is no reflected field. The tests use it to count the Awake
  // calls of one instance.
  int awakeCount = 0;
  void Awake() override { ++awakeCount; }
};

struct Heavy : Part {
  KOVRAIL_TYPE(Heavy)
  double mass = 10;
};

}  // namespace treetest

// Registration lives in the global scope, as in a component's source file.
using treetest::Heavy;
using treetest::Palette;
using treetest::Part;
using treetest::TreeSpan;
// The last argument names the registered base, or void for none. Heavy names Part, and the
// registry test relies on that for IsA.
KOVRAIL_REGISTER_TYPE(TreeSpan, "Test.Span", void)
KOVRAIL_REGISTER_TYPE(Palette, "Test.Palette", engine::Asset)

void Palette::Reflect(engine::TypeBuilder<Palette>& type) {
  type.Field("colours", &Palette::colours);
}
KOVRAIL_REGISTER_TYPE(Part, "Test.Part", void)
KOVRAIL_REGISTER_TYPE(Heavy, "Test.Heavy", Part)

void TreeSpan::Reflect(engine::TypeBuilder<TreeSpan>& type) {
  type.Field("from", &TreeSpan::from).Field("to", &TreeSpan::to);
}
// The strings are the keys under "fields" in the JSON and also end up in error paths, such as
// /fields/count, so renaming one means changing the test texts too.
void Part::Reflect(engine::TypeBuilder<Part>& type) {
  type.Field("count", &Part::count)
      .Field("weight", &Part::weight)
      .Field("label", &Part::label)
      .Field("mode", &Part::mode)
      .Field("offset", &Part::offset)
      .Field("spans", &Part::spans)
      .Field("partner", &Part::partner)
      .Field("target", &Part::target)
      .Field("palette", &Part::palette);
}
// Only the field Heavy adds is listed. The scene still sets count, label and the rest on a
// Test.Heavy, so those must be found through its base Part.
void Heavy::Reflect(engine::TypeBuilder<Heavy>& type) { type.Field("mass", &Heavy::mass); }

namespace engine {
namespace {

// Object 1 refers to component 4 and object 3, which both come later in the text, so the reader
// has to cope with forward references. Objects and components draw their ids from one series here.
// The key "unknownField" matches no field and must not count as an error.
const char* kScene = R"({
  "objects": [
    {"id": 1, "name": "Train", "position": [1, 2, 3],
     "components": [{"id": 2, "type": "Test.Heavy", "fields": {
        "count": 7, "mass": 42.5, "label": "head", "mode": 1, "spans": [{"from": 2, "to": 4}],
        "partner": {"ref": 4}, "target": {"ref": 3}, "unknownField": true}}]},
    {"id": 3, "name": "Wagon", "parent": 1, "active": false, "position": [0, 0, -19],
     "components": [{"id": 4, "type": "Test.Part", "enabled": false}]}
  ]})";

TEST(ObjectTree, ReadsObjectsComponentsFieldsAndReferences) {
  testing_support::TestWorld t;
  ReadContext context("scene.json");
  t.world.BeginConstruction();
  auto roots = ObjectTreeReader::Read(t.world, t.world.GetActiveScene(),
                                      nlohmann::json::parse(kScene), context);
  t.world.EndConstruction(roots);
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  EXPECT_FALSE(context.HasErrors()) << context.Errors().front();
  // Wagon names object 1 as its parent, so Train alone is a root.
  ASSERT_EQ(roots.size(), 1u);

  auto* head = roots[0]->GetComponent<treetest::Heavy>();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->count, 7);
  EXPECT_DOUBLE_EQ(head->mass, 42.5);
  EXPECT_EQ(head->label, "head");
  EXPECT_EQ(head->mode, treetest::Mode::On);
  EXPECT_FLOAT_EQ(head->weight, 0.5f) << "missing fields keep their defaults";
  ASSERT_EQ(head->spans.size(), 1u);
  EXPECT_FLOAT_EQ(head->spans[0].to, 4.0f);
  EXPECT_EQ(head->awakeCount, 1);

  GameObject* wagon = head->target.Get();
  ASSERT_NE(wagon, nullptr);
  EXPECT_EQ(wagon->GetName(), "Wagon");
  EXPECT_FALSE(wagon->IsActiveSelf());
  // The reference by component id 4 and the lookup through object 3 must lead to the same
  // instance.
  EXPECT_EQ(head->partner.Get(), wagon->GetComponent<treetest::Part>());
  EXPECT_FALSE(head->partner->IsEnabled());
  EXPECT_EQ(head->partner->awakeCount, 0) << "inactive objects are not woken";
  // Train stands at z 3 and Wagon's own position is z -19, which gives -16 in the world.
  EXPECT_FLOAT_EQ(wagon->GetTransform().GetPosition().z, 3.0f - 19.0f) << "local to the parent";
}

// Mixes an unregistered type, a wrongly typed field, a dangling reference and an entry that is no
// object, so that each kind of error is met in one read.
TEST(ObjectTree, BadEntriesAreReportedWithTheirPlaceAndTheRestIsBuilt) {
  testing_support::TestWorld t;
  LogCapture capture;
  ReadContext context("broken.json");
  auto document = nlohmann::json::parse(R"({"objects": [
    {"id": 1, "components": [{"type": "Test.Missing"},
                             {"type": "Test.Part", "fields": {"count": "many", "partner": {"ref": 99}}}]},
    42
  ]})");
  t.world.BeginConstruction();
  auto roots = ObjectTreeReader::Read(t.world, t.world.GetActiveScene(), document, context);
  t.world.EndConstruction(roots);

  // The bare 42 yields no object, while the first entry is kept although both of its components
  // have errors.
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_NE(roots[0]->GetComponent<treetest::Part>(), nullptr);
  // The order matters, as whole vectors are compared. The dangling partner comes last, after the
  // error for /objects/1, because references are resolved once the entries have been read.
  std::vector<std::string> expected = {
      "broken.json: /objects/0/components/0: unknown component type Test.Missing",
      "broken.json: /objects/0/components/1/fields/count: expected an integer, found a string",
      "broken.json: /objects/1: expected an object entry, found an integer",
      "broken.json: /objects/0/components/1/fields/partner: no object with id 99 in this file"};
  EXPECT_EQ(context.Errors(), expected);
  // Each error is expected in the log once, with nothing else logged beside it.
  EXPECT_EQ(capture.Messages().size(), expected.size());
}

TEST(ObjectTree, InstantiateCopiesFieldsAndRemapsInternalReferences) {
  testing_support::TestWorld t;
  auto* outside = t.Create("outside");
  auto* root = t.Create("root");
  auto* child = t.Create("child");
  child->GetTransform().SetParent(&root->GetTransform());
  child->GetTransform().SetLocalPosition({0, 0, 5});
  auto* rootPart = root->AddComponent<treetest::Part>();
  auto* childPart = child->AddComponent<treetest::Heavy>();
  rootPart->count = 11;
  rootPart->partner = childPart;
  rootPart->target = outside;
  auto palette = std::make_shared<treetest::Palette>();
  rootPart->palette = engine::AssetRef<treetest::Palette>(palette, "");
  childPart->mass = 3;

  // glm::quat takes w first, so this is the identity rotation. The position applies to the copied
  // root; the child keeps its local (0, 0, 5) and ends up at (100, 0, 5).
  GameObject* copy = Instantiate(*root, glm::vec3(100, 0, 0), glm::quat(1, 0, 0, 0));
  ASSERT_NE(copy, nullptr);
  auto* copyPart = copy->GetComponent<treetest::Part>();
  EXPECT_EQ(copyPart->count, 11);
  EXPECT_EQ(copyPart->awakeCount, 1) << "Awake runs before Instantiate returns";
  ASSERT_TRUE(copyPart->partner);
  EXPECT_NE(copyPart->partner.Get(), childPart) << "internal reference points into the copy";
  EXPECT_TRUE(copyPart->partner->GetTransform().IsChildOf(copy->GetTransform()));
  // The reference is declared as Ref<Part>, but a Heavy was assigned to it. The cast relies on the
  // copy keeping the component's actual type.
  EXPECT_DOUBLE_EQ(static_cast<treetest::Heavy*>(copyPart->partner.Get())->mass, 3.0);
  EXPECT_EQ(copyPart->target.Get(), outside) << "external reference is kept";
  EXPECT_EQ(copyPart->palette.Get(), palette.get()) << "assets without a file survive the copy";
  EXPECT_FLOAT_EQ(copyPart->partner->GetTransform().GetPosition().x, 100.0f);
  EXPECT_FLOAT_EQ(copyPart->partner->GetTransform().GetPosition().z, 5.0f);
}

TEST(ObjectTree, ACopierMakesIndependentCopiesAndNoticesDestroyedOutsideObjects) {
  testing_support::TestWorld t;
  auto* outside = t.Create("outside");
  auto* root = t.Create("root");
  auto* child = t.Create("child");
  child->GetTransform().SetParent(&root->GetTransform());
  auto* rootPart = root->AddComponent<treetest::Part>();
  rootPart->partner = child->AddComponent<treetest::Part>();
  rootPart->target = outside;
  rootPart->count = 7;
  auto* holder = t.Create("holder");

  // Built once the source is fully set up, then used for several copies, including after objects
  // around it have been destroyed.
  engine::InstanceCopier copier(*root);
  GameObject* first = copier.Instantiate({1, 0, 0}, glm::quat(1, 0, 0, 0), holder);
  GameObject* second = copier.Instantiate({2, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_TRUE(first && second);
  auto* a = first->GetComponent<treetest::Part>();
  auto* b = second->GetComponent<treetest::Part>();
  EXPECT_EQ(first->GetName(), "root(Clone)");
  EXPECT_EQ(first->GetTransform().GetParent(), &holder->GetTransform());
  EXPECT_FLOAT_EQ(second->GetTransform().GetPosition().x, 2.0f);
  EXPECT_EQ(b->count, 7);
  EXPECT_EQ(b->awakeCount, 1);
  // Each copy's partner must lie under that copy, so no remapping carries over from one
  // Instantiate call to the next.
  EXPECT_TRUE(a->partner->GetTransform().IsChildOf(first->GetTransform()));
  EXPECT_TRUE(b->partner->GetTransform().IsChildOf(second->GetTransform()));
  EXPECT_EQ(b->target.Get(), outside);

  t.world.Destroy(outside);
  // A frame is run after Destroy before the next copy is made, here and for the root below.
  t.Frame();
  GameObject* third = copier.Instantiate({3, 0, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_NE(third, nullptr);
  // A destroyed outside object leaves the reference empty, and the other fields are still copied.
  EXPECT_EQ(third->GetComponent<treetest::Part>()->target.Get(), nullptr);
  EXPECT_EQ(third->GetComponent<treetest::Part>()->count, 7);

  t.world.Destroy(root);
  t.Frame();
  // With the source root gone there is nothing left to copy, and the copier answers with null.
  EXPECT_EQ(copier.Instantiate({4, 0, 0}, glm::quat(1, 0, 0, 0)), nullptr);
}

// FindIgnoreCase accepts any casing but returns the name as registered, whereas Find wants the
// exact casing. IsA runs one way: Heavy is a Part, but Part is not a Heavy.
TEST(TypeRegistry, FindsByFullNameIgnoringCaseAndKnowsBases) {
  const TypeInfo* heavy = TypeRegistry::Instance().FindIgnoreCase("test.HEAVY");
  ASSERT_NE(heavy, nullptr);
  EXPECT_EQ(heavy->Name(), "Test.Heavy");
  EXPECT_EQ(heavy->ShortName(), "Heavy");
  EXPECT_TRUE(heavy->IsA(treetest::Part::StaticType()));
  EXPECT_FALSE(treetest::Part::StaticType().IsA(*heavy));
  EXPECT_EQ(TypeRegistry::Instance().Find("test.heavy"), nullptr);
}

}  // namespace
}  // namespace engine
