/*
 * Shared scene helpers for the physics tests. The scene type extends the test world with calls
 * that create a named object, place it, add a collider and return that collider for further
 * changes. A separate function turns query results into object names, so that tests can compare
 * readable lists.
 */
#pragma once

#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/GameObject.h"
#include "engine/math/MathUtils.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/TestWorld.h"

namespace physics_test {

// One physics step per frame, so that a frame is a step.
struct PhysicsScene : testing_support::TestWorld {
  PhysicsScene() : TestWorld(0.02f) {}

  engine::BoxCollider* Box(const char* name, glm::vec3 position, glm::vec3 size,
                           float yawDegrees = 0.0f) {
    engine::GameObject* object = Create(name);
    object->GetTransform().SetPosition(position);
    object->GetTransform().SetRotation(engine::MathUtils::Euler(0.0f, yawDegrees, 0.0f));
    auto* box = object->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    return box;
  }
  engine::SphereCollider* Sphere(const char* name, glm::vec3 position, float radius) {
    engine::GameObject* object = Create(name);
    object->GetTransform().SetPosition(position);
    auto* sphere = object->AddComponent<engine::SphereCollider>();
    sphere->SetRadius(radius);
    return sphere;
  }
};

// Keeps the order of the buffer. The count must not exceed the slots the query filled, since each
// entry read is dereferenced.
inline std::vector<std::string> Names(engine::Collider** found, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back(found[i]->GetGameObject().GetName());
  return names;
}

}  // namespace physics_test
