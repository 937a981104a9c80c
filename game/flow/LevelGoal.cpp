/*
 * Sets clearLevel on the running level at trigger entry; does nothing without one.
 */
#include "game/flow/LevelGoal.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"

REFLECT_COMPONENT(LevelGoal) {}

void LevelGoal::OnTriggerEnter(engine::Collider&) {
    if (Data::level) Data::level->clearLevel = true;
}
