/*
 * Replays recorded control events through PlayerActions, checking on each update which are due,
 * and notes successful ones in the world's control journal.
 */
#include "app/runner/DriveReplayer.h"

#include <fmt/format.h>

#include "app/runner/PlayerActions.h"
#include "engine/assets/TypeBuilder.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/train/PlayerTrain.h"

KOVRAIL_REGISTER_TYPE(Kovrail::DriveReplayer, "Kovrail.DriveReplayer", void)

namespace Kovrail {

void DriveReplayer::Reflect(engine::TypeBuilder<DriveReplayer>&) {}

void DriveReplayer::Update() {
  auto& journal = GetGameObject().GetWorld().GetService<ControlJournal>();
  const std::uint32_t frame = journal.Frame();
  // The index only moves forward, so events must be sorted by frame; overdue ones run in the same
  // update.
  for (; m_next < Events.size() && Events[m_next].frame <= frame; ++m_next) {
    const ControlEvent& event = Events[m_next];
    if (event.source == ControlSource::Autopilot || !Train) continue;
    std::string reason;
    // A refused action is logged and dropped without a journal note.
    if (!PlayerActions::Apply(*Train, event.action, event.value, reason)) {
      engine::Log::Warning(fmt::format("replay, frame {}: {}", event.frame, reason));
      continue;
    }
    journal.Note(event.source, event.action, event.value);
  }
}

}  // namespace Kovrail
