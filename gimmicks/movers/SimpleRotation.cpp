/*
 * Starts one endless tween on the object's own transform and keeps no handle to it, so this
 * component has no later say over the spin: changing a field after Start has no effect here.
 */
#include "gimmicks/movers/SimpleRotation.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/movers/MoverTweens.h"

REFLECT_COMPONENT(SimpleRotation) {
    type.Field("_rotation", &SimpleRotation::_rotation)
        .Field("_duration", &SimpleRotation::_duration)
        .Field("delay", &SimpleRotation::delay)
        .Field("_ease", &SimpleRotation::_ease);
}

void SimpleRotation::Start() {
    MoverTweens::Rotate(transform(), _rotation, _duration, engine::RotateMode::FastBeyond360, true)
        .SetEase(_ease)
        .SetLoops(-1, engine::LoopType::Restart)
        .SetDelay(delay)
        .SetUpdate(engine::UpdateType::Fixed);
}
