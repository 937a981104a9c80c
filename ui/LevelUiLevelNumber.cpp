/*
 * Writes the label once per StartLevel call; without a text or a user record the label keeps what
 * it had.
 */
#include "ui/LevelUiLevelNumber.h"

#include <string>

#include "engine/canvas/Text.h"
#include "engine/reflect/TypeRegistry.h"
#include "util/Localization.h"
#include "game/flow/Data.h"

REFLECT_COMPONENT(LevelUiLevelNumber) { type.Field("text", &LevelUiLevelNumber::text); }

void LevelUiLevelNumber::StartLevel() {
    if (!text || !Data::user) return;
    text->text = Localization::Format("LevelNumber", std::to_string(Data::user->level));
}
