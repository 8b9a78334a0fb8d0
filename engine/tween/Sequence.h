#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Tween.h"

namespace engine {

namespace detail {
class SequenceCore;
}

// Handle to a sequence: a timeline of tweens, intervals and callbacks played as one tween.
// Build it before its first update; a tween added to it leaves the manager's top level and
// is driven (and ended) by the sequence. Adding fails with a warning once the sequence has
// started, or for a tween that is running, already nested or an ancestor of the sequence.
class Sequence : public TweenChain<Sequence> {
 public:
  Sequence() = default;

  // At the current end.
  Sequence& Append(const Tween& tween);
  // At the start of the last tween appended, inserted or prepended.
  Sequence& Join(const Tween& tween);
  // At `seconds` from the start (may overlap others).
  Sequence& Insert(float seconds, const Tween& tween);
  // At the start, moving everything else later by the tween's length.
  Sequence& Prepend(const Tween& tween);
  Sequence& AppendInterval(float seconds);
  Sequence& PrependInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float seconds, std::function<void()> callback);
  Sequence& PrependCallback(std::function<void()> callback);

 private:
  friend class TweenManager;
  explicit Sequence(std::weak_ptr<detail::TweenCore> core) : TweenChain(std::move(core)) {}

  std::shared_ptr<detail::SequenceCore> Typed() const;
};

}  // namespace engine
