/*
 * Turns the target settings into one move tween and hands it to Configure, with true for the
 * forward run and false for the reverse.
 */
#include "gimmicks/movers/SimpleMove.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/movers/MoverTweens.h"

REFLECT_COMPONENT(SimpleMove) {
    type.Base<TweenBase>().Field("isUseDefaultValue", &SimpleMove::isUseDefaultValue).Field("targetVector", &SimpleMove::targetVector).Range(-1e5, 1e5);
}

void SimpleMove::StartTween() {
    _isBehaviorFinished = false;
    engine::Vector3 target = isUseDefaultValue ? transform().position() + targetVector : targetVector;
    Configure(MoverTweens::Move(transform(), target, behaveDuration), true);
}

void SimpleMove::ReverseTween() {
    _isBehaviorFinished = false;
    // From x = 5 with targetVector.x = 3, this goes to 2 when relative and to -3 otherwise.
    engine::Vector3 target = isUseDefaultValue ? transform().position() - targetVector : -targetVector;
    Configure(MoverTweens::Move(transform(), target, behaveDuration), false);
}

void SimpleMove::KillTweenBehavior() { MoverTweens::Kill(transform()); }
