#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/prefs/IPreferenceStore.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kovrail::UI {

// The money shop's rewarded-video button: 200 money per watched video, at most once per
// cooldown. The time of the last reward is kept under "ltwad" in the plain store, so the
// cooldown survives restarts; times are local-clock ticks (100 ns since the start of year 1).
class MoneyShopGraphics : public engine::Behaviour {
  KOVRAIL_TYPE(MoneyShopGraphics)

  static constexpr const char* LastTimeWatchedKey = "ltwad";
  static constexpr std::int32_t RewardMoney = 200;
  static constexpr std::int64_t TicksPerSecond = 10'000'000;

  // The plain (not encrypted) store; the caller keeps it alive. Null: nothing is kept.
  static void SetPreferenceStore(engine::IPreferenceStore* store);
  // The local clock in ticks; null restores the real one. Tests set their own.
  static void SetClock(std::function<std::int64_t()> clock);
  static std::int64_t Now();

  // "ltwad"'s value: the decimal digits of the ticks as UTF-8, in standard Base64.
  static std::string EncodeTicks(std::int64_t ticks);
  // Nothing when the text is not such a value.
  static std::optional<std::int64_t> DecodeTicks(std::string_view text);

  engine::Ref<engine::Text> MoneyFromAdText;  // its object carries the caption's localizer
  engine::Ref<engine::Button> WatchButton;    // calls RequestRewardedAd
  std::int32_t AdMoneyInterval = 600;         // seconds
  std::int64_t LastTimeWatched = 0;
  bool CanWatchAd = true;

  // Bound to the rewarded-video button.
  void RequestRewardedAd();
  // Seconds since the last reward; negative when the clock was set back before it.
  double SecondsSinceWatched() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  // Pays the reward and stores its time; returns that time.
  static std::int64_t GrantReward();

  std::string m_caption;  // as authored
  engine::Subscription m_watch;
  void ShowRemaining(double remainingSeconds);
};

}  // namespace Kovrail::UI
