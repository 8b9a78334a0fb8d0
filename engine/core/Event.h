#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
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

// Subscriber list kept as an immutable snapshot: a raise walks the snapshot it took,
// so handlers may subscribe, unsubscribe or clear during a raise. A removed handler is
// marked dead at once and is not called again, even by a raise already under way.
template <bool Concurrent, class... Args>
class EventCore final : public EventCoreBase {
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
    if constexpr (Concurrent)
      return std::atomic_load_explicit(&m_list, std::memory_order_acquire);
    else
      return m_list;
  }

  template <class MakeNext>
  void Update(MakeNext makeNext) {
    if constexpr (Concurrent) {
      auto expected = std::atomic_load_explicit(&m_list, std::memory_order_acquire);
      for (;;) {
        static const List empty;
        std::shared_ptr<const List> next = makeNext(expected ? *expected : empty);
        if (std::atomic_compare_exchange_weak_explicit(
                &m_list, &expected, next, std::memory_order_acq_rel, std::memory_order_acquire))
          return;
      }
    } else {
      static const List empty;
      m_list = makeNext(m_list ? *m_list : empty);
    }
  }

  std::shared_ptr<const List> m_list;
  std::atomic<std::uint64_t> m_nextId{1};
};

template <bool Concurrent, class... Args>
class BasicEvent {
 public:
  using Handler = std::function<void(Args...)>;

  BasicEvent() : m_core(std::make_shared<EventCore<Concurrent, Args...>>()) {}
  BasicEvent(const BasicEvent&) = delete;
  BasicEvent& operator=(const BasicEvent&) = delete;

  [[nodiscard]] Subscription Subscribe(Handler handler) {
    auto id = m_core->Add(std::move(handler));
    return Subscription(m_core, id);
  }
  template <class... CallArgs>
  void Raise(CallArgs&&... args) const {
    m_core->Raise(std::forward<CallArgs>(args)...);
  }
  template <class... CallArgs>
  void operator()(CallArgs&&... args) const {
    Raise(std::forward<CallArgs>(args)...);
  }
  // Drops every subscriber; their subscriptions become inert.
  void Clear() { m_core->Clear(); }
  std::size_t SubscriberCount() const { return m_core->Count(); }

 private:
  std::shared_ptr<EventCore<Concurrent, Args...>> m_core;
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
