#pragma once

#include <vector>

#include "engine/assets/TypeRegistry.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"
#include "game/core/IRouteNumberDisplay.h"

// The cab's two-digit route number: tens and units in two texts.
class RouteNumber : public engine::Behaviour, public Kovrail::IRouteNumberDisplay {
  KOVRAIL_TYPE(RouteNumber)

  std::vector<engine::Ref<engine::Text>> RouteNumberTexts;  // tens, units

  void SetRouteNumber(int number) override;
  void ClearRouteNumber();
};
