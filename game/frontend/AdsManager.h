#pragma once

#include <functional>
#include <memory>
#include <string>

#include "game/frontend/IRewardedAdProvider.h"

// The rewarded video offer over an ads provider. The provider answers on threads of its own;
// its answers wait in a queue that RunPendingCallbacks empties on the main thread, so the
// economy and the preference store are only ever touched there. Class-level state for the
// whole run.
namespace engine {
class IPreferenceStore;
}  // namespace engine

class AdsManager {
 public:
  AdsManager() = delete;

  // The provider used from now on (null: no ads). Pending answers of an earlier provider are
  // dropped.
  static void SetProvider(std::shared_ptr<IRewardedAdProvider> provider);
  // The build's rewarded ad unit; passed to the provider, never shown or logged.
  static void SetRewardedAdUnitId(std::string adUnitId);

  // Starts the provider's initialization once; when it ends, one rewarded ad is requested.
  static void Initialize();
  // Shows the loaded rewarded ad and returns true; `onRewardNeeded` then runs on the main
  // thread when the reward is earned. False when no ad is ready.
  static bool ShowRewardedAd(std::function<void()> onRewardNeeded);
  static bool Initalized();

  // Runs the provider's answers received so far. Main thread, once per frame.
  static void RunPendingCallbacks();
  // Forgets everything (a new run in tests).
  static void Reset();

  // The plain store that keeps when the last rewarded video was watched (opened with the
  // player's stores; null while none is open).
  static void SetPreferenceStore(engine::IPreferenceStore* store);
  static engine::IPreferenceStore* PreferenceStore();

 private:
  static void Post(std::function<void()> callback);
  static void RequestRewarded();
};
