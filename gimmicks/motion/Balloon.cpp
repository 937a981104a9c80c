/*
 * Sets up the bodies and triggers in Start, lifts the balloon in each physics step, and ends it on
 * the popper's first touch. The effect, the sound and the removal all happen in that one trigger
 * call.
 */
#include "gimmicks/motion/Balloon.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(Balloon) {
    type.Field("liftForce", &Balloon::liftForce)
        .Field("specifiedCollider", &Balloon::specifiedCollider)
        .Field("explosionEffect", &Balloon::explosionEffect);
}

void Balloon::Start() {
    rb = GetComponent<engine::Rigidbody>();
    if (!rb) rb = gameObject().AddComponent<engine::Rigidbody>();
    // As a trigger the balloon reports overlaps without being pushed by what it meets.
    if (auto* own = GetComponent<engine::Collider>()) own->isTrigger = true;
    if (!specifiedCollider) return;
    specifiedCollider->isTrigger = true;
    // A popper already carried by a body (a dart's tip) keeps riding on it; a body of its own
    // would part it from the prop it belongs to.
    if (!specifiedCollider->attachedRigidbody())
        specifiedCollider->gameObject().AddComponent<engine::Rigidbody>()->isKinematic = true;
}

void Balloon::FixedUpdate() {
    if (rb) rb->AddForce({0, liftForce, 0});
}

void Balloon::OnTriggerEnter(engine::Collider& other) {
    // Compared by identity, so any other collider passes through without popping it.
    if (!specifiedCollider || &other != specifiedCollider.get()) return;
    if (explosionEffect) {
        // Placed beside the original effect, not under the balloon, so that it outlives the
        // balloon destroyed below.
        if (engine::GameObject* copy = engine::Instantiate(*explosionEffect, explosionEffect->transform().parent())) {
            // Moved before it is activated, so that it never shows at the template's place.
            copy->transform().SetPositionAndRotation(transform().position(), transform().rotation());
            copy->SetActive(true);
        }
    }
    GimmickUtil::PlaySe("Pop");
    engine::Object::Destroy(&gameObject());
}
