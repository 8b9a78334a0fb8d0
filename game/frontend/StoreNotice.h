#pragma once

#include <string>

#include "engine/prefs/PreferenceFolder.h"

namespace Kovrail {

// What the player reads when opening the data folder set something aside or cannot keep
// this run's progress: in the current language once localization runs, else the English
// text of the log.
class StoreNotice {
 public:
  StoreNotice() = delete;

  static std::string TextOf(const engine::PreferenceFolder::Notice& notice);
};

}  // namespace Kovrail
