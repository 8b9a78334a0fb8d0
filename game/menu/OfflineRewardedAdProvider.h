#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "game/frontend/IRewardedAdProvider.h"

// The desktop's ads provider: no network, the "ad" is the sponsor reel the game draws
// itself. It answers on threads of its own, as an ads SDK does.
class OfflineRewardedAdProvider final
    : public IRewardedAdProvider,
      public std::enable_shared_from_this<OfflineRewardedAdProvider> {
 public:
  ~OfflineRewardedAdProvider() override;

  void Initialize(std::function<void()> onInitialized) override;
  void LoadRewarded(std::string_view adUnitId, std::function<void(std::string)> onLoaded,
                    std::function<void(std::string)> onFailed) override;
  // While a sponsor reel is in the scene and not playing.
  bool CanShowRewarded() const override;
  // Plays the reel; the reward is reported once it has been watched to its end.
  void ShowRewarded(std::function<void()> onRewardEarned) override;

 private:
  void Answer(std::function<void()> handler);

  std::mutex m_mutex;
  std::vector<std::thread> m_threads;
};
