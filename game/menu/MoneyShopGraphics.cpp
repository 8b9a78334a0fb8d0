/*
 * Runs the rewarded-video offer: a click asks AdsManager for a video, and a watched one pays money
 * and starts a cooldown. Start restores the time of the last reward from the preference store,
 * Update counts the wait down in the caption, and RequestRewardedAd checks the time again before
 * it asks for a video. Times are local-clock ticks throughout, read through Now, so stored and
 * current values can be subtracted directly. The clock is shared by all instances, while the store
 * is held by AdsManager.
 */
#include "game/menu/MoneyShopGraphics.h"

#include <fmt/format.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <ctime>

#include "engine/assets/FieldCodec.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/prefs/Base64.h"
#include "engine/prefs/PreferenceTransaction.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/frontend/AdsManager.h"
#include "game/frontend/RichTextLocalizer.h"
#include "game/rules/EconomyManager.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::MoneyShopGraphics, "Kovrail.UI.MoneyShopGraphics", void)

namespace Kovrail::UI {

namespace {

// Ticks from the start of year 1 to the Unix epoch.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// Replacement clock for the whole process; while it is empty, Now reads the system clock.
std::function<std::int64_t()> g_clock;

// Adds the zone's offset from UTC to the system time, since tm_gmtoff is in seconds east of UTC.
// At UTC+2 it is 7200, which adds 72,000,000,000 ticks.
std::int64_t LocalClockTicks() {
  using namespace std::chrono;
  const auto sinceEpoch = system_clock::now().time_since_epoch();
  const std::time_t seconds = duration_cast<std::chrono::seconds>(sinceEpoch).count();
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto ticks = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(sinceEpoch);
  return kUnixEpochTicks + ticks.count() + local.tm_gmtoff * MoneyShopGraphics::TicksPerSecond;
}

}  // namespace

// LastTimeWatched and CanWatchAd are left out because they are run state: Start works them out
// from the store.
void MoneyShopGraphics::Reflect(engine::TypeBuilder<MoneyShopGraphics>& type) {
  type.Field("MoneyFromAdText", &MoneyShopGraphics::MoneyFromAdText)
      .Field("WatchButton", &MoneyShopGraphics::WatchButton)
      .Field("AdMoneyInterval", &MoneyShopGraphics::AdMoneyInterval);
}

void MoneyShopGraphics::Awake() {
  if (engine::Button* button = WatchButton.Get())
    m_watch = button->OnClick().Subscribe([this] { RequestRewardedAd(); });
}

void MoneyShopGraphics::SetPreferenceStore(engine::IPreferenceStore* store) {
  AdsManager::SetPreferenceStore(store);
}

void MoneyShopGraphics::SetClock(std::function<std::int64_t()> clock) {
  g_clock = std::move(clock);
}

std::int64_t MoneyShopGraphics::Now() { return g_clock ? g_clock() : LocalClockTicks(); }

// Zero, for example, becomes the digit string "0" and then "MA==".
std::string MoneyShopGraphics::EncodeTicks(std::int64_t ticks) {
  const std::string digits = std::to_string(ticks);
  return engine::Base64Encode(
      std::span(reinterpret_cast<const std::uint8_t*>(digits.data()), digits.size()));
}

std::optional<std::int64_t> MoneyShopGraphics::DecodeTicks(std::string_view text) {
  auto bytes = engine::Base64Decode(text);
  if (!bytes || bytes->empty()) return std::nullopt;
  const char* begin = reinterpret_cast<const char*>(bytes->data());
  const char* end = begin + bytes->size();
  std::int64_t ticks = 0;
  auto [stop, error] = std::from_chars(begin, end, ticks);
  // The number must fill the whole text: "12x" stops at the x and is refused, and a value too
  // large for 64 bits sets the error.
  if (error != std::errc() || stop != end) return std::nullopt;
  return ticks;
}

// The subtraction is done in whole ticks and only the difference becomes a double, which keeps
// precision that full tick counts would lose. With nothing stored LastTimeWatched is 0, so the
// result is the time since year 1 and far exceeds the default interval.
double MoneyShopGraphics::SecondsSinceWatched() const {
  return static_cast<double>(Now() - LastTimeWatched) / static_cast<double>(TicksPerSecond);
}

void MoneyShopGraphics::Start() {
  // Kept before the countdown first overwrites it, so Update can put it back.
  if (engine::Text* caption = MoneyFromAdText.Get()) m_caption = caption->GetText();
  engine::IPreferenceStore* store = AdsManager::PreferenceStore();
  if (!store) return;
  auto text = store->TryGetString(LastTimeWatchedKey);
  if (!text) return;
  auto ticks = DecodeTicks(*text);
  if (!ticks) {
    // A damaged value must not lock the offer away: it counts as never watched.
    engine::Log::Warning(
        fmt::format("Stored preference \"{}\" is not a time; the rewarded video is offered at once",
                    LastTimeWatchedKey));
    return;
  }
  LastTimeWatched = *ticks;
  // With the default 600 seconds, a reward 400 seconds old leaves this false, and Update starts
  // counting down from about 200.
  CanWatchAd = SecondsSinceWatched() >= AdMoneyInterval;
}

void MoneyShopGraphics::Update() {
  // Must come before the early return: CanWatchAd stays true while a video is running, and the
  // reward callback that clears it may be among those waiting.
  AdsManager::RunPendingCallbacks();
  if (CanWatchAd) return;
  const double elapsed = SecondsSinceWatched();
  if (elapsed < AdMoneyInterval) {
    ShowRemaining(AdMoneyInterval - elapsed);
    return;
  }
  if (engine::Text* caption = MoneyFromAdText.Get()) {
    // Without a localizer the caption authored in the scene comes back.
    if (auto* localizer = caption->GetGameObject().GetComponent<Interface::RichTextLocalizer>())
      localizer->UpdateText();
    else
      caption->SetText(m_caption);
  }
  // Set only after the caption is restored, because from the next frame on Update returns before
  // it reaches the caption.
  CanWatchAd = true;
}

void MoneyShopGraphics::ShowRemaining(double remainingSeconds) {
  engine::Text* caption = MoneyFromAdText.Get();
  if (!caption) return;
  // The span's minutes and seconds components, truncated like a time span's.
  const auto whole = static_cast<std::int64_t>(remainingSeconds);
  // 599.4 seconds left is cut to 599 and shown as "9m 59s".
  caption->SetText(fmt::format("{}m {}s", (whole / 60) % 60, whole % 60));
}

// Compares the time itself rather than CanWatchAd, which is only a flag refreshed by Start, Update
// and the reward. The callback holds a Ref instead of a plain pointer, since this object may be
// destroyed before the video ends.
void MoneyShopGraphics::RequestRewardedAd() {
  if (SecondsSinceWatched() < AdMoneyInterval) return;
  engine::Ref<MoneyShopGraphics> self(this);
  // A reward earned after the menu has gone is still paid and still starts the cooldown.
  AdsManager::ShowRewardedAd([self] {
    const std::int64_t watched = GrantReward();
    if (MoneyShopGraphics* shop = self.Get()) {
      shop->LastTimeWatched = watched;
      shop->CanWatchAd = false;
    }
  });
}

// Static, so it can pay without a live shop object. The transaction is opened before the money is
// added so that both changes fall within its scope.
std::int64_t MoneyShopGraphics::GrantReward() {
  // The money and the start of the cooldown are stored together: a reward is never kept
  // without its cooldown, nor the cooldown without the money.
  engine::IPreferenceStore* store = AdsManager::PreferenceStore();
  engine::PreferenceTransaction reward{store};
  EconomyManager::AddMoney(RewardMoney);
  // Read once: the stored time and the one returned for LastTimeWatched have to be the same. It is
  // returned even without a store, so the cooldown then still holds for this run.
  const std::int64_t now = Now();
  if (store) {
    store->SetString(LastTimeWatchedKey, EncodeTicks(now));
    store->Save();
  }
  return now;
}

}  // namespace Kovrail::UI
