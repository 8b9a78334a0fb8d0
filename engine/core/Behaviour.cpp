/*
 * Keeps a behaviour's own flags and leaves what follows from them to its world, which holds the
 * running lists and the routines. Each flag is written before the world is told, so the world and
 * any callbacks it runs already see the new state.
 */
#include "engine/core/Behaviour.h"

#include <atomic>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace engine {

Behaviour::~Behaviour() = default;

namespace {
// Relaxed order is enough because the number only shows that something changed and guards no other
// data.
std::atomic<std::uint64_t> g_enabledChanges{1};
}  // namespace

std::uint64_t Behaviour::EnabledChanges() {
  return g_enabledChanges.load(std::memory_order_relaxed);
}

bool Behaviour::IsResting() const {
  return m_restsUnwatched && !GetGameObject().GetWorld().IsWatched();
}

void Behaviour::RestWhileUnwatched() {
  if (m_restsUnwatched) return;
  m_restsUnwatched = true;
  // Before Start there is nothing to refresh; the flag alone is kept.
  if (m_started) GetGameObject().GetWorld().RefreshRunning(*this);
}

void Behaviour::SetEnabled(bool enabled) {
  if (m_enabled == enabled) return;
  m_enabled = enabled;
  g_enabledChanges.fetch_add(1, std::memory_order_relaxed);
  // Only started behaviours run callbacks, and only those are registered with a world yet.
  if (m_started) GetGameObject().GetWorld().RefreshRunning(*this);
  // Without Awake or under an inactive object only the flag changes, and the world is not asked to
  // enable or disable anything.
  if (m_awoken && GetGameObject().IsActiveInHierarchy()) {
    if (enabled)
      GetGameObject().GetWorld().EnableBehaviour(*this);
    else
      GetGameObject().GetWorld().DisableBehaviour(*this);
  }
}

bool Behaviour::IsActiveAndEnabled() const {
  return m_enabled && !m_destroyed && GetGameObject().IsActiveInHierarchy();
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
  return GetGameObject().GetWorld().Routines().Start(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
  GetGameObject().GetWorld().Routines().Stop(handle);
}

void Behaviour::StopAllRoutines() { GetGameObject().GetWorld().Routines().StopAll(*this); }

}  // namespace engine
