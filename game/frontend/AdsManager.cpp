#include "game/frontend/AdsManager.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/core/Log.h"

namespace {

struct AdsState {
  std::shared_ptr<IRewardedAdProvider> provider;
  std::string rewardedAdUnitId;
  bool initializing = false;
  bool initialized = false;
  bool rewardedAdLoaded = false;
};

// Filled from any thread; the generation tells answers of a replaced provider apart.
struct PendingQueue {
  std::mutex mutex;
  std::vector<std::function<void()>> callbacks;
  std::atomic<unsigned> generation{0};
};

PendingQueue& Pending() {
  static PendingQueue queue;
  return queue;
}

// Main thread only. The queue is made first, so that it outlives the state at exit: the
// state's provider joins its answering threads when it goes, and they may still post.
AdsState& State() {
  Pending();
  static AdsState state;
  return state;
}

}  // namespace

void AdsManager::SetProvider(std::shared_ptr<IRewardedAdProvider> provider) {
  Reset();
  State().provider = std::move(provider);
}

void AdsManager::SetRewardedAdUnitId(std::string adUnitId) {
  State().rewardedAdUnitId = std::move(adUnitId);
}

void AdsManager::Reset() {
  PendingQueue& queue = Pending();
  {
    std::lock_guard lock(queue.mutex);
    queue.callbacks.clear();
    queue.generation.fetch_add(1);
  }
  AdsState& state = State();
  std::string unit = std::move(state.rewardedAdUnitId);
  state = AdsState{};
  state.rewardedAdUnitId = std::move(unit);
}

void AdsManager::Post(std::function<void()> callback) {
  PendingQueue& queue = Pending();
  std::lock_guard lock(queue.mutex);
  queue.callbacks.push_back(std::move(callback));
}

void AdsManager::RunPendingCallbacks() {
  std::vector<std::function<void()>> due;
  {
    PendingQueue& queue = Pending();
    std::lock_guard lock(queue.mutex);
    due.swap(queue.callbacks);
  }
  for (auto& callback : due) callback();
}

namespace {

// Wraps a provider handler so that it only queues `work`, and drops it when the provider
// was replaced in between.
template <class... Args, class Work>
std::function<void(Args...)> OnMainThread(void (*post)(std::function<void()>), Work work) {
  const unsigned generation = Pending().generation.load();
  return [post, generation, work](Args... args) {
    post([generation, work, args...] {
      if (Pending().generation.load() == generation) work(args...);
    });
  };
}

}  // namespace

void AdsManager::Initialize() {
  AdsState& state = State();
  if (state.initialized || state.initializing || !state.provider) return;
  state.initializing = true;
  state.provider->Initialize(OnMainThread<>(&AdsManager::Post, [] {
    engine::Log::Info("Ads SDK initialized");
    State().initializing = false;
    State().initialized = true;
    RequestRewarded();
  }));
}

void AdsManager::RequestRewarded() {
  AdsState& state = State();
  if (!state.provider) return;
  state.provider->LoadRewarded(
      state.rewardedAdUnitId,
      OnMainThread<std::string>(&AdsManager::Post,
                                [](const std::string& response) {
                                  engine::Log::Info("Rewarded ad loaded with response : " +
                                                    response);
                                  State().rewardedAdLoaded = true;
                                }),
      OnMainThread<std::string>(&AdsManager::Post, [](const std::string& error) {
        engine::Log::Error("Rewarded ad failed to load an ad with error : " + error);
      }));
}

bool AdsManager::ShowRewardedAd(std::function<void()> onRewardNeeded) {
  AdsState& state = State();
  if (!state.provider || !state.rewardedAdLoaded || !state.provider->CanShowRewarded())
    return false;
  // At most one rewarded ad per run: none is requested after this one.
  state.rewardedAdLoaded = false;
  state.provider->ShowRewarded(
      OnMainThread<>(&AdsManager::Post, [reward = std::move(onRewardNeeded)] {
        if (reward) reward();
      }));
  return true;
}

bool AdsManager::Initalized() { return State().initialized; }

namespace {
engine::IPreferenceStore* g_preferenceStore = nullptr;
}  // namespace

void AdsManager::SetPreferenceStore(engine::IPreferenceStore* store) { g_preferenceStore = store; }
engine::IPreferenceStore* AdsManager::PreferenceStore() { return g_preferenceStore; }
