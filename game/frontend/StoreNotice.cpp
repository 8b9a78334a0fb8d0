/*
 * Turns a data-folder notice into the sentence the player reads, choosing a localization key by
 * the notice's kind and filling in its paths or reason.
 */
#include "game/frontend/StoreNotice.h"

#include "engine/core/TextFormat.h"
#include "game/frontend/LocalizationSystem.h"

namespace Kovrail {

std::string StoreNotice::TextOf(const engine::PreferenceFolder::Notice& notice) {
  using Kind = engine::PreferenceFolder::Notice::Kind;
  const LocalizationSystem* localization = LocalizationSystem::Instance();
  // Falls back to the notice's own text while localization is absent, not yet initialized or lacks
  // the key, so a bare key is not returned.
  const auto localized = [&](std::string_view key, const std::string& first,
                             const std::string& second = {}) {
    if (!localization || !localization->Initialized || !localization->HasKey(key))
      return notice.text;
    return engine::Format(localization->GetString(key), first, second);
  };
  switch (notice.kind) {
    case Kind::Undecryptable:
      return localized("#Store.SetAside", notice.setAside.string());
    case Kind::Damaged:
      return localized("#Store.Damaged", notice.setAside.string(), notice.store.string());
    case Kind::InUse:
      return localized("#Store.InUse", notice.store.parent_path().string());
    case Kind::NotSaved:
      return localized("#Store.NotSaved", notice.reason);
  }
  // Reached only when the kind is none of the four handled above.
  return notice.text;
}

}  // namespace Kovrail
