#pragma once

#include <cstdint>

#include "game/core/GameTypes.h"

namespace Kovrail::Customization {

class ItemInfo;

// Buying and installing customization items for a train type. Each operation changes the
// money and the owned/installed records in one store transaction, so a process killed at
// any moment keeps either all of the change or none of it.
class CustomizationShop {
 public:
  CustomizationShop() = delete;

  enum class Offer {
    Installed,       // nothing to do
    Installable,     // owned, or free (a price of 0 or less)
    Buyable,         // priced, affordable and the player's level suffices
    NotEnoughMoney,  // the price is the player's money or more
    LevelTooLow,     // the item needs a higher level
  };

  static bool IsInstalled(TrainType train, ItemInfo& item);
  static bool IsOwned(TrainType train, ItemInfo& item);
  static Offer OfferFor(TrainType train, ItemInfo& item);

  // Takes the price and records the item as owned; false (nothing changed) unless the
  // offer is Buyable. Buying does not install.
  static bool Buy(TrainType train, ItemInfo& item);
  // Makes the item the train type's installed item of its slot; false (nothing changed)
  // when it is neither owned nor free.
  static bool Install(TrainType train, ItemInfo& item);
};

}  // namespace Kovrail::Customization
