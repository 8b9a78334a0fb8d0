#include "engine/tween/TweenManager.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenCore.h"

namespace engine {

namespace {

bool IsLiveTopLevel(const detail::TweenCore& core) { return !core.IsEnded() && !core.IsNested(); }

}  // namespace

TweenManager::TweenManager() = default;

TweenManager::TweenManager(World&) {}

TweenManager::~TweenManager() {
  // Released outside the member so that a captured object's destructor that reaches the
  // manager finds it consistent.
  auto tweens = std::move(m_tweens);
  m_tweens.clear();
  tweens.clear();
}

Sequence TweenManager::CreateSequence() {
  auto core = BlockPool::MakeShared<detail::SequenceCore>();
  Register(core);
  return Sequence(core);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  if (m_updating) return;  // a callback stepping the manager again would run tweens twice
  m_updating = true;
  m_walk.clear();
  for (const auto& tween : m_tweens) m_walk.push_back(tween.get());
  // m_tweens only grows during the walk and nothing is released before RemoveEnded, so
  // the raw snapshot stays valid whatever the callbacks do.
  for (detail::TweenCore* tween : m_walk) {
    if (!IsLiveTopLevel(*tween)) continue;
    if (tween->LinkExpired()) {
      tween->EndSilently();
      continue;
    }
    if (tween->IsPaused()) continue;
    tween->Advance(tween->UsesUnscaledTime() ? unscaledDeltaTime : deltaTime);
  }
  m_walk.clear();
  RemoveEnded();
  m_updating = false;
}

template <class Match, class Act>
int TweenManager::ForEachMatching(const Match& match, const Act& act) {
  // Killing tweens is frequent: the outermost walk reuses one snapshot buffer, and a walk
  // started from a callback during it takes a buffer of its own.
  std::vector<std::shared_ptr<detail::TweenCore>> nested;
  const bool outermost = !m_matchingInUse;
  std::vector<std::shared_ptr<detail::TweenCore>>& found = outermost ? m_matching : nested;
  m_matchingInUse = true;
  for (const auto& tween : m_tweens) {
    if (IsLiveTopLevel(*tween) && match(*tween)) found.push_back(tween);
  }
  int count = 0;
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (!IsLiveTopLevel(*found[i])) continue;  // ended by an earlier one's callbacks
    act(*found[i]);
    ++count;
  }
  found.clear();
  if (outermost) m_matchingInUse = false;
  return count;
}

int TweenManager::Kill(const TweenId& id, bool complete) {
  return ForEachMatching([&](const detail::TweenCore& t) { return t.Id().Matches(id); },
                         [complete](detail::TweenCore& t) { t.Kill(complete); });
}

int TweenManager::Complete(const TweenId& id) {
  return ForEachMatching([&](const detail::TweenCore& t) { return t.Id().Matches(id); },
                         [](detail::TweenCore& t) { t.Complete(); });
}

int TweenManager::Pause(const TweenId& id) {
  int count = 0;
  for (const auto& tween : m_tweens) {
    if (IsLiveTopLevel(*tween) && tween->Id().Matches(id) && !tween->IsPaused()) {
      tween->Pause();
      ++count;
    }
  }
  return count;
}

int TweenManager::Play(const TweenId& id) {
  int count = 0;
  for (const auto& tween : m_tweens) {
    if (IsLiveTopLevel(*tween) && tween->Id().Matches(id) && tween->IsPaused()) {
      tween->Play();
      ++count;
    }
  }
  return count;
}

bool TweenManager::IsTweening(const TweenId& id) const {
  for (const auto& tween : m_tweens) {
    if (IsLiveTopLevel(*tween) && tween->Id().Matches(id)) return true;
  }
  return false;
}

int TweenManager::KillAll(bool complete) {
  return ForEachMatching([](const detail::TweenCore&) { return true; },
                         [complete](detail::TweenCore& t) { t.Kill(complete); });
}

int TweenManager::ActiveCount() const {
  int count = 0;
  for (const auto& tween : m_tweens) {
    if (IsLiveTopLevel(*tween)) ++count;
  }
  return count;
}

bool TweenManager::ValidAccessors(bool hasGetter, bool hasSetter) {
  if (hasGetter && hasSetter) return true;
  Log::Error("Tween: a tween needs both a getter and a setter");
  return false;
}

void TweenManager::Register(std::shared_ptr<detail::TweenCore> core) {
  m_tweens.push_back(std::move(core));
}

void TweenManager::RemoveEnded() {
  // Ended tweens, and tweens now owned by a sequence, leave the list. Their lambdas are
  // destroyed only after the list is consistent again, since a destructor may create tweens.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < m_tweens.size(); ++i) {
    if (IsLiveTopLevel(*m_tweens[i])) {
      if (kept != i) m_tweens[kept] = std::move(m_tweens[i]);
      ++kept;
    } else {
      m_removed.push_back(std::move(m_tweens[i]));
    }
  }
  m_tweens.resize(kept);
  m_removed.clear();
}

}  // namespace engine
