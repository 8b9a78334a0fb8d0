#pragma once

#include <functional>
#include <memory>

#include "engine/math/Easing.h"
#include "engine/math/FloatCurve.h"
#include "engine/tween/TweenTypes.h"

namespace engine {

namespace detail {
class TweenCore;
}

// A cheap handle to a tween or sequence owned by the TweenManager. Once the tween has
// ended (completed or killed) the handle is inert: queries say so and calls do nothing.
// Control calls (Pause, Play, Complete, Kill) on a tween nested in a sequence are ignored:
// the sequence drives it. Main thread only.
class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  // Active and not paused (also while waiting out its delay).
  bool IsPlaying() const;
  bool IsNested() const;
  // Seconds of one loop, or of all loops (infinity when endless); excludes the delay.
  float Duration(bool includeLoops = true) const;
  // Seconds played since the delay ended, over all loops.
  float Elapsed() const;
  TweenId Id() const;

  Tween& SetId(TweenId id);
  Tween& SetDelay(float seconds);
  // `loops` < 0 loops forever; 0 counts as 1.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetEase(Ease ease);
  // Eases along the curve's time range as the tween goes from 0 to 1.
  Tween& SetEase(FloatCurve curve);
  // The same, sharing a curve that the caller keeps (no copy per tween).
  Tween& SetEase(std::shared_ptr<const FloatCurve> curve);
  Tween& SetEase(std::function<float(float)> ease);
  // True: runs on unscaled time (so it plays while the time scale is 0).
  Tween& SetUpdate(bool unscaledTime);
  // Once `token` has expired the tween is killed without touching its setter or callbacks.
  Tween& SetLink(std::weak_ptr<const void> token);
  Tween& OnStart(std::function<void()> callback);
  Tween& OnUpdate(std::function<void()> callback);
  Tween& OnStepComplete(std::function<void()> callback);
  Tween& OnComplete(std::function<void()> callback);
  Tween& OnComplete(TweenCallback callback);
  Tween& OnKill(std::function<void()> callback);

  void Pause();
  void Play();
  void TogglePause();
  // Jumps to the end value (for endless loops: the end of the current loop), calls
  // OnComplete and ends.
  void Complete();
  // Ends now; with `complete`, first as Complete().
  void Kill(bool complete = false);

  explicit operator bool() const { return IsActive(); }

 protected:
  explicit Tween(std::weak_ptr<detail::TweenCore> core) : m_core(std::move(core)) {}
  // The live tween, or null once it has ended.
  std::shared_ptr<detail::TweenCore> Lock() const;
  // The live top-level tween, or null (ended or nested).
  std::shared_ptr<detail::TweenCore> LockTopLevel() const;

 private:
  friend class Sequence;
  friend class TweenManager;

  std::weak_ptr<detail::TweenCore> m_core;
};

// Gives a handle type the fluent setters with its own type, so chains keep their methods:
// manager.CreateSequence().SetLoops(2).Append(...).
template <class Self>
class TweenChain : public Tween {
 public:
  TweenChain() = default;

  Self& SetId(TweenId id) { return Chain(Tween::SetId(std::move(id))); }
  Self& SetDelay(float seconds) { return Chain(Tween::SetDelay(seconds)); }
  Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
    return Chain(Tween::SetLoops(loops, type));
  }
  Self& SetEase(Ease ease) { return Chain(Tween::SetEase(ease)); }
  Self& SetEase(FloatCurve curve) { return Chain(Tween::SetEase(std::move(curve))); }
  Self& SetEase(std::shared_ptr<const FloatCurve> curve) {
    return Chain(Tween::SetEase(std::move(curve)));
  }
  Self& SetEase(std::function<float(float)> ease) { return Chain(Tween::SetEase(std::move(ease))); }
  Self& SetUpdate(bool unscaledTime) { return Chain(Tween::SetUpdate(unscaledTime)); }
  Self& SetLink(std::weak_ptr<const void> token) { return Chain(Tween::SetLink(std::move(token))); }
  Self& OnStart(std::function<void()> callback) {
    return Chain(Tween::OnStart(std::move(callback)));
  }
  Self& OnUpdate(std::function<void()> callback) {
    return Chain(Tween::OnUpdate(std::move(callback)));
  }
  Self& OnStepComplete(std::function<void()> callback) {
    return Chain(Tween::OnStepComplete(std::move(callback)));
  }
  Self& OnComplete(std::function<void()> callback) {
    return Chain(Tween::OnComplete(std::move(callback)));
  }
  Self& OnComplete(TweenCallback callback) { return Chain(Tween::OnComplete(std::move(callback))); }
  Self& OnKill(std::function<void()> callback) { return Chain(Tween::OnKill(std::move(callback))); }

 protected:
  explicit TweenChain(std::weak_ptr<detail::TweenCore> core) : Tween(std::move(core)) {}

 private:
  Self& Chain(Tween&) { return static_cast<Self&>(*this); }
};

}  // namespace engine
