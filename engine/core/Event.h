#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

namespace detail {

// The part of an event that a subscription can reach after the event is gone.
class EventCoreBase {
 public:
  virtual ~EventCoreBase() = default;
  virtual void Remove(std::uint64_t slotId) = 0;
};

}  // namespace detail

// A handle to one subscriber of an event. Removing it (or destroying it) takes the
// handler out of the event; a subscription outliving its event is harmless.
class Subscription {
 public:
  Subscription() = default;
  Subscription(std::weak_ptr<detail::EventCoreBase> core, std::uint64_t slotId)
      : m_core(std::move(core)), m_slotId(slotId) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept { *this = std::move(other); }
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Remove();
      m_core = std::move(other.m_core);
      m_slotId = std::exchange(other.m_slotId, 0);
    }
    return *this;
  }
  ~Subscription() { Remove(); }

  void Remove() {
    if (auto core = m_core.lock()) core->Remove(m_slotId);
    m_core.reset();
    m_slotId = 0;
  }
  // Keeps the handler subscribed for the event's whole life.
  void Detach() {
    m_core.reset();
    m_slotId = 0;
  }
  bool IsActive() const { return !m_core.expired(); }

 private:
  std::weak_ptr<detail::EventCoreBase> m_core;
  std::uint64_t m_slotId = 0;
};

// Keeps several subscriptions alive together and removes them together.
class SubscriptionGroup {
 public:
  void Add(Subscription subscription) { m_subscriptions.push_back(std::move(subscription)); }
  SubscriptionGroup& operator+=(Subscription subscription) {
    Add(std::move(subscription));
    return *this;
  }
  void Clear() { m_subscriptions.clear(); }

 private:
  std::vector<Subscription> m_subscriptions;
};

namespace detail {

template <class... Args>
struct EventSlot {
  std::uint64_t id;
  std::function<void(Args...)> handler;
  std::atomic<bool> alive{true};
};

template <class... Args>
using EventSlotList = std::vector<std::shared_ptr<EventSlot<Args...>>>;

// Subscriber list kept as an immutable snapshot, replaced by compare-and-swap: a raise
// walks the snapshot it took, so handlers may subscribe, unsubscribe or clear during a
// raise, from any thread. A removed handler is marked dead at once and is not called
// again, even by a raise already under way.
template <class... Args>
class ConcurrentEventCore final : public EventCoreBase {
 public:
  using Slot = EventSlot<Args...>;
  using List = EventSlotList<Args...>;

  std::uint64_t Add(std::function<void(Args...)> handler) {
    auto slot = std::make_shared<Slot>();
    slot->id = m_nextId.fetch_add(1, std::memory_order_relaxed);
    slot->handler = std::move(handler);
    Update([&](const List& old) {
      auto next = std::make_shared<List>(old);
      next->push_back(slot);
      return next;
    });
    return slot->id;
  }

  void Remove(std::uint64_t slotId) override {
    Update([&](const List& old) {
      auto next = std::make_shared<List>();
      next->reserve(old.size());
      for (const auto& slot : old) {
        if (slot->id == slotId)
          slot->alive.store(false, std::memory_order_release);
        else
          next->push_back(slot);
      }
      return next;
    });
  }

  void Clear() {
    Update([&](const List& old) {
      for (const auto& slot : old) slot->alive.store(false, std::memory_order_release);
      return std::make_shared<List>();
    });
  }

  template <class... CallArgs>
  void Raise(CallArgs&&... args) const {
    auto snapshot = Load();
    if (!snapshot) return;
    for (const auto& slot : *snapshot) {
      if (slot->alive.load(std::memory_order_acquire)) slot->handler(args...);
    }
  }

  std::size_t Count() const {
    auto snapshot = Load();
    return snapshot ? snapshot->size() : 0;
  }

 private:
  std::shared_ptr<const List> Load() const {
    return std::atomic_load_explicit(&m_list, std::memory_order_acquire);
  }

  template <class MakeNext>
  void Update(MakeNext makeNext) {
    auto expected = std::atomic_load_explicit(&m_list, std::memory_order_acquire);
    for (;;) {
      static const List empty;
      std::shared_ptr<const List> next = makeNext(expected ? *expected : empty);
      if (std::atomic_compare_exchange_weak_explicit(
              &m_list, &expected, next, std::memory_order_acq_rel, std::memory_order_acquire))
        return;
    }
  }

  std::shared_ptr<const List> m_list;
  std::atomic<std::uint64_t> m_nextId{1};
};

// The main thread's subscriber list, changed in place so that subscribing, unsubscribing
// and raising allocate nothing once the list has reached its size: removed slots are kept
// for the next subscriber. It behaves as a snapshot would: a raise calls only the handlers
// subscribed when it began, a removed handler is not called again, even by a raise already
// under way, and the slots removed during a raise leave the list when the outermost raise
// ends (their handlers may still be running).
template <class... Args>
class LocalEventCore final : public EventCoreBase {
 public:
  using Slot = EventSlot<Args...>;

