/*
 * Registers the fields of a written bot goal with the type registry and limits its two times to 0
 * to 60 seconds.
 */
#include "game/player/AutoPlayGoal.h"

#include "engine/reflect/TypeRegistry.h"
#include "game/player/PlayerHandTarget.h"

REFLECT_COMPONENT(AutoPlayGoal) {
    type.Field("body", &AutoPlayGoal::body).Field("part", &AutoPlayGoal::part)
        .Field("dropHere", &AutoPlayGoal::dropHere)
        .Field("holdTime", &AutoPlayGoal::holdTime).Range(0.0f, 60.0f)
        .Field("watchTime", &AutoPlayGoal::watchTime).Range(0.0f, 60.0f)
        .Field("tap", &AutoPlayGoal::tap);
}
