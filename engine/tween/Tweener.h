#pragma once

#include <memory>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenerCore.h"

namespace engine {

// Handle to a tween of one value (float, int, vec2, vec3, vec4 or quat).
template <class T>
class Tweener : public TweenChain<Tweener<T>> {
 public:
  Tweener() = default;

  // Plays from the end value given at creation to the value the target has now, and shows
  // the start at once. Only before the tween has started.
  Tweener& From() {
    if (auto core = Typed()) core->FromCurrentEnd();
    return *this;
  }
  // Plays from `value` to the end value, and shows `value` at once.
  Tweener& From(const T& value) {
    if (auto core = Typed()) core->FromValue(value);
    return *this;
  }
  Tweener& ChangeEndValue(const T& value) {
    if (auto core = Typed()) core->ChangeEndValue(value);
    return *this;
  }
  // Plays again toward `endValue` over `duration` seconds from what the target has at its
  // next step, keeping its ease, id, link and callbacks: what killing it and making a new
  // one would do, without making one. False (nothing done) once the tween has ended or when
  // it is nested in a sequence.
  bool Restart(const T& endValue, float duration) {
    auto core = Typed();
    if (!core || core->IsNested() || !core->Restart()) return false;
    core->ChangeEndValue(endValue);
    core->ChangeDuration(duration);
    return true;
  }

 private:
  friend class TweenManager;
  explicit Tweener(std::weak_ptr<detail::TweenCore> core)
      : TweenChain<Tweener<T>>(std::move(core)) {}

  std::shared_ptr<detail::TweenerCore<T>> Typed() const {
    return std::static_pointer_cast<detail::TweenerCore<T>>(this->Lock());
  }
};

}  // namespace engine
