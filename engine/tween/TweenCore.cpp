/*
 * Runs the clock shared by tweens and sequences: delay, start, loop passes, then the end, with
 * subclasses supplying the rendering through hooks. Advance drives it by time steps,
 * AdvanceNestedTo turns a parent's position into such a step, and Complete jumps to the last pass.
 * Ending, rewinding or restarting raises the epoch, and code that calls out compares it
 * afterwards, so a callback that changes the tween stops the step in progress. A top-level tween
 * ends after its last pass, while a nested one waits so that its parent can replay it.
 */
#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/core/BlockPool.h"
#include "engine/core/Log.h"
#include "engine/tween/SequenceCore.h"

namespace engine::detail {

void TweenCore::SetDelay(float seconds) {
  // A nested tween's delay is part of the length its sequence made room for, so it is fixed from
  // then on.
  if (m_parent != nullptr || m_started) return;
  m_delay = std::max(0.0, static_cast<double>(seconds));
}

void TweenCore::SetLoops(int loops, LoopType type) {
  if (m_parent != nullptr) return;
  if (type == LoopType::Yoyo && !SupportsYoyo()) {
    Log::Warning("Tween: sequences can't loop as yoyo; they restart instead");
    type = LoopType::Restart;
  }
  // -3 is stored as -1, 0 as 1, and 4 stays 4.
  m_loops = loops < 0 ? -1 : std::max(1, loops);
  m_loopType = type;
}

// EaseAt asks the function first, then the curve, then this value, so both others must be cleared
// for it to take effect.
void TweenCore::SetEase(Ease ease) {
  m_ease = ease;
  m_easeCurve.reset();
  m_easeFunction.reset();
}

void TweenCore::SetEase(FloatCurve curve) {
  m_easeCurve = BlockPool::MakeShared<const FloatCurve>(std::move(curve));
  m_easeFunction.reset();
}

void TweenCore::SetEase(std::shared_ptr<const FloatCurve> curve) {
  if (!curve) {
    SetEase(Ease::OutQuad);
    return;
  }
  m_easeCurve = std::move(curve);
  m_easeFunction.reset();
}

void TweenCore::SetEase(std::function<float(float)> ease) {
  m_easeCurve.reset();
  m_easeFunction.reset();
  if (ease) m_easeFunction = std::make_shared<const std::function<float(float)>>(std::move(ease));
}

void TweenCore::SetLink(std::weak_ptr<const void> token) {
  // An empty weak_ptr also reports itself as expired, so a separate flag is needed to tell an
  // unlinked tween from one whose token is gone.
  m_hasLink = true;
  m_link = std::move(token);
}

double TweenCore::FullDuration() const {
  if (IsInfinite()) return std::numeric_limits<double>::infinity();
  // A delay of 0.5 and three loops of 2 give 6.5.
  return m_delay + LoopDuration() * m_loops;
}

double TweenCore::Elapsed() const {
  // The last pass is not added to m_completedLoops, so it is counted here: three loops of 2 finish
  // with a count of 2 and report 6.
  if (m_passComplete) return LoopDuration() * std::max(1, m_completedLoops + 1);
  return LoopDuration() * m_completedLoops + m_position;
}

void TweenCore::Advance(double deltaTime) {
  if (m_ended || m_passComplete || m_finishing) return;
  const std::uint32_t epoch = m_epoch;
  double step = std::max(0.0, deltaTime);
  if (!m_delayDone) {
    m_delayElapsed += step;
    if (m_delayElapsed + kTimeEpsilon < m_delay) return;
    // Time beyond the delay is played at once: with a delay of 1, 0.9 already waited and a step of
    // 0.25, 0.15 goes to the tween.
    step = std::max(0.0, m_delayElapsed - m_delay);
    m_delayDone = true;
  }
  if (!m_started && !Start(epoch)) return;

  const double duration = LoopDuration();
  m_position += step;
  // One long step may finish several passes. With endless loops of 1, position 0.75 and a step of
  // 1.5 make 2.25, so two passes finish and 0.25 is left to render.
  while (m_position + kTimeEpsilon >= duration) {
    if (!IsInfinite() && m_completedLoops + 1 >= m_loops) {
      FinishLastPass(epoch);
      return;
    }
    FinishLoopPass();
    if (Interrupted(epoch)) return;
    ++m_completedLoops;
    m_position = std::max(0.0, m_position - duration);
    if (Invoke(m_onStepComplete, epoch)) return;
    BeginLoopPass();
    if (Interrupted(epoch)) return;
    // Endless loops of no length would never leave this loop: one loop per step.
    if (duration <= 0.0) break;
  }
  Render(m_position, ReversedPass());
  if (Interrupted(epoch)) return;
  Invoke(m_onUpdate, epoch);
}

void TweenCore::Complete() {
  // Also while finishing: an OnUpdate that completes its own tween must not recurse.
  if (m_ended || m_passComplete || m_finishing) return;
  if (LinkExpired()) {
    EndSilently();
    return;
  }
  const std::uint32_t epoch = m_epoch;
  m_delayDone = true;
  if (!m_started && !Start(epoch)) return;
  // The count also picks the direction of the last pass: a yoyo of two loops gets 1, which is odd,
  // and so finishes on its start value. Skipped passes do not call OnStepComplete.
  if (!IsInfinite()) m_completedLoops = m_loops - 1;
  FinishLastPass(epoch);
}

void TweenCore::Kill(bool complete) {
  if (m_ended) return;
  if (complete) Complete();
  End(false);
}

bool TweenCore::IsAncestorOrSelf(const TweenCore* other) const {
  for (const TweenCore* node = this; node != nullptr; node = node->m_parent) {
    if (node == other) return true;
  }
  return false;
}

void TweenCore::BecomeNested(SequenceCore* parent) {
  m_parent = parent;
  // Control calls on the handle no longer get through once nested, so a paused tween could not be
  // resumed.
  m_playing = true;
  if (IsInfinite()) {
    Log::Warning("Tween: endless loops inside a sequence play once");
    m_loops = 1;
  }
}

void TweenCore::AdvanceNestedTo(double localTime) {
  if (m_ended || m_passComplete || m_finishing) return;
  if (LinkExpired()) {
    EndSilently();
    return;
  }
  // Going from local time 0.4 to 1.0 advances by 0.6. An earlier time gives a negative step, which
  // Advance treats as zero.
  const double step = localTime - m_localTime;
  m_localTime = std::max(m_localTime, localTime);
  Advance(step);
}

void TweenCore::ResetForReplay() {
  if (m_ended) return;
  if (m_started) RenderRewind();
  ++m_epoch;
  // Start values stay as read on the first pass, and OnStart does not fire again.
  m_delayDone = false;
  m_delayElapsed = 0.0;
  m_position = 0.0;
  m_completedLoops = 0;
  m_passComplete = false;
  m_finishing = false;
  m_localTime = 0.0;
}

bool TweenCore::Restart() {
  if (m_ended || m_parent != nullptr || m_finishing) return false;
  ++m_epoch;
  m_delayDone = false;
  m_delayElapsed = 0.0;
  // Unlike ResetForReplay, this makes the next advance run Startup and OnStart again.
  m_started = false;
  m_position = 0.0;
  m_completedLoops = 0;
  m_passComplete = false;
  m_localTime = 0.0;
  OnRestart();
  return true;
}

float TweenCore::Progress(double position, bool reversed) const {
  const double duration = LoopDuration();
  if (duration <= 0.0) return EaseAt(reversed ? 0.0f : 1.0f);
  // On a reversed pass of length 2, position 0.5 becomes 1.5, so the ease is evaluated at 0.75 and
  // runs backwards.
  const double played = reversed ? duration - position : position;
  return EaseAt(static_cast<float>(std::clamp(played / duration, 0.0, 1.0)));
}

float TweenCore::EaseAt(float t) const {
  if (m_easeFunction) return (*m_easeFunction)(t);
  if (m_easeCurve) {
    const float start = m_easeCurve->StartTime();
    // On a curve from time 2 to 6, a t of 0.25 samples time 3.
    return m_easeCurve->Evaluate(start + (m_easeCurve->EndTime() - start) * t);
  }
  return Easing::Evaluate(m_ease, t);
}

bool TweenCore::Invoke(const Callback& callback, std::uint32_t epoch) {
  if (callback) {
    // A callback may replace itself; the copy keeps the running function alive.
    const Callback running = callback;  // NOLINT(performance-unnecessary-copy-initialization)
    (*running)();
  }
  return Interrupted(epoch);
}

void TweenCore::End(bool silent) {
  if (m_ended) return;
  // Set before the hooks run, so a Kill made from inside them returns at once.
  m_ended = true;
  ++m_epoch;
  OnEnd(silent);
  if (!silent && m_onKill) {
    const Callback running = m_onKill;
    (*running)();
  }
}

TweenCore::Callback TweenCore::MakeCallback(std::function<void()> fn) {
  if (!fn) return nullptr;
  return BlockPool::MakeShared<const std::function<void()>>(std::move(fn));
}

bool TweenCore::ReversedPass() const {
  return m_loopType == LoopType::Yoyo && m_completedLoops % 2 == 1;
}

void TweenCore::FinishLastPass(std::uint32_t epoch) {
  // Keeps Advance and Complete from entering again while the callbacks below run.
  m_finishing = true;
  m_position = LoopDuration();
  RenderEnd(ReversedPass());
  if (Interrupted(epoch)) return;
  if (Invoke(m_onUpdate, epoch)) return;
  if (Invoke(m_onStepComplete, epoch)) return;
  m_finishing = false;
  m_passComplete = true;
  if (m_onComplete) {
    const Callback running = m_onComplete;
    (*running)();
  }
  if (m_parent == nullptr) End(false);
}

bool TweenCore::Start(std::uint32_t epoch) {
  // Set before Startup and OnStart, so a callback that completes the tween does not start it
  // twice.
  m_started = true;
  Startup();
  if (Interrupted(epoch)) return false;
  return !Invoke(m_onStart, epoch);
}

}  // namespace engine::detail
