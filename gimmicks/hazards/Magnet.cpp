/*
 * Pulls attractable props towards magnets and breaks ragdoll parts that are hit too hard. In each
 * physics step a magnet walks the scene's active components and applies PullAt to the bodies it
 * finds, so the pulls of several magnets add up. The break test is a free function, so other props
 * can share it.
 */
#include "gimmicks/hazards/Magnet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdollJoint.h"
#include "engine/physics/ConfigurableJoint.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/hazards/HazardContact.h"

REFLECT_COMPONENT(AttractableObject) { type.Field("breakForce", &AttractableObject::breakForce); }

REFLECT_COMPONENT(Magnet) {
    type.Field("attractionDistance", &Magnet::attractionDistance).Field("attractionForce", &Magnet::attractionForce);
}

void BreakPartOnHardHit(const engine::Collision& collision, float breakForce) {
    ActiveRagdollJoint* part = HazardContact::PartWithOwnBody(collision);
    if (!part || !part->joint) return;
    // The comparison is strict: a hit of exactly `breakForce` leaves the joint whole.
    if (HazardContact::ContactForce(collision) > breakForce) GimmickUtil::BreakJoint(*part, true);
}

void AttractableObject::OnCollisionEnter(const engine::Collision& collision) {
    BreakPartOnHardHit(collision, breakForce);
}

engine::Vector3 Magnet::PullAt(engine::Vector3 objectPosition) const {
    const engine::Vector3 toMagnet = transform().position() - objectPosition;
    const float distance = toMagnet.magnitude();
    // The lower bound on distance keeps the division below away from zero.
    if (attractionDistance <= 0 || distance >= attractionDistance || distance <= 0.00001f) return {};
    // The pull falls off linearly: with reach 10 and force 10, a body 2.5 away gets (1 - 0.25) *
    // 10 = 7.5.
    return toMagnet / distance * ((1 - distance / attractionDistance) * attractionForce);
}

void Magnet::FixedUpdate() {
    gameObject().scene().ForEachActiveComponent([this](engine::Component& component) {
        auto* attractable = dynamic_cast<AttractableObject*>(&component);
        if (!attractable || !attractable->enabled()) return;
        if (auto* body = attractable->GetComponent<engine::Rigidbody>())
            body->AddForce(PullAt(attractable->transform().position()));
    });
}
