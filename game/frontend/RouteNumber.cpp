/*
 * Splits a number into its quotient by ten and its remainder and writes them into the first two
 * texts of a list.
 */
#include "game/frontend/RouteNumber.h"

#include "engine/assets/TypeBuilder.h"
#include "engine/core/TextFormat.h"

KOVRAIL_REGISTER_TYPE(RouteNumber, "RouteNumber", void)

void RouteNumber::Reflect(engine::TypeBuilder<RouteNumber>& type) {
  type.Field("RouteNumberTexts", &RouteNumber::RouteNumberTexts);
}

void RouteNumber::SetRouteNumber(int number) {
  // With fewer than two entries nothing is written, so half a number is not shown.
  if (RouteNumberTexts.size() < 2) return;
  // A number of 100 or more keeps its leading digits in the tens text (123: 12 and 3).
  const int tens = engine::TruncateToInt(static_cast<float>(number) / 10.0f);
  // 7 gives tens 0 and units 7.
  const int units = number % 10;
  if (engine::Text* text = RouteNumberTexts[0].Get()) text->SetText(engine::Format("{0:0}", tens));
  if (engine::Text* text = RouteNumberTexts[1].Get()) text->SetText(engine::Format("{0:0}", units));
}

void RouteNumber::ClearRouteNumber() {
  for (auto& text : RouteNumberTexts)
    if (text) text->SetText("");
}
