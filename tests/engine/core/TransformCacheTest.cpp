// World values are kept between changes: whatever changes (the object, an ancestor, the
// parent itself), the next read must equal the value walked from the local values, and the
// values derived from them (collider shapes, render bounds) must follow.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtils.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "tests/support/TestWorld.h"

namespace engine {
namespace {

// The world values walked from the local ones, without any cache.
glm::vec3 WalkedPosition(const Transform& t, glm::vec3 point) {
  // Takes a point in t's own space up to the world. Each step applies one transform's scale, then
  // its rotation, then its position; in another order the shift would be scaled and turned too.
  // The walk ends when a root has no parent.
  for (const Transform* at = &t; at; at = at->GetParent())
    point = at->GetLocalPosition() + at->GetLocalRotation() * (at->GetLocalScale() * point);
  return point;
}
// A local position is already a point in the parent's space, so the walk starts at the parent;
// starting at t would apply its own values again.
glm::vec3 WalkedPosition(const Transform& t) {
  return t.GetParent() ? WalkedPosition(*t.GetParent(), t.GetLocalPosition())
                       : t.GetLocalPosition();
}
// The parent's rotation stands on the left so that the child's own turn acts first. Quaternion
// products do not commute, so the order matters.
glm::quat WalkedRotation(const Transform& t) {
  return t.GetParent() ? WalkedRotation(*t.GetParent()) * t.GetLocalRotation()
                       : t.GetLocalRotation();
}
// Multiplies axis by axis and ignores rotation, so it cannot express the skew of a turned child
// under an unevenly scaled parent.
glm::vec3 WalkedScale(const Transform& t) {
  return t.GetParent() ? WalkedScale(*t.GetParent()) * t.GetLocalScale() : t.GetLocalScale();
}

struct Tree {
  // Must stay the first member: members are initialised in this order, and the references below
  // come from objects that w creates.
  testing_support::TestWorld w;
  Transform& root = w.Create("Root")->GetTransform();
  Transform& mid = w.Create("Mid")->GetTransform();
  Transform& leaf = w.Create("Leaf")->GetTransform();
  Transform& other = w.Create("Other")->GetTransform();

