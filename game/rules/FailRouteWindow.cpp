/*
 * Rebuilds the list of mistakes whenever the window is enabled: the old rows are destroyed, then
 * one row is instantiated per entry of PenaltySystem and filled through its MistakeUI. The
 * penalties must therefore still be in the list when the window is shown.
 */
#include "game/rules/FailRouteWindow.h"

#include "engine/assets/ObjectTreeWriter.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "game/frontend/LocalizationSystem.h"
#include "game/rules/MistakeUI.h"
#include "game/rules/PenaltySystem.h"

KOVRAIL_REGISTER_TYPE(Kovrail::UI::FailRouteWindow, "Kovrail.UI.FailRouteWindow", void)

namespace Kovrail::UI {

namespace {

std::string Localized(const std::string& key) {
  // Without the service an undefined key shows as itself, as it does in the table.
  LocalizationSystem* localization = LocalizationSystem::Instance();
  return localization ? localization->GetString(key) : key;
}

}  // namespace

void FailRouteWindow::Reflect(engine::TypeBuilder<FailRouteWindow>& type) {
  type.Field("MistakePrefab", &FailRouteWindow::MistakePrefab)
      .Field("MistakesContent", &FailRouteWindow::MistakesContent);
}

void FailRouteWindow::OnEnable() {
  // This runs before the template check, so a window without a template ends up empty instead of
  // keeping stale rows. A row that is already gone is skipped.
  for (const auto& row : _rows)
    if (row) GetGameObject().GetWorld().Destroy(row.Get());
  _rows.clear();

  engine::GameObject* prefab = MistakePrefab.Get();
  if (!prefab) {
    engine::Log::Error("Fail window '" + GetGameObject().GetName() + "' has no mistake row");
    return;
  }
  // Without an assigned parent the rows go directly under the window's own object.
  engine::GameObject* content =
      MistakesContent ? &MistakesContent->GetGameObject() : &GetGameObject();
  // Rows are numbered from 1 but penalties are indexed from 0, so row 1 shows penalty 0. With no
  // penalties, no row is made.
  for (std::int32_t i = 1; i <= PenaltySystem::Count(); ++i) {
    engine::GameObject* row = engine::Instantiate(*prefab, content);
    row->SetActive(true);  // the template itself may be kept hidden
    _rows.emplace_back(row);
    const std::string text =
        Localized(engine::Format("#Penalty.{0:G}", PenaltySystem::GetPenaltyAtIndex(i - 1)));
    if (auto* mistake = row->GetComponent<MistakeUI>()) mistake->Create(i, text);
  }
}

}  // namespace Kovrail::UI
