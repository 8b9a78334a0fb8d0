/*
 * Plays a timeline from a start-sorted list of tweens and callbacks, together with its end time
 * and the start that Join reuses. A tween is nested before it is measured, because nesting turns
 * endless loops into one and so gives it a finite length. During play the base class passes in a
 * position within the current pass, and items already reached are sent to their own local time. A
 * new pass rewinds the items instead of rebuilding them.
 */
#include "engine/tween/SequenceCore.h"

#include <algorithm>
#include <utility>

#include "engine/core/Log.h"

namespace engine::detail {

bool SequenceCore::Insert(double at, const std::shared_ptr<TweenCore>& tween) {
  if (!CanChange() || !CanTake(tween)) return false;
  tween->BecomeNested(this);
  Place(std::max(0.0, at), tween);
  return true;
}

bool SequenceCore::Append(const std::shared_ptr<TweenCore>& tween) {
  return Insert(m_duration, tween);
}

bool SequenceCore::Join(const std::shared_ptr<TweenCore>& tween) {
  return Insert(m_lastInsertStart, tween);
}

bool SequenceCore::Prepend(const std::shared_ptr<TweenCore>& tween) {
  if (!CanChange() || !CanTake(tween)) return false;
  // Nesting first: it settles the loops, and so the length to make room for.
  tween->BecomeNested(this);
  // With items at 0 and 2 and an end at 3, a tween of 1.5 moves them to 1.5 and 3.5, and the end
  // to 4.5.
  ShiftAll(tween->FullDuration());
  Place(0.0, tween);
  return true;
}

// Stores no item and can only push the end out. The start used by Join stays put, so a tween
// joined after an interval still lines up with the last tween placed.
bool SequenceCore::InsertInterval(double at, double seconds) {
  if (!CanChange()) return false;
  m_duration = std::max(m_duration, std::max(0.0, at) + std::max(0.0, seconds));
  return true;
}

bool SequenceCore::AppendInterval(double seconds) { return InsertInterval(m_duration, seconds); }

bool SequenceCore::PrependInterval(double seconds) {
  if (!CanChange()) return false;
  ShiftAll(std::max(0.0, seconds));
  return true;
}

bool SequenceCore::InsertCallback(double at, std::function<void()> callback) {
  if (!CanChange() || !callback) return false;
  Item item;
  item.start = std::max(0.0, at);
  item.callback = BlockPool::MakeShared<std::function<void()>>(std::move(callback));
  m_duration = std::max(m_duration, item.start);
  AddItem(std::move(item));
  return true;
}

bool SequenceCore::AppendCallback(std::function<void()> callback) {
  return InsertCallback(m_duration, std::move(callback));
}

bool SequenceCore::PrependCallback(std::function<void()> callback) {
  return InsertCallback(0.0, std::move(callback));
}

void SequenceCore::Render(double position, bool /*reversed*/) {
  const std::uint32_t epoch = Epoch();
  // Items are not added once the sequence runs, so indices stay valid across call-outs.
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    Item& item = m_items[i];
    if (position + kTimeEpsilon < item.start) break;
    if (item.tween) {
      item.tween->AdvanceNestedTo(position - item.start);
    } else if (!item.fired) {
      // Marked before the call, so a callback that completes this sequence is not fired a second
      // time by the nested Render.
      item.fired = true;
      const auto running = item.callback;
      (*running)();
    }
    if (Interrupted(epoch)) return;
  }
}

void SequenceCore::RenderEnd(bool /*atStart*/) { Render(m_duration, false); }

void SequenceCore::RenderRewind() {
  // Backwards, so that a target animated by several items ends on its first start value.
  for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
    if (it->tween)
      it->tween->ResetForReplay();
    else
      it->fired = false;
  }
}

// Plays the rest of the pass before it is rewound, so items near the end are not lost when a long
// frame steps over it.
void SequenceCore::FinishLoopPass() { Render(m_duration, false); }

void SequenceCore::OnEnd(bool silent) {
  for (Item& item : m_items) {
    if (!item.tween) continue;
    if (silent)
      item.tween->EndSilently();
    else
      item.tween->Kill(false);
  }
}

bool SequenceCore::CanChange() const {
  if (IsEnded()) return false;
  if (HasStarted()) {
    Log::Warning("Tween: a sequence can't be changed once it has started");
    return false;
  }
  // The parent reserved room for the length this sequence had when it was nested.
  if (IsNested()) {
    Log::Warning("Tween: a nested sequence can't be changed");
    return false;
  }
  return true;
}

bool SequenceCore::CanTake(const std::shared_ptr<TweenCore>& tween) const {
  if (!tween || tween->IsEnded()) return false;
  if (tween->IsNested()) {
    Log::Warning("Tween: a tween can belong to one sequence only");
    return false;
  }
  if (tween->HasStarted()) {
    Log::Warning("Tween: a running tween can't be added to a sequence");
    return false;
  }
  if (IsAncestorOrSelf(tween.get())) {
    Log::Warning("Tween: a sequence can't contain itself");
    return false;
  }
  return true;
}

void SequenceCore::Place(double start, const std::shared_ptr<TweenCore>& tween) {
  Item item;
  item.start = start;
  item.tween = tween;
  AddItem(std::move(item));
  // With an end at 2, a tween of 1 placed at 0.5 leaves the end alone; placed at 1.5 it moves the
  // end to 2.5.
  m_duration = std::max(m_duration, start + tween->FullDuration());
  m_lastInsertStart = start;
}

void SequenceCore::AddItem(Item item) {
  const auto at =
      std::upper_bound(m_items.begin(), m_items.end(), item.start,
                       [](double start, const Item& other) { return start < other.start; });
  m_items.insert(at, std::move(item));
}

// An equal shift keeps the sorted order, so the list needs no new sort.
void SequenceCore::ShiftAll(double seconds) {
  for (Item& item : m_items) item.start += seconds;
  m_duration += seconds;
  m_lastInsertStart += seconds;
}

}  // namespace engine::detail