  std::uint64_t Add(std::function<void(Args...)> handler) {
    std::shared_ptr<Slot> slot;
    if (m_spare.empty()) {
      slot = std::make_shared<Slot>();
    } else {
      slot = std::move(m_spare.back());
      m_spare.pop_back();
      slot->alive.store(true, std::memory_order_relaxed);
    }
    slot->id = m_nextId++;
    slot->handler = std::move(handler);
    m_slots.push_back(std::move(slot));
    return m_nextId - 1;
  }

  void Remove(std::uint64_t slotId) override {
    for (const auto& slot : m_slots) {
      if (slot && slot->id == slotId) slot->alive.store(false, std::memory_order_relaxed);
    }
    RemoveDead();
  }

  void Clear() {
    for (const auto& slot : m_slots)
      if (slot) slot->alive.store(false, std::memory_order_relaxed);
    RemoveDead();
  }

  template <class... CallArgs>
  void Raise(CallArgs&&... args) {
    // Handlers subscribed during the raise sit past `count`; the list may grow (and move)
    // under the walk, but no slot leaves it before the outermost raise ends.
    const std::size_t count = m_slots.size();
    ++m_busy;
    for (std::size_t i = 0; i < count; ++i) {
      Slot* slot = m_slots[i].get();
      if (slot && slot->alive.load(std::memory_order_relaxed)) slot->handler(args...);
    }
    --m_busy;
    RemoveDead();
  }

  // Makes room for `count` subscribers at once, so the first subscriptions of a warm frame
  // neither make slots nor grow the lists.
  void Reserve(std::size_t count) {
    m_slots.reserve(count);
    m_spare.reserve(count);
    while (m_spare.size() < count) m_spare.push_back(std::make_shared<Slot>());
  }

  std::size_t Count() const {
    std::size_t count = 0;
    for (const auto& slot : m_slots)
      if (slot && slot->alive.load(std::memory_order_relaxed)) ++count;
    return count;
  }

 private:
  // Outside any raise: dead slots leave the list, in order, and wait for reuse with their
  // handlers released. Releasing a handler may reach this event (a captured subscription
  // going): meanwhile the event counts as busy, and a slot that died then is swept next.
  void RemoveDead() {
    if (m_busy > 0) return;
    ++m_busy;
    bool again = true;
    while (again) {
      again = false;
      std::size_t kept = 0;
      for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i]->alive.load(std::memory_order_relaxed)) {
          if (kept != i) m_slots[kept] = std::move(m_slots[i]);
          ++kept;
          continue;
        }
        std::shared_ptr<Slot> slot = std::move(m_slots[i]);
        std::function<void(Args...)> released = std::exchange(slot->handler, nullptr);
        m_spare.push_back(std::move(slot));
        released = nullptr;
        again = true;
      }
      m_slots.resize(kept);
    }
    --m_busy;
  }

  std::vector<std::shared_ptr<Slot>> m_slots;
  std::vector<std::shared_ptr<Slot>> m_spare;  // removed slots, their handlers released
  int m_busy = 0;                              // raises (and a sweep) under way
  std::uint64_t m_nextId = 1;
};

template <bool Concurrent, class... Args>
class BasicEvent {
 public:
  using Handler = std::function<void(Args...)>;

  BasicEvent() : m_core(std::make_shared<Core>()) {}
  BasicEvent(const BasicEvent&) = delete;
  BasicEvent& operator=(const BasicEvent&) = delete;

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    auto id = m_core->Add(std::move(handler));
    return Subscription(m_core, id);
  }
  template <class... CallArgs>
  void Raise(CallArgs&&... args) const {
    // Held for the raise: a handler may destroy the event's owner.
    const std::shared_ptr<Core> core = m_core;
    core->Raise(std::forward<CallArgs>(args)...);
  }
  template <class... CallArgs>
  void operator()(CallArgs&&... args) const {
    Raise(std::forward<CallArgs>(args)...);
  }
  // Drops every subscriber; their subscriptions become inert.
  void Clear() { m_core->Clear(); }
  // Room for `count` subscribers made now (at load) rather than by the first subscriptions.
  void Reserve(std::size_t count) requires(!Concurrent) { m_core->Reserve(count); }
  std::size_t SubscriberCount() const { return m_core->Count(); }

 private:
  using Core =
      std::conditional_t<Concurrent, ConcurrentEventCore<Args...>, LocalEventCore<Args...>>;

  std::shared_ptr<Core> m_core;
};

}  // namespace detail

// Multicast event for the main thread.
template <class... Args>
using Event = detail::BasicEvent<false, Args...>;

// Multicast event whose subscriber list changes by compare-and-swap, so it can be
// raised, subscribed and cleared from several threads at once.
template <class... Args>
using ConcurrentEvent = detail::BasicEvent<true, Args...>;

}  // namespace engine
