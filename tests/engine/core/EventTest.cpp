/*
 * Checks in which order and how often handlers run when subscriptions come and go, above all in
 * the middle of a raise. The tests subscribe lambdas that write to local variables, raise the
 * event and compare what was recorded. A Subscription removes its handler when it is destroyed, so
 * the returned handles are kept in named variables even where nothing reads them again. The last
 * test does the same with ConcurrentEvent from several threads at once.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace engine {

TEST(Event, RaisesToEverySubscriberInOrder) {
  Event<int> event;
  std::vector<int> calls;
  auto first = event.Subscribe([&](int v) { calls.push_back(v); });
  auto second = event.Subscribe([&](int v) { calls.push_back(v * 10); });
  event.Raise(3);
  EXPECT_EQ(calls, (std::vector<int>{3, 30}));
}

TEST(Event, UnsubscribingDuringRaiseSkipsTheRemovedHandler) {
  Event<> event;
  int secondCalls = 0;
  Subscription second;
  auto first = event.Subscribe([&] { second.Remove(); });
  second = event.Subscribe([&] { ++secondCalls; });
  event.Raise();
  event.Raise();
  EXPECT_EQ(secondCalls, 0);
}

TEST(Event, SubscribingDuringRaiseTakesEffectFromTheNextRaise) {
  Event<> event;
  int lateCalls = 0;
  Subscription late;
  auto first = event.Subscribe([&] {
    // The guard subscribes just once, so the second raise finds the handler added during the first
    // one still in place and calls it.
    if (!late.IsActive()) late = event.Subscribe([&] { ++lateCalls; });
  });
  event.Raise();
  EXPECT_EQ(lateCalls, 0);
  event.Raise();
  EXPECT_EQ(lateCalls, 1);
}

TEST(Event, SubscriptionRemovesItselfWhenDestroyedAndClearDropsAll) {
  Event<> event;
  int calls = 0;
  {
    auto scoped = event.Subscribe([&] { ++calls; });
    event.Raise();
  }
  event.Raise();
  EXPECT_EQ(calls, 1);

  auto a = event.Subscribe([&] { ++calls; });
  auto b = event.Subscribe([&] { ++calls; });
  event.Clear();
  event.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.SubscriberCount(), 0u);
}

// The main-thread list is changed in place and reuses removed slots: a reused slot must
// never call the handler it held before, nor lose its place in the order.
TEST(Event, RemovedSlotsAreReusedWithoutCallingTheirOldHandlers) {
  Event<> event;
  std::vector<int> calls;
  auto first = event.Subscribe([&] { calls.push_back(1); });
  {
    auto gone = event.Subscribe([&] { calls.push_back(2); });
  }
  auto third = event.Subscribe([&] { calls.push_back(3); });
  // This frees the place ahead of third as well. If fourth lands there it must still run after
  // third, so the result is 3, 4 and not 4, 3.
  first.Remove();
  auto fourth = event.Subscribe([&] { calls.push_back(4); });
  event.Raise();
  EXPECT_EQ(calls, (std::vector<int>{3, 4}));
  EXPECT_EQ(event.SubscriberCount(), 2u);
}

TEST(Event, NestedRaiseKeepsRemovedHandlersOutUntilTheOuterRaiseEnds) {
  Event<int> event;
  std::vector<int> calls;
  Subscription second;
  auto first = event.Subscribe([&](int depth) {
    calls.push_back(depth * 10 + 1);
    if (depth == 0) {
      // Raise(0) records 1, removes second and raises again with 1, which records 11; back in the
      // outer raise, second is skipped too. Raise(2) then adds 21. A 2, 12 or 22 in the list would
      // mean the removed handler had still run.
      second.Remove();
      EXPECT_EQ(event.SubscriberCount(), 1u);
      event.Raise(1);
    }
  });
  second = event.Subscribe([&](int depth) { calls.push_back(depth * 10 + 2); });
  event.Raise(0);
  event.Raise(2);
  EXPECT_EQ(calls, (std::vector<int>{1, 11, 21}));
}

TEST(Event, HandlerMayDestroyItsEventOrReleaseSubscriptionsOfItDuringARaise) {
  auto owned = std::make_unique<Event<>>();
  int calls = 0;
  // The handler deletes the event whose raise is calling it, so that raise must not depend on the
  // Event object still existing.
  auto destroyer = owned->Subscribe([&] { owned.reset(); });
  auto after = owned->Subscribe([&] { ++calls; });
  owned->Raise();
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(calls, 1);  // the raise under way ends over what it began with

  // A handler holding a subscription of its own event releases it when removed.
  Event<> event;
  // Shared ownership lets the handler below hold this subscription. After held.reset() the lambda
  // has the last reference, so holder.Remove() destroys the lambda, which in turn removes a second
  // handler from the same event while the first removal may still be under way.
  auto held = std::make_shared<Subscription>(event.Subscribe([&] { ++calls; }));
  auto holder = event.Subscribe([held] {});
  held.reset();
  holder.Remove();
  event.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(event.SubscriberCount(), 0u);
}

TEST(Event, SubscriptionOutlivingItsEventIsHarmless) {
  Subscription subscription;
  {
    Event<> event;
    subscription = event.Subscribe([] {});
  }
  subscription.Remove();
  EXPECT_FALSE(subscription.IsActive());
}

TEST(Event, ReservedRoomIsNoSubscriberAndKeepsThoseThere) {
  Event<> event;
  int first = 0;
  int second = 0;
  event.Reserve(2);
  EXPECT_EQ(event.SubscriberCount(), 0u);
  event.Raise();
  auto a = event.Subscribe([&] { ++first; });
  // One handler is already subscribed here, so making room must neither drop it nor call it twice.
  event.Reserve(3);
  auto b = event.Subscribe([&] { ++second; });
  event.Raise();
  EXPECT_EQ(event.SubscriberCount(), 2u);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  a.Remove();
  event.Raise();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 2);
}

TEST(ConcurrentEvent, SubscribeAndRaiseFromSeveralThreads) {
  ConcurrentEvent<> event;
  // Atomic because the handler runs on whichever threads raise, several at a time.
  std::atomic<int> calls{0};
  auto always = event.Subscribe([&] { calls.fetch_add(1); });
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 200; ++i) {
        // The handle dies at the end of each pass, so the list grows and shrinks while other
        // threads raise. The lasting handler must still be called once per raise, 4 * 200 = 800
        // times, and be the one subscriber left.
        auto temporary = event.Subscribe([] {});
        event.Raise();
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(calls.load(), 800);
  EXPECT_EQ(event.SubscriberCount(), 1u);
}

}  // namespace engine
