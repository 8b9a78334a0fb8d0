/*
 * Forwards handle calls to a tween core that the handle refers to only weakly. Queries and setters
 * go through Lock, which yields null once the core is gone or has ended; queries then return a
 * neutral value and setters do nothing but still return the handle, so a chain can go on. Control
 * calls go through LockTopLevel, which also refuses nested tweens.
 */
#include "engine/tween/Tween.h"

#include <limits>
#include <utility>

#include "engine/tween/TweenCore.h"

namespace engine {

bool Tween::IsActive() const { return Lock() != nullptr; }

bool Tween::IsPlaying() const {
  const auto core = Lock();
  return core && core->IsPlaying();
}

bool Tween::IsNested() const {
  const auto core = Lock();
  return core && core->IsNested();
}

float Tween::Duration(bool includeLoops) const {
  const auto core = Lock();
  if (!core) return 0.0f;
  if (!includeLoops) return static_cast<float>(core->LoopDuration());
  if (core->IsInfinite()) return std::numeric_limits<float>::infinity();
  // Three loops of 0.5 seconds give 1.5. The endless case has to leave earlier, since its loop
  // count is not a real number of passes.
  return static_cast<float>(core->LoopDuration() * core->Loops());
}

float Tween::Elapsed() const {
  const auto core = Lock();
  return core ? static_cast<float>(core->Elapsed()) : 0.0f;
}

TweenId Tween::Id() const {
  const auto core = Lock();
  return core ? core->Id() : TweenId();
}

Tween& Tween::SetId(TweenId id) {
  if (auto core = Lock()) core->SetId(std::move(id));
  return *this;
}

// Reaches nested tweens too, but the core ignores a delay set once the tween is nested or has
// started.
Tween& Tween::SetDelay(float seconds) {
  if (auto core = Lock()) core->SetDelay(seconds);
  return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto core = Lock()) core->SetLoops(loops, type);
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  if (auto core = Lock()) core->SetEase(ease);
  return *this;
}

// The curve is moved into storage owned by the core, so the caller need not keep it.
Tween& Tween::SetEase(FloatCurve curve) {
  if (auto core = Lock()) core->SetEase(std::move(curve));
  return *this;
}

Tween& Tween::SetEase(std::shared_ptr<const FloatCurve> curve) {
  if (auto core = Lock()) core->SetEase(std::move(curve));
  return *this;
}

Tween& Tween::SetEase(std::function<float(float)> ease) {
  if (auto core = Lock()) core->SetEase(std::move(ease));
  return *this;
}

Tween& Tween::SetUpdate(bool unscaledTime) {
  if (auto core = Lock()) core->SetUnscaledTime(unscaledTime);
  return *this;
}

Tween& Tween::SetLink(std::weak_ptr<const void> token) {
  if (auto core = Lock()) core->SetLink(std::move(token));
  return *this;
}

Tween& Tween::OnStart(std::function<void()> callback) {
  if (auto core = Lock()) core->SetOnStart(std::move(callback));
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  if (auto core = Lock()) core->SetOnUpdate(std::move(callback));
  return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
  if (auto core = Lock()) core->SetOnStepComplete(std::move(callback));
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto core = Lock()) core->SetOnComplete(std::move(callback));
  return *this;
}

Tween& Tween::OnComplete(TweenCallback callback) {
  if (auto core = Lock()) core->SetOnComplete(std::move(callback));
  return *this;
}

Tween& Tween::OnKill(std::function<void()> callback) {
  if (auto core = Lock()) core->SetOnKill(std::move(callback));
  return *this;
}

void Tween::Pause() {
  if (auto core = LockTopLevel()) core->Pause();
}

void Tween::Play() {
  if (auto core = LockTopLevel()) core->Play();
}

void Tween::TogglePause() {
  if (auto core = LockTopLevel()) core->IsPaused() ? core->Play() : core->Pause();
}

void Tween::Complete() {
  // The locked pointer holds the core alive for the whole call, even if a callback run by it drops
  // the owner's reference.
  if (auto core = LockTopLevel()) core->Complete();
}

void Tween::Kill(bool complete) {
  if (auto core = LockTopLevel()) core->Kill(complete);
}

// A core can outlive its end while something still holds it, so a successful lock alone does not
// mean the tween is live.
std::shared_ptr<detail::TweenCore> Tween::Lock() const {
  auto core = m_core.lock();
  if (core && core->IsEnded()) return nullptr;
  return core;
}

std::shared_ptr<detail::TweenCore> Tween::LockTopLevel() const {
  auto core = Lock();
  if (core && core->IsNested()) return nullptr;
  return core;
}

}  // namespace engine
