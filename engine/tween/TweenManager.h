#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenTypes.h"
#include "engine/tween/Tweener.h"

namespace engine {

class World;

namespace detail {
class TweenCore;
}

// Owns the running tweens of one world (a world service: world.GetService<TweenManager>())
// and steps them once per frame (after Update, before LateUpdate). Tweens created during a
// step, for instance in a callback, first move on the next step; tweens killed during a step
// are removed after it. They go with their world. Main thread only.
class TweenManager {
 public:
  TweenManager();
  explicit TweenManager(World& world);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Tweens a value from what `getter` reads when the tween starts to `endValue` over
  // `duration` seconds (eased OutQuad unless told otherwise). T is float, int, Vector2,
  // Vector3, Vector4 (colours) or Quaternion. Without a setter the handle is inert.
  template <class T>
  Tweener<T> To(std::type_identity_t<std::function<T()>> getter,
                std::type_identity_t<std::function<void(T)>> setter, T endValue, float duration) {
    static_assert(detail::kTweenable<T>,
                  "tweens animate float, int, Vector2, Vector3, Vector4 or Quaternion values");
    if (!ValidAccessors(static_cast<bool>(getter), static_cast<bool>(setter))) return {};
    auto core = BlockPool::MakeShared<detail::TweenerCore<T>>(std::move(getter), std::move(setter),
                                                              endValue, duration);
    Register(core);
    return Tweener<T>(core);
  }

  // An empty sequence; fill it before the next update.
  Sequence CreateSequence();

  void Update(float deltaTime, float unscaledDeltaTime);

  // Top-level tweens with this id. Each returns how many it acted on.
  int Kill(const TweenId& id, bool complete = false);
  int Complete(const TweenId& id);
  int Pause(const TweenId& id);
  int Play(const TweenId& id);
  bool IsTweening(const TweenId& id) const;

  int KillAll(bool complete = false);
  // Top-level tweens and sequences that have not ended.
  int ActiveCount() const;

 private:
  static bool ValidAccessors(bool hasGetter, bool hasSetter);
  void Register(std::shared_ptr<detail::TweenCore> core);
  // Calls `act` on each live top-level tween matching `match`, over a snapshot that holds
  // them so that callbacks can't free them mid-walk; returns how many it acted on.
  template <class Match, class Act>
  int ForEachMatching(const Match& match, const Act& act);
  void RemoveEnded();

  std::vector<std::shared_ptr<detail::TweenCore>> m_tweens;
  std::vector<detail::TweenCore*> m_walk;                      // reused snapshot for Update
  std::vector<std::shared_ptr<detail::TweenCore>> m_removed;   // reused
  std::vector<std::shared_ptr<detail::TweenCore>> m_matching;  // reused by the outermost walk
  bool m_matchingInUse = false;
  bool m_updating = false;
};

}  // namespace engine
