/*
 * Builds small UI scenes in a test world and records the pointer events that reach them. A test
 * makes a canvas, places widgets or probes under it by their lower-left corner, then sends pointer
 * input through the event system. Probes append what they receive to the fixture's journal, which
 * the test compares with the expected sequence.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/TestWorld.h"

namespace uitest {

// Writes "kind:name" for every pointer event it receives.
class PointerProbe : public engine::Behaviour,
                     public engine::IPointerDownHandler,
                     public engine::IPointerUpHandler,
                     public engine::IPointerClickHandler,
                     public engine::IPointerEnterHandler,
                     public engine::IPointerExitHandler {
 public:
  // Not owned. While it is null, events are dropped silently, so a probe added by hand records
  // nothing until this is set.
  std::vector<std::string>* journal = nullptr;
  void OnPointerDown(engine::PointerEventData&) override { Note("down"); }
  void OnPointerUp(engine::PointerEventData&) override { Note("up"); }
  void OnPointerClick(engine::PointerEventData&) override { Note("click"); }
  void OnPointerEnter(engine::PointerEventData&) override { Note("enter"); }
  void OnPointerExit(engine::PointerEventData&) override { Note("exit"); }

 private:
  void Note(const char* kind) {
    if (journal) journal->push_back(std::string(kind) + ":" + GetGameObject().GetName());
  }
};

// An 800 × 600 screen with canvases whose units are pixels unless a test says otherwise.
class UiTest : public ::testing::Test {
 protected:
  // A fixture that overrides this must call it before laying out its scene, or the canvas won't
  // have the 800 × 600 screen the coordinates assume.
  void SetUp() override { engine::Screen::SetResolution(800, 600); }
  void TearDown() override {
    // The resolution is static state that outlives the fixture, so it is put back for the tests
    // that follow.
    engine::Screen::SetResolution(engine::Screen::kDefaultWidth, engine::Screen::kDefaultHeight);
  }

  engine::GameObject* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    engine::GameObject* object = t.Create(name);
    object->AddComponent<engine::RectTransform>();
    object->AddComponent<engine::Canvas>()->SetSortingOrder(sortingOrder);
    return object;
  }

  // A child whose lower-left corner sits at `lowerLeft` (parent units) with the given size.
  engine::RectTransform* Place(engine::GameObject* parent, const char* name, glm::vec2 lowerLeft,
                               glm::vec2 size) {
    engine::GameObject* object = t.Create(name);
    object->GetTransform().SetParent(&parent->GetTransform(), false);
    auto* rect = object->AddComponent<engine::RectTransform>();
    // With both anchors on the parent's lower-left corner, the size delta is the full size and the
    // parent's size has no effect: {100, 400} with {100, 40} covers x 100 to 200 and y 400 to 440.
    rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
    rect->SetPivot(glm::vec2(0.0f));
    rect->SetAnchoredPosition(lowerLeft);
    rect->SetSizeDelta(size);
    return rect;
  }

  // A placed object with an Image (so it catches pointers) and a component T.
  template <class T>
  T* AddWidget(engine::GameObject* parent, const char* name, glm::vec2 lowerLeft, glm::vec2 size) {
    engine::RectTransform* rect = Place(parent, name, lowerLeft, size);
    rect->GetGameObject().AddComponent<engine::Image>();
    return rect->GetGameObject().AddComponent<T>();
  }

  PointerProbe* AddProbe(engine::GameObject* parent, const char* name, glm::vec2 lowerLeft,
                         glm::vec2 size) {
    auto* probe = AddWidget<PointerProbe>(parent, name, lowerLeft, size);
    // Probes made here share one journal, so its entries keep the order of events across objects.
    probe->journal = &journal;
    return probe;
  }

  engine::EventSystem& Events() { return t.world.GetService<engine::EventSystem>(); }

  std::vector<std::string> journal;  // before the world: teardown may still write to it
  testing_support::TestWorld t;
};

}  // namespace uitest
