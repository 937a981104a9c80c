/*
 * Flings bodies away from the object with an impulse that does not fade with distance. DoFunction
 * is the whole blast, whether a button or OnCollisionEnter calls it; it collects bodies into
 * _rigidbodies, then pushes the full list. CoUnSet and CoReset do the delayed part, hiding the
 * unSetTarget objects and later bringing them and the start position back.
 */
#include "gimmicks/explosives/SetExplotion.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/ParticleSystem.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/movers/SimpleShake.h"

REFLECT_COMPONENT(SetExplotion) {
    type.Field("overRapRadius", &SetExplotion::overRapRadius)
        .Field("explodePower", &SetExplotion::explodePower)
        .Field("_particleSystem", &SetExplotion::_particleSystem)
        .Field("shakeTarget", &SetExplotion::shakeTarget)
        .Field("useTriggerEvent", &SetExplotion::useTriggerEvent)
        .Field("unSetTarget", &SetExplotion::unSetTarget)
        .Field("isReset", &SetExplotion::isReset)
        .Field("resetDelayDuration", &SetExplotion::resetDelayDuration)
        .Method("DoFunction", &SetExplotion::DoFunction);
}

void SetExplotion::Start() {
    // CoReset returns here, so the object's place when Start runs is the one that counts.
    defaultPosition = transform().position();
    _rigidbody = GetComponent<engine::Rigidbody>();
}

void SetExplotion::DoFunction() {
    const engine::Vector3 centre = transform().position();
    if (_particleSystem) {
        _particleSystem->transform().SetPosition(centre);
        _particleSystem->Play();
    }
    GimmickUtil::PlaySe("explosion_pop");
    if (shakeTarget) shakeTarget->StartTween();
    // Adds to the bodies of earlier blasts. The list is not checked for duplicates, and the loop
    // below pushes once per entry.
    for (engine::Collider* collider : engine::Physics::OverlapSphere(centre, overRapRadius, engine::Physics::AllLayers))
        if (auto* body = collider->gameObject().GetComponent<engine::Rigidbody>()) _rigidbodies.emplace_back(body);
    // Started before the empty check, so the targets are hidden even when the blast finds no body.
    if (!unSetTarget.empty()) StartCoroutine(CoUnSet());
    if (_rigidbodies.empty()) {
        engine::Log::Error("NoRigidbodyDetected");
        return;
    }
    for (auto& ref : _rigidbodies) {
        engine::Rigidbody* body = ref;
        if (!body) continue;
        engine::Vector3 offset = body->position() - centre;
        // A body at the very centre has no direction to fly in, so it gets zero instead of a
        // normalised near-zero vector. An offset of (0, 2, 0) gives (0, 1, 0), and with
        // explodePower 10 an impulse of 10 N·s straight up.
        engine::Vector3 direction = offset.magnitude() > 0.00001f ? offset.normalized() : engine::Vector3::zero;
        // Must come before the push, since a kinematic body does not react to forces.
        body->isKinematic = false;
        body->WakeUp();
        body->AddForce(direction * explodePower, engine::Rigidbody::ForceMode::Impulse);
        body->AddTorque(direction * explodePower, engine::Rigidbody::ForceMode::Impulse);
    }
}

void SetExplotion::OnCollisionEnter(const engine::Collision&) {
    if (!useTriggerEvent) return;
    DoFunction();
    if (isReset) StartCoroutine(CoReset());
}

engine::Routine SetExplotion::CoUnSet() {
    // The frame's wait lets DoFunction finish its pushes while the targets are still active.
    co_yield nullptr;
    for (auto& object : unSetTarget)
        if (object) object->SetActive(false);
}

engine::Routine SetExplotion::CoReset() {
    co_yield engine::WaitForSeconds{resetDelayDuration};
    transform().SetPosition(defaultPosition);
    // Without this the object would leave its start position again with the speed it had picked
    // up.
    if (_rigidbody) _rigidbody->SetVelocity(engine::Vector3::zero);
    for (auto& object : unSetTarget)
        if (object) object->SetActive(true);
}
