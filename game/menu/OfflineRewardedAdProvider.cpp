/*
 * Stands in for an ads service by playing the scene's SponsorReel and answering its callers from
 * newly started threads. Initialize and LoadRewarded answer straight away, while ShowRewarded
 * answers once the reel reports its end. The mutex guards the thread list, which grows with each
 * answer and is joined in the destructor.
 */
#include "game/menu/OfflineRewardedAdProvider.h"

#include "game/menu/SponsorReel.h"

OfflineRewardedAdProvider::~OfflineRewardedAdProvider() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(m_mutex);
    threads.swap(m_threads);
  }
  // Joined outside the lock, and needed because destroying a std::thread that is still joinable
  // ends the program.
  for (std::thread& thread : threads) thread.join();
}

void OfflineRewardedAdProvider::Answer(std::function<void()> handler) {
  std::lock_guard lock(m_mutex);
  m_threads.emplace_back(std::move(handler));
}

void OfflineRewardedAdProvider::Initialize(std::function<void()> onInitialized) {
  Answer(std::move(onInitialized));
}

// Loading has nothing to fetch, so the unit id is ignored and the failure handler is never called.
void OfflineRewardedAdProvider::LoadRewarded(std::string_view,
                                             std::function<void(std::string)> onLoaded,
                                             std::function<void(std::string)>) {
  Answer([onLoaded = std::move(onLoaded)] { onLoaded("offline sponsor reel"); });
}

bool OfflineRewardedAdProvider::CanShowRewarded() const {
  const Kovrail::UI::SponsorReel* reel = Kovrail::UI::SponsorReel::Current();
  return reel && !reel->IsPlaying();
}

void OfflineRewardedAdProvider::ShowRewarded(std::function<void()> onRewardEarned) {
  Kovrail::UI::SponsorReel* reel = Kovrail::UI::SponsorReel::Current();
  if (!reel) return;
  // The reel keeps this callback, so a weak pointer avoids prolonging the provider's life. If the
  // provider has gone by the end of the reel, no reward is reported. The object must be owned by a
  // shared_ptr, or the weak pointer is empty from the start.
  std::weak_ptr<OfflineRewardedAdProvider> self = weak_from_this();
  reel->Play([self, onRewardEarned = std::move(onRewardEarned)] {
    if (auto provider = self.lock()) provider->Answer(onRewardEarned);
  });
}
