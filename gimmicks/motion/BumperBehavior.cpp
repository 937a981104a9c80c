/*
 * Turns a hit into an impulse and a swell in one call. `isScaling` joins the two: it is set when
 * the swell starts and cleared by the tween's end, and until then no kick is given.
 */
#include "gimmicks/motion/BumperBehavior.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/tween/Tweens.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(BumperBehavior) {
    type.Field("reflectPower", &BumperBehavior::reflectPower)
        .Field("targetRigidbody", &BumperBehavior::targetRigidbody)
        .Field("scaleAmount", &BumperBehavior::scaleAmount)
        .Field("scaleDuration", &BumperBehavior::scaleDuration);
}

void BumperBehavior::OnCollisionEnter(const engine::Collision& collision) {
    // A swell started during another would take the enlarged scale as its base and leave the
    // bumper bigger.
    if (isScaling) return;
    engine::Rigidbody* body = targetRigidbody.get();
    if (!body && collision.gameObject) body = collision.gameObject->GetComponentInChildren<engine::Rigidbody>();
    if (!body) return;
    // Without a contact point the body's own position gives the direction.
    const engine::Vector3 hitPoint = collision.contactCount() > 0 ? collision.GetContact(0).point : body->position();
    const engine::Vector3 away = (hitPoint - transform().position()).normalized();
    // Stopped first, so that the kick does not depend on how fast the body came in.
    body->SetVelocity({});
    body->AddForce(away * reflectPower, engine::Rigidbody::ForceMode::Impulse);
    GimmickUtil::PlaySe("Pop");
    isScaling = true;
    // The tween may end after the bumper is destroyed; the Ref lets the callback notice.
    engine::Ref<BumperBehavior> self(this);
    // Two yoyo loops go out and back: scale 1 with an amount of 0.2 swells to 1.2 and returns to
    // 1.
    engine::Tweens::Scale(transform(), transform().localScale() + engine::Vector3{1, 1, 1} * scaleAmount, scaleDuration)
        .SetEase(engine::Ease::Linear)
        .SetLoops(2, engine::LoopType::Yoyo)
        .OnComplete([self] {
            if (self) self->isScaling = false;
        });
}
