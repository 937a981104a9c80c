/*
 * Builds a position, rotation or scale shake from this component's fields and the settings
 * inherited from TweenBase. Starting a shake clears `_isBehaviorFinished` and completing it sets
 * the flag again, which is what TweensHandler polls before it moves on.
 */
#include "gimmicks/movers/SimpleShake.h"

#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"

REFLECT_COMPONENT(SimpleShake) {
    type.Base<TweenBase>()
        .Field("_shakeTarget", &SimpleShake::_shakeTarget)
        .Field("strength", &SimpleShake::strength)
        .Field("vibrato", &SimpleShake::vibrato)
        .Field("randomNess", &SimpleShake::randomNess)
        .Field("isFadeOut", &SimpleShake::isFadeOut);
}

void SimpleShake::StartTween() {
    using engine::Tweens;
    const engine::Vector3 amount(strength, strength, strength);
    engine::TweenHandle tween;
    switch (_shakeTarget) {
    case ShakeTarget::Position: tween = Tweens::ShakePosition(transform(), behaveDuration, amount, vibrato, randomNess, isFadeOut); break;
    case ShakeTarget::Rotation: tween = Tweens::ShakeRotation(transform(), behaveDuration, amount, vibrato, randomNess, isFadeOut); break;
    case ShakeTarget::Scale: tween = Tweens::ShakeScale(transform(), behaveDuration, amount, vibrato, randomNess, isFadeOut); break;
    // Returning before the flag is cleared leaves the finished state as it was.
    default: return;
    }
    _isBehaviorFinished = false;
    tween.SetEase(_ease).SetDelay(delayDuration).SetLoops(loopAmount, _loopType).SetUpdate(_updateType);
    // The callback may run after this component is gone, so it tests a Ref instead of capturing
    // `this`.
    engine::Ref<SimpleShake> self(this);
    tween.OnComplete([self] {
        if (self) self->_isBehaviorFinished = true;
    });
}

void SimpleShake::ReverseTween() { StartTween(); }

// No handle is kept, so the kill goes by the transform the shake was made on.
void SimpleShake::KillTweenBehavior() { engine::Tweens::Kill(transform()); }
