/*
 * Plays the sound only if there is a level and a name, but calls the next function either way; a
 * link to itself is skipped, as it would recurse without end.
 */
#include "gimmicks/sound/ButtonSound.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"

REFLECT_COMPONENT(ButtonSound) {
    type.Base<ButtonFunctionBase>()
        .Field("seName", &ButtonSound::seName)
        .Field("lastBehaviorFunction", &ButtonSound::lastBehaviorFunction);
}

void ButtonSound::DoFunction() {
    if (Level* level = Data::level.get(); level && !seName.empty()) level->PlaySe(seName);
    if (ButtonFunctionBase* next = lastBehaviorFunction.get(); next && next != this) next->DoFunction();
}
