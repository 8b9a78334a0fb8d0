/*
 * Passes each building call on the handle to the timeline core behind it. Typed() gives that core
 * only while the sequence is live, so on an empty or ended handle the calls do nothing. The core's
 * true or false answer is dropped, and the same handle comes back either way, so a chain carries
 * on after a refused item.
 */
#include "engine/tween/Sequence.h"

#include <utility>

#include "engine/tween/SequenceCore.h"

namespace engine {

Sequence& Sequence::Append(const Tween& tween) {
  // An ended or empty tween handle locks to null, which CanTake turns down without a warning.
  if (auto core = Typed()) core->Append(tween.Lock());
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  if (auto core = Typed()) core->Join(tween.Lock());
  return *this;
}

Sequence& Sequence::Insert(float seconds, const Tween& tween) {
  if (auto core = Typed()) core->Insert(seconds, tween.Lock());
  return *this;
}

Sequence& Sequence::Prepend(const Tween& tween) {
  if (auto core = Typed()) core->Prepend(tween.Lock());
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto core = Typed()) core->AppendInterval(seconds);
  return *this;
}

Sequence& Sequence::PrependInterval(float seconds) {
  if (auto core = Typed()) core->PrependInterval(seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (auto core = Typed()) core->AppendCallback(std::move(callback));
  return *this;
}

Sequence& Sequence::InsertCallback(float seconds, std::function<void()> callback) {
  if (auto core = Typed()) core->InsertCallback(seconds, std::move(callback));
  return *this;
}

Sequence& Sequence::PrependCallback(std::function<void()> callback) {
  if (auto core = Typed()) core->PrependCallback(std::move(callback));
  return *this;
}

// The cast is unchecked: it relies on the private constructor's callers passing a SequenceCore. A
// null from Lock() stays null.
std::shared_ptr<detail::SequenceCore> Sequence::Typed() const {
  return std::static_pointer_cast<detail::SequenceCore>(Lock());
}

}  // namespace engine
