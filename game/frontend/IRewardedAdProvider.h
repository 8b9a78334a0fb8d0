#pragma once

#include <functional>
#include <string>
#include <string_view>

// What an ads SDK offers for rewarded videos. A provider may call every handler on a thread
// of its own; AdsManager brings them to the main thread.
class IRewardedAdProvider {
 public:
  virtual ~IRewardedAdProvider() = default;

  virtual void Initialize(std::function<void()> onInitialized) = 0;
  // One of the two handlers is called once: with the response's text, or with the error's.
  virtual void LoadRewarded(std::string_view adUnitId, std::function<void(std::string)> onLoaded,
                            std::function<void(std::string)> onFailed) = 0;
  // Whether the ad loaded last can be shown now.
  virtual bool CanShowRewarded() const = 0;
  // Shows the loaded ad; `onRewardEarned` is called when the viewer has earned the reward.
  virtual void ShowRewarded(std::function<void()> onRewardEarned) = 0;
};
