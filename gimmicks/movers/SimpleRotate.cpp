/*
 * Works out target angles from the settings and starts one turn through MoverTweens, which
 * Configure then sets up, forward or reverse.
 */
#include "gimmicks/movers/SimpleRotate.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/movers/MoverTweens.h"

REFLECT_COMPONENT(SimpleRotate) {
    type.Base<TweenBase>().Field("isUseDefaultValue", &SimpleRotate::isUseDefaultValue).Field("targetVector", &SimpleRotate::targetVector);
}

void SimpleRotate::StartTween() {
    _isBehaviorFinished = false;
    // Sums may pass 360: 350 plus 20 gives 370, which Fast reaches by turning 20 degrees.
    engine::Vector3 target = isUseDefaultValue ? transform().localEulerAngles() + targetVector : targetVector;
    Configure(MoverTweens::Rotate(transform(), target, behaveDuration, engine::RotateMode::Fast, true), true);
}

void SimpleRotate::ReverseTween() {
    _isBehaviorFinished = false;
    engine::Vector3 target = isUseDefaultValue ? transform().localEulerAngles() - targetVector : -targetVector;
    Configure(MoverTweens::Rotate(transform(), target, behaveDuration, engine::RotateMode::Fast, true), false);
}

// Also stops other tweens on the same transform or body, not just this turn.
void SimpleRotate::KillTweenBehavior() { MoverTweens::Kill(transform()); }
