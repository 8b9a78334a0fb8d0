#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/BlockPool.h"
#include "engine/tween/TweenCore.h"

namespace engine::detail {

// A timeline of nested tweens and callbacks. Its items are kept in order of start time
// (ties in the order they were added), and it plays them by sending each item it has
// reached to its local time, so a long frame still completes earlier items first.
class SequenceCore final : public TweenCore {
 public:
  SequenceCore() = default;

  // Each returns false (and logs why) when the item can't be added: the sequence has
  // started or is itself nested, or the tween is running, nested or an ancestor.
  bool Insert(double at, const std::shared_ptr<TweenCore>& tween);
  bool Append(const std::shared_ptr<TweenCore>& tween);
  bool Join(const std::shared_ptr<TweenCore>& tween);
  bool Prepend(const std::shared_ptr<TweenCore>& tween);
  bool InsertInterval(double at, double seconds);
  bool AppendInterval(double seconds);
  bool PrependInterval(double seconds);
  bool InsertCallback(double at, std::function<void()> callback);
  bool AppendCallback(std::function<void()> callback);
  bool PrependCallback(std::function<void()> callback);

  double LoopDuration() const override { return m_duration; }

 protected:
  void Startup() override {}
  void Render(double position, bool reversed) override;
  void RenderEnd(bool atStart) override;
  void RenderRewind() override;
  void FinishLoopPass() override;
  void BeginLoopPass() override { RenderRewind(); }
  void OnEnd(bool silent) override;
  bool SupportsYoyo() const override { return false; }

 private:
  struct Item {
    double start = 0.0;
    std::shared_ptr<TweenCore> tween;                 // a tween, or
    std::shared_ptr<std::function<void()>> callback;  // a callback
    bool fired = false;
  };

  bool CanChange() const;
  bool CanTake(const std::shared_ptr<TweenCore>& tween) const;
  void Place(double start, const std::shared_ptr<TweenCore>& tween);
  void AddItem(Item item);
  void ShiftAll(double seconds);

  // Pooled storage: doors and lamps build a sequence per command during the drive.
  std::vector<Item, BlockPool::Allocator<Item>> m_items;
  double m_duration = 0.0;
  double m_lastInsertStart = 0.0;  // where Join places its tween
};

}  // namespace engine::detail
