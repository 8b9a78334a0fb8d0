/*
 * Registers a behaviour that has no fields to load or save.
 */
#include "game/frontend/RuntimeSoundEditor.h"

#include "engine/assets/TypeBuilder.h"

KOVRAIL_REGISTER_TYPE(RuntimeSoundEditor, "RuntimeSoundEditor", void)

void RuntimeSoundEditor::Reflect(engine::TypeBuilder<RuntimeSoundEditor>&) {}
