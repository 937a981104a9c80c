/*
 * Drives the slope's spin by writing its angular velocity directly in each ManualUpdate, with no
 * force or torque involved.
 */
#include "gimmicks/levelevents/LevelEventSlope.h"

#include <limits>

#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(LevelEventSlope) {
    type.Base<LevelEvent>().Field("slope", &LevelEventSlope::slope).Field("speed", &LevelEventSlope::speed);
}

void LevelEventSlope::StartLevel() {
    if (!slope) GimmickUtil::LogMissing(*this, "LevelEventSlope", "slope");
}

void LevelEventSlope::ManualUpdate() {
    if (!slope) return;
    // Lifted before the speed is set, so that the body's own limit does not cut it down.
    slope->maxAngularVelocity = std::numeric_limits<float>::max();
    slope->SetAngularVelocity({0, speed, 0});
}
