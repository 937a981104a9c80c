/*
 * Start shows the hint, and Update steps it by hand until a press sets _done, after which the hint
 * is left alone.
 */
#include "ui/LevelFingerHint.h"

#include "engine/core/Time.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "kit/Instruction.h"

REFLECT_COMPONENT(LevelFingerHint) { type.Field("instruction", &LevelFingerHint::instruction); }

void LevelFingerHint::Start() {
    if (Tovik::Instruction* hint = instruction.get()) hint->Show();
}

void LevelFingerHint::Update() {
    Tovik::Instruction* hint = instruction.get();
    if (!hint || _done) return;
    // pointerDown also catches a touch that was already held before the first Update.
    if (Data::input && (Data::input->justPointerDown || Data::input->pointerDown)) {
        _done = true;
        hint->Hide();
        return;
    }
    hint->ManualUpdate(engine::Time::deltaTime);
}
