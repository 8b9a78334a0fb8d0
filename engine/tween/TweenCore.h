#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/math/Easing.h"
#include "engine/math/FloatCurve.h"
#include "engine/tween/TweenTypes.h"

namespace engine::detail {

// Float frame times summed in steps rarely land exactly on a duration or a start; a step this
// close to one counts as reaching it, seconds.
inline constexpr double kTimeEpsilon = 1e-6;

class SequenceCore;

// The timing and callback machinery shared by value tweens and sequences. A tween lives
// either at the top level (owned and stepped by the TweenManager) or nested in a sequence
// (owned and stepped by it). Callbacks may kill, complete or create tweens at any point, so
// every step re-checks its own state after each call out.
class TweenCore {
 public:
  using Callback = TweenCallback;

  virtual ~TweenCore() = default;
  TweenCore(const TweenCore&) = delete;
  TweenCore& operator=(const TweenCore&) = delete;

  // Settings. Timing (delay, loops) is fixed once the tween is nested.
  void SetId(TweenId id) { m_id = std::move(id); }
  const TweenId& Id() const { return m_id; }
  void SetDelay(float seconds);
  void SetLoops(int loops, LoopType type);
  void SetEase(Ease ease);
  void SetEase(FloatCurve curve);
  void SetEase(std::shared_ptr<const FloatCurve> curve);
  void SetEase(std::function<float(float)> ease);
  void SetUnscaledTime(bool unscaled) { m_unscaledTime = unscaled; }
  bool UsesUnscaledTime() const { return m_unscaledTime; }
  void SetLink(std::weak_ptr<const void> token);
  void SetOnStart(std::function<void()> fn) { m_onStart = MakeCallback(std::move(fn)); }
  void SetOnUpdate(std::function<void()> fn) { m_onUpdate = MakeCallback(std::move(fn)); }
  void SetOnStepComplete(std::function<void()> fn) {
    m_onStepComplete = MakeCallback(std::move(fn));
  }
  void SetOnComplete(std::function<void()> fn) { m_onComplete = MakeCallback(std::move(fn)); }
  void SetOnComplete(Callback callback) { m_onComplete = std::move(callback); }
  void SetOnKill(std::function<void()> fn) { m_onKill = MakeCallback(std::move(fn)); }

  // State
  bool IsEnded() const { return m_ended; }
  bool IsNested() const { return m_parent != nullptr; }
  bool HasStarted() const { return m_started; }
  bool IsPlaying() const { return !m_ended && !m_passComplete && m_playing; }
  bool IsPaused() const { return !m_playing; }
  bool LinkExpired() const { return m_hasLink && m_link.expired(); }
  bool IsInfinite() const { return m_loops < 0; }
  int Loops() const { return m_loops; }
  // One loop, without delay.
  virtual double LoopDuration() const = 0;
  // Delay plus every loop; infinite for endless loops.
  double FullDuration() const;
  // Time played since the delay ended, over all loops.
  double Elapsed() const;

  // Control (top-level tweens; the manager and handles ignore nested ones).
  void Pause() { m_playing = false; }
  void Play() { m_playing = true; }
  // Moves time forward: delay first, then loops; the last loop ends on exactly its end value.
  void Advance(double deltaTime);
  // Jumps to the end (of the current loop when the loops are endless) and ends.
  void Complete();
  void Kill(bool complete);
  // Ends without a single call to the setter or a callback (expired link).
  void EndSilently() { End(true); }

  // Nesting
  SequenceCore* Parent() const { return m_parent; }
  bool IsAncestorOrSelf(const TweenCore* other) const;
  void BecomeNested(SequenceCore* parent);
  // Moves to `localTime` seconds after the tween's place in the sequence (never backward).
  void AdvanceNestedTo(double localTime);
  // Sends a started tween back to its start values for the next loop of its sequence.
  void ResetForReplay();
  // A top-level tween that has not ended plays again from its beginning, as if just made:
  // delay, start values (read again) and OnStart. False, doing nothing, once it has ended,
  // while nested, or from inside its own step.
  bool Restart();

 protected:
  TweenCore() = default;

  // Reads start values; called once, when the delay has passed.
  virtual void Startup() = 0;
  // Applies the state at `position` seconds into the current loop.
  virtual void Render(double position, bool reversed) = 0;
  // Applies exactly the end values (the start values when `atStart`).
  virtual void RenderEnd(bool atStart) = 0;
  // Applies the start values again (sequence replay).
  virtual void RenderRewind() = 0;
  // Runs the rest of a loop that is about to restart, and rewinds for the next one.
  virtual void FinishLoopPass() {}
  virtual void BeginLoopPass() {}
  virtual void OnEnd(bool silent) { (void)silent; }
  // Forgets what the tween read or was given for its start (Restart).
  virtual void OnRestart() {}

  // Eased progress at `position` seconds into a loop; a reversed (yoyo) loop runs from 1 to 0.
  float Progress(double position, bool reversed) const;
  // Sequences cannot play backwards; their yoyo loops restart instead.
  virtual bool SupportsYoyo() const { return true; }
  // True when a call out has killed, completed or rewound this tween since `epoch`.
  bool Interrupted(std::uint32_t epoch) const {
    return m_ended || m_passComplete || m_epoch != epoch;
  }
  std::uint32_t Epoch() const { return m_epoch; }
  // Calls `callback` (if any) and tells whether that interrupted the step.
  bool Invoke(const Callback& callback, std::uint32_t epoch);
  void End(bool silent);

 private:
  static Callback MakeCallback(std::function<void()> fn);
  bool ReversedPass() const;
  float EaseAt(float t) const;
  void FinishLastPass(std::uint32_t epoch);
  bool Start(std::uint32_t epoch);

  TweenId m_id;
  double m_delay = 0.0;
  int m_loops = 1;  // < 0: endless
  LoopType m_loopType = LoopType::Restart;
  Ease m_ease = Ease::OutQuad;
  std::shared_ptr<const FloatCurve> m_easeCurve;
  std::shared_ptr<const std::function<float(float)>> m_easeFunction;
  bool m_unscaledTime = false;
  bool m_hasLink = false;
  std::weak_ptr<const void> m_link;
  Callback m_onStart, m_onUpdate, m_onStepComplete, m_onComplete, m_onKill;

  SequenceCore* m_parent = nullptr;
  bool m_playing = true;
  bool m_delayDone = false;
  bool m_started = false;
  bool m_passComplete = false;  // played to the end (nested: for this pass of the sequence)
  bool m_finishing = false;     // between reaching the end and m_passComplete: callbacks run
  bool m_ended = false;
  double m_delayElapsed = 0.0;
  double m_position = 0.0;  // seconds into the current loop
  int m_completedLoops = 0;
  double m_localTime = 0.0;  // nested: time since the tween's place in the sequence
  std::uint32_t m_epoch = 0;
};

}  // namespace engine::detail