  Tree() {
    // The parents are set before the local values, because SetParent without false as its second
    // argument may rewrite those values.
    mid.SetParent(&root);
    leaf.SetParent(&mid);
    root.SetLocalPosition({10, 0, 5});
    root.SetLocalRotation(MathUtils::Euler(0, 30, 0));
    mid.SetLocalPosition({0, 2, 3});
    mid.SetLocalScale({2, 2, 2});
    leaf.SetLocalPosition({1, 0, 1});
    leaf.SetLocalRotation(MathUtils::Euler(10, 0, 0));
    other.SetLocalPosition({-50, 0, 0});
    other.SetLocalRotation(MathUtils::Euler(0, -90, 0));
  }
};

// Compares exactly, without a tolerance, so even a different order of operations could fail in the
// last bit. The reads also matter by themselves: the tests use them to make a transform hold its
// values before the next change.
void ExpectWalked(const Transform& t, const std::string& change) {
  EXPECT_EQ(t.GetPosition(), WalkedPosition(t)) << change;
  EXPECT_EQ(t.GetRotation(), WalkedRotation(t)) << change;
  EXPECT_EQ(t.GetLossyScale(), WalkedScale(t)) << change;
}

TEST(TransformCacheTest, EveryChangeAboveOrAtAnObjectShowsInItsWorldValues) {
  struct Case {
    std::string name;
    std::function<void(Tree&)> change;
  };
  const std::vector<Case> cases = {
      {"root moved",
       [](Tree& t) {
         t.root.SetLocalPosition({3, 4, 5});
       }},
      {"root turned", [](Tree& t) { t.root.SetRotation(MathUtils::Euler(0, 120, 0)); }},
      {"root scaled",
       [](Tree& t) {
         t.root.SetLocalScale({1, 3, 1});
       }},
      {"middle moved in world space",
       [](Tree& t) {
         t.mid.SetPosition({7, 7, 7});
       }},
      {"middle turned", [](Tree& t) { t.mid.SetLocalRotation(MathUtils::Euler(45, 0, 0)); }},
      {"leaf moved and turned",
       [](Tree& t) {
         t.leaf.SetPositionAndRotation({1, 2, 3}, MathUtils::Euler(0, 0, 60));
       }},
      {"leaf moved to another parent", [](Tree& t) { t.leaf.SetParent(&t.other); }},
      {"leaf moved to another parent, local values kept",
       [](Tree& t) { t.leaf.SetParent(&t.other, false); }},
      {"leaf detached, local values kept", [](Tree& t) { t.leaf.SetParent(nullptr, false); }},
      {"middle reparented, then its old parent moved",
       [](Tree& t) {
         t.mid.SetParent(&t.other, false);
         // The old parent is no longer above mid, so this move must not reach mid or leaf.
         t.root.SetLocalPosition({0, -9, 0});
       }},
  };
  for (const Case& c : cases) {
    // Each case gets a new tree, so no change builds on the one before.
    Tree tree;
    // Read everything once, so that every value is held before the change.
    for (const Transform* t : {&tree.root, &tree.mid, &tree.leaf, &tree.other})
      ExpectWalked(*t, "");
    // Taken after the reads, because a change moves the version on only when the values were read
    // since the last one.
    const std::uint64_t before = tree.leaf.GetWorldVersion();
    c.change(tree);
    // A case may make several calls, so the version only has to differ, by whatever amount.
    EXPECT_NE(tree.leaf.GetWorldVersion(), before) << c.name;
    for (const Transform* t : {&tree.root, &tree.mid, &tree.leaf, &tree.other})
      ExpectWalked(*t, c.name);
  }
}

TEST(TransformCacheTest, AChangeBelowOrBesideLeavesTheValuesAlone) {
  Tree tree;
  // Without this read a wrong mark from below or beside could go unnoticed in the version.
  ExpectWalked(tree.mid, "");
  const std::uint64_t before = tree.mid.GetWorldVersion();
  tree.leaf.SetLocalPosition({9, 9, 9});
  tree.other.SetLocalPosition({1, 1, 1});
  EXPECT_EQ(tree.mid.GetWorldVersion(), before);
  ExpectWalked(tree.leaf, "leaf moved");
}

TEST(TransformCacheTest, SettingTheValuesItHasChangesNothingBelow) {
  Tree tree;
  ExpectWalked(tree.leaf, "");
  const std::uint64_t before = tree.leaf.GetWorldVersion();
  // Each setter gets the value just read from it, so nothing differs and the leaf below must keep
  // its version.
  tree.mid.SetLocalPosition(tree.mid.GetLocalPosition());
  tree.mid.SetLocalRotation(tree.mid.GetLocalRotation());
  tree.mid.SetLocalScale(tree.mid.GetLocalScale());
  EXPECT_EQ(tree.leaf.GetWorldVersion(), before);
  ExpectWalked(tree.leaf, "after the sets");
}

// The transform passed in is not looked at, as both listeners of the test below sit on the leaf.
struct CountingListener : TransformListener {
  void OnWorldChanged(const Transform&) override { ++heard; }
  int heard = 0;
};

// A listener is told exactly when the world version of its transform moves on, whatever
// moved it, and no more once removed.
TEST(TransformCacheTest, ListenersHearWhenTheWorldVersionMovesOn) {
  // These changes run in turn on one tree, so their order counts. Once the leaf hangs under other,
  // moving mid should no longer reach it, while moving other should; the earlier move of other
  // comes when it is still unrelated.
  const std::vector<std::pair<std::string, std::function<void(Tree&)>>> changes = {
      {"root moved",
       [](Tree& t) {
         t.root.SetLocalPosition({3, 4, 5});
       }},
      {"root moved again",
       [](Tree& t) {
         t.root.SetLocalPosition({3, 4, 6});
       }},
      {"middle set to what it has", [](Tree& t) { t.mid.SetLocalScale(t.mid.GetLocalScale()); }},
      {"sibling moved",
       [](Tree& t) {
         t.other.SetLocalPosition({0, 0, 1});
       }},
      {"leaf turned", [](Tree& t) { t.leaf.SetRotation(MathUtils::Euler(0, 0, 30)); }},
      {"leaf reparented", [](Tree& t) { t.leaf.SetParent(&t.other); }},
      {"old parent moved",
       [](Tree& t) {
         t.mid.SetLocalPosition({9, 9, 9});
       }},
      {"new parent moved",
       [](Tree& t) {
         t.other.SetLocalPosition({0, 0, 2});
       }},
  };
  Tree tree;
  CountingListener first;
  CountingListener second;
  tree.leaf.AddListener(first);
  tree.leaf.AddListener(second);
  for (const auto& [name, change] : changes) {
    ExpectWalked(tree.leaf, name);  // a read makes the next change count again
    const std::uint64_t version = tree.leaf.GetWorldVersion();
    const int heard = first.heard;
    change(tree);
    // Zero is a valid result here, for a change that does not reach the leaf.
    const int moves = static_cast<int>(tree.leaf.GetWorldVersion() - version);
    EXPECT_EQ(first.heard - heard, moves) << name;
    EXPECT_EQ(second.heard, first.heard) << name;
  }
  // Without this the loop would also pass if nothing were ever heard. Five of the eight changes
  // act on the leaf or on something above it at that time.
  EXPECT_GT(first.heard, 3);
  tree.leaf.RemoveListener(second);
  ExpectWalked(tree.leaf, "");
  // The leaf is under other by now, so first hears this move once and second, level with it until
  // now, falls one behind.
  tree.other.SetLocalPosition({5, 5, 5});
  EXPECT_EQ(second.heard, first.heard - 1) << "a removed listener hears nothing more";
  // Both listeners are declared after the tree and so destroyed before it; they must be removed
  // while they still exist.
  tree.leaf.RemoveListener(first);
}

struct OrderListener : TransformListener {
  // In heard(heard) the outer name is the member and the inner one the parameter. All listeners
  // append to one vector, which gives the order across transforms and must outlive them.
  explicit OrderListener(std::vector<const Transform*>& heard) : heard(heard) {}
  void OnWorldChanged(const Transform& transform) override { heard.push_back(&transform); }
  std::vector<const Transform*>& heard;
};

// A move reaches every transform below, each before its children and children in order,
// in wide and deep subtrees alike; only the part read since hears the next move again.
TEST(TransformCacheTest, AMoveReachesTheSubtreeInDepthFirstOrder) {
  testing_support::TestWorld w;
  Transform& root = w.Create("Root")->GetTransform();
  // Holds the transforms in the order of creation, which is not depth-first: the whole fan comes
  // before the chain below one of its members.
  std::vector<Transform*> all{&root};
  auto add = [&](Transform& parent) -> Transform& {
    Transform& child = w.Create("Part")->GetTransform();
    child.SetParent(&parent);
    child.SetLocalPosition({1, 0, 0});
    all.push_back(&child);
    return child;
  };
  // A fan of 100 under the root, one of them heading a chain 100 deep with a fan of 3 at
  // each level and a last fan of 70.
  std::vector<Transform*> fan;
  for (int i = 0; i < 100; ++i) fan.push_back(&add(root));
  // Heading the chain from inside the fan leaves siblings on both sides, so the walk must come
  // back up from the depth to the rest.
  Transform* chain = fan[40];
  for (int depth = 0; depth < 100; ++depth) {
    add(*chain);
    // Only the middle of the three children goes on, so each level has a sibling before the deeper
    // part and one after it.
    Transform& next = add(*chain);
    add(*chain);
    chain = &next;
  }
  for (int i = 0; i < 70; ++i) add(*chain);

  std::vector<const Transform*> expected;
  // The lambda calls itself through the std::function, which it captures by reference.
  std::function<void(const Transform&)> preOrder = [&](const Transform& t) {
    expected.push_back(&t);
    for (const Transform* child : t.GetChildren()) preOrder(*child);
  };
  preOrder(root);
  // Both should hold 1 + 100 + 3 x 100 + 70 = 471 transforms.
  ASSERT_EQ(expected.size(), all.size());

  std::vector<const Transform*> heard;
  // Held by pointer because AddListener takes a reference: objects stored directly would move when
  // the vector grows.
  std::vector<std::unique_ptr<OrderListener>> listeners;
  for (Transform* t : all) {
    listeners.push_back(std::make_unique<OrderListener>(heard));
    t->AddListener(*listeners.back());
  }
  for (Transform* t : all) t->GetPosition();
  root.SetLocalPosition({0, 0, 1});
  EXPECT_EQ(heard, expected);
  // These reads also make every transform count again for the next move.
  for (Transform* t : all) ExpectWalked(*t, "after the move");

  // Only the part that was read since the last move is marked again.
  root.SetLocalPosition({0, 0, 2});
  heard.clear();
  // Reading the end of the chain brings its ancestors up to date too, so the next move is heard
  // along that path and nowhere else.
  chain->GetPosition();
  root.SetLocalPosition({0, 0, 3});
  std::vector<const Transform*> toChain;
  // Inserting at the front turns the walk upward into an order from the root down.
  for (const Transform* t = chain; t; t = t->GetParent()) toChain.insert(toChain.begin(), t);
  EXPECT_EQ(heard, toChain);
  for (std::size_t i = 0; i < all.size(); ++i) all[i]->RemoveListener(*listeners[i]);
}

TEST(TransformCacheTest, ShapesAndBoundsFollowAMovedAncestor) {
  Tree tree;
  auto* box = tree.leaf.GetGameObject().AddComponent<BoxCollider>();
  box->SetCenter({0, 1, 0});
  tree.leaf.GetGameObject().AddComponent<MeshFilter>()->SetPrimitive(MeshFilter::Primitive::Quad);
  auto* renderer = tree.leaf.GetGameObject().AddComponent<MeshRenderer>();

  // Expects the box centre at {0, 1, 0}, so it cannot be used after the centre is changed below;
  // the last checks are therefore written out.
  const auto expectFollowing = [&](const std::string& change) {
    const ColliderShape shape = box->GetWorldShape();
    EXPECT_EQ(shape.center, WalkedPosition(tree.leaf, {0, 1, 0})) << change;
    EXPECT_EQ(shape.rotation, WalkedRotation(tree.leaf)) << change;
    // The absolute value keeps the half extents positive under a negative scale.
    EXPECT_EQ(shape.halfExtents, glm::abs(box->GetSize() * WalkedScale(tree.leaf)) * 0.5f)
        << change;
    const auto bounds = renderer->GetBounds();
    // The next line reads through the optional. A failed ASSERT leaves only this lambda, not the
    // test.
    ASSERT_TRUE(bounds.has_value()) << change;
    EXPECT_NEAR(glm::distance(bounds->center, WalkedPosition(tree.leaf)), 0.0f, 1e-4f) << change;
  };
  expectFollowing("first read");
  tree.root.SetLocalPosition({100, 0, 0});
  expectFollowing("root moved");
  tree.mid.SetLocalScale({1, 1, 1});
  expectFollowing("middle scaled");
  // No transform changes here, so the shape must follow the collider's own values without a new
  // world version.
  box->SetCenter({0, 0, 2});
  box->SetSize({3, 3, 3});
  const ColliderShape resized = box->GetWorldShape();
  EXPECT_EQ(resized.center, WalkedPosition(tree.leaf, {0, 0, 2}));
  EXPECT_EQ(resized.halfExtents, glm::abs(glm::vec3(3.0f) * WalkedScale(tree.leaf)) * 0.5f);
}

}  // namespace
}  // namespace engine
