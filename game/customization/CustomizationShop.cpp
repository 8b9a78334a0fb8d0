/*
 * Decides what the player may do with an item and carries out purchases and installations.
 * OfferFor is the common gate: Buy and Install ask it first and write nothing unless its answer
 * allows it. Money and level come from EconomyManager, the owned and installed records from
 * Settings, so a priced item must be recorded as owned before it can be installed.
 */
#include "game/customization/CustomizationShop.h"

#include "engine/prefs/PreferenceTransaction.h"
#include "game/customization/ItemInfo.h"
#include "game/frontend/Settings.h"
#include "game/rules/EconomyManager.h"

namespace Kovrail::Customization {

namespace {

// Both services normally share one store; a transaction is opened on each distinct one.
struct ShopTransaction {
  engine::PreferenceTransaction economy{EconomyManager::GetPreferenceStore()};
  engine::PreferenceTransaction settings{Settings::GetPreferenceStore() ==
                                                 EconomyManager::GetPreferenceStore()
                                             ? nullptr
                                             : Settings::GetPreferenceStore()};
};

}  // namespace

bool CustomizationShop::IsInstalled(TrainType train, ItemInfo& item) {
  const SavedState* installed = Settings::GetTrainSavedState(train);
  return installed && installed->HasItem(item.Id());
}

bool CustomizationShop::IsOwned(TrainType train, ItemInfo& item) {
  const SavedState* owned = Settings::GetTrainBoughtItemsState(train);
  return owned && owned->HasItem(item.Id());
}

CustomizationShop::Offer CustomizationShop::OfferFor(TrainType train, ItemInfo& item) {
  if (IsInstalled(train, item)) return Offer::Installed;
  // Ownership is tested before level and money, so a bought item stays installable after the money
  // is spent.
  if (item.Price <= 0 || IsOwned(train, item)) return Offer::Installable;
  if (item.RequiredLevel > EconomyManager::Level()) return Offer::LevelTooLow;
  // The player must have more than the price: at a price of 500, holding 500 is refused and 501 is
  // enough.
  if (item.Price >= EconomyManager::Money()) return Offer::NotEnoughMoney;
  return Offer::Buyable;
}

bool CustomizationShop::Buy(TrainType train, ItemInfo& item) {
  if (OfferFor(train, item) != Offer::Buyable) return false;
  // Must be open before the first write and live until the function returns, so that payment and
  // ownership belong to one change.
  ShopTransaction transaction;
  EconomyManager::RemoveMoney(item.Price);
  Settings::AddNewBoughtItem(train, SavedItem(item.Type, item.Id()));
  return true;
}

bool CustomizationShop::Install(TrainType train, ItemInfo& item) {
  const Offer offer = OfferFor(train, item);
  if (offer == Offer::Installed) return true;
  if (offer != Offer::Installable) return false;
  Settings::AddNewCustomizationItem(train, SavedItem(item.Type, item.Id()));
  return true;
}

}  // namespace Kovrail::Customization
