/*
 * Holds the setup that tweened movers share. Start hands over to the subclass's StartTween when
 * `isUseOnStart` is set, and a subclass can pass a new tween through Configure to apply the common
 * settings and the completion callback.
 */
#include "gimmicks/movers/TweenBase.h"

#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/movers/MoverTweens.h"

REFLECT_COMPONENT(TweenBase) {
    type.Field("behaveDuration", &TweenBase::behaveDuration)
        .Field("delayDuration", &TweenBase::delayDuration)
        .Field("isUseOnStart", &TweenBase::isUseOnStart)
        .Field("_ease", &TweenBase::_ease)
        .Field("loopAmount", &TweenBase::loopAmount)
        .Field("_loopType", &TweenBase::_loopType)
        .Field("_updateType", &TweenBase::_updateType)
        .Field("_isBehaviorFinished", &TweenBase::_isBehaviorFinished)
        .Method("StartTween", &TweenBase::StartTween)
        .Method("ReverseTween", &TweenBase::ReverseTween)
        .Method("KillTweenBehavior", &TweenBase::KillTweenBehavior);
}

void TweenBase::Start() {
    if (isUseOnStart) StartTween();
}

// Sets `_isBehaviorFinished` only on completion and does not clear it; a StartTween that uses this
// must clear the flag itself, or a poller sees the previous run's result.
engine::TweenHandle TweenBase::Configure(engine::TweenHandle tween, bool withLoops) {
    engine::Ref<TweenBase> self(this);
    tween.SetEase(_ease).SetDelay(delayDuration).OnComplete([self] {
        if (self) self->_isBehaviorFinished = true;
    });
    // A body moves in the physics step whatever the template asks, so that it pushes.
    if (!MoverTweens::MovesBody(transform())) tween.SetUpdate(_updateType);
    if (withLoops) tween.SetLoops(loopAmount, _loopType);
    return tween;
}
