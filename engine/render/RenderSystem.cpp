/*
 * Gathers a world's cameras, lights and renderers and turns them into at most one drawn frame per
 * frame number. Objects enter and leave the lists through the Add and Remove calls. RenderFrame
 * copies the lists into a frame, passes it to the backend, then gives the same frame to
 * ApplyVisibility, which compares its flags with each renderer's stored state. Because the frame
 * holds copies, callbacks can change the lists while it is being worked through.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/IVisibilityReceiver.h"
#include "engine/render/Light.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

template <class T>
void AddOnce(std::vector<T*>& list, T& item) {
  if (std::find(list.begin(), list.end(), &item) == list.end()) list.push_back(&item);
}

template <class T>
void RemoveItem(std::vector<T*>& list, T& item) {
  auto it = std::find(list.begin(), list.end(), &item);
  // Erasing keeps the order of the rest, which decides between cameras of equal depth in
  // RenderFrame.
  if (it != list.end()) list.erase(it);
}

}  // namespace

RenderSystem::RenderSystem(World& world)
    : m_world(world), m_backend(std::make_shared<NullRenderBackend>()) {}

RenderSystem::~RenderSystem() = default;

void RenderSystem::SetRenderingEnabled(bool enabled) {
  m_renderingEnabled = enabled;
  m_world.SetWatched(enabled);
}

void RenderSystem::SetBackend(std::shared_ptr<RenderBackend> backend) {
  // m_backend is never left null, so RenderFrame and GetBackend dereference it unchecked.
  m_backend = backend ? std::move(backend) : std::make_shared<NullRenderBackend>();
}

void RenderSystem::AddCamera(Camera& camera) { AddOnce(m_cameras, camera); }
void RenderSystem::RemoveCamera(Camera& camera) { RemoveItem(m_cameras, camera); }
void RenderSystem::AddLight(Light& light) { AddOnce(m_lights, light); }
void RenderSystem::RemoveLight(Light& light) { RemoveItem(m_lights, light); }
// Renderers come and go by the thousand when scenes load and unload, and their order does
// not matter: each one knows its slot, and removal moves the last one into it.
void RenderSystem::AddRenderer(Renderer& renderer) {
  if (renderer.m_systemSlot != Renderer::kNoSlot) return;
  renderer.m_systemSlot = m_renderers.size();
  m_renderers.push_back(&renderer);
}

void RenderSystem::RemoveRenderer(Renderer& renderer) {
  std::size_t slot = renderer.m_systemSlot;
  // kNoSlot is the largest size_t, so an unregistered renderer fails the size test and a second
  // removal does nothing.
  if (slot >= m_renderers.size() || m_renderers[slot] != &renderer) return;
  // With A, B, C in the list, removing A puts C in slot 0 and drops the last entry.
  m_renderers[slot] = m_renderers.back();
  m_renderers[slot]->m_systemSlot = slot;
  m_renderers.pop_back();
  // Must come last: when the renderer is itself the last entry, the line that updates the moved
  // one has just written its old slot back.
  renderer.m_systemSlot = Renderer::kNoSlot;
}

void RenderSystem::RenderFrame() {
  if (!m_renderingEnabled) return;
  std::uint64_t frameNumber = m_world.GetTime().frameCount;
  // Without m_renderedAny, a first frame numbered 0 would match the initial m_lastFrameNumber and
  // be skipped.
  if (m_renderedAny && frameNumber == m_lastFrameNumber) return;
  m_renderedAny = true;
  m_lastFrameNumber = frameNumber;

  engine::RenderFrame frame;
  frame.frameNumber = frameNumber;
  for (Camera* camera : m_cameras)
    if (!camera->IsDestroyPending() && !camera->GetGameObject().IsDestroyPending())
      frame.cameras.push_back(camera);
  // Cameras with a target texture come first, then lower depths: window 0, texture 5, window -1
  // become texture 5, window -1, window 0.
  std::stable_sort(frame.cameras.begin(), frame.cameras.end(), [](Camera* a, Camera* b) {
    bool aTexture = a->GetTargetTexture() != nullptr, bTexture = b->GetTargetTexture() != nullptr;
    if (aTexture != bTexture) return aTexture;
    return a->GetDepth() < b->GetDepth();
  });
  frame.renderers = m_renderers;
  frame.lights = m_lights;
  // Runs parallel to frame.renderers by index; a renderer whose flag stays 0 becomes invisible.
  frame.visible.assign(frame.renderers.size(), 0);

  m_backend->Render(frame);
  ++m_framesRendered;
  ApplyVisibility(frame);
}

void RenderSystem::ApplyVisibility(const engine::RenderFrame& frame) {
  // Every flag changes before any receiver runs, so receivers see this frame's state
  // everywhere; receivers may enable cameras or create renderers, which only affects the
  // lists, not this pass.
  struct Change {
    Ref<Renderer> renderer;
    bool visible;
  };
  std::vector<Change> changes;
  for (std::size_t i = 0; i < frame.renderers.size(); ++i) {
    Renderer* renderer = frame.renderers[i];
    bool visible = frame.visible[i] != 0;
    if (renderer->m_visible == visible) continue;
    renderer->m_visible = visible;
    changes.push_back({Ref<Renderer>(renderer), visible});
  }
  for (const Change& change : changes) {
    Renderer* renderer = change.renderer.Get();
    // An earlier receiver may have destroyed this renderer or its object, so both are checked
    // again.
    if (!renderer || renderer->GetGameObject().IsDestroyPending()) continue;
    for (IVisibilityReceiver* receiver :
         renderer->GetGameObject().GetComponents<IVisibilityReceiver>()) {
      if (change.visible)
        receiver->OnBecameVisible();
      else
        receiver->OnBecameInvisible();
    }
  }
}

}  // namespace engine
