/*
 * Applies a blast to the colliders found inside a sphere, pushing a rigid body and breaking a
 * ragdoll joint where the collider's own object has one. Explode plays the sound and passes its
 * own position, radius and power to ExplodeAt, which works from its arguments alone.
 */
#include "gimmicks/explosives/Explosion.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(Explosion) {
    type.Field("radius", &Explosion::radius).Field("power", &Explosion::power).Method("Explode", &Explosion::Explode);
}

void Explosion::Explode() {
    GimmickUtil::PlaySe("explosion_blast");
    ExplodeAt(transform().position(), radius, power);
}

void Explosion::ExplodeAt(engine::Vector3 centre, float radius, float force) {
    // Room for 50 colliders, which caps how many one blast can affect; just the first count
    // entries are filled.
    std::array<engine::Collider*, 50> found{};
    const int count = engine::Physics::OverlapSphereNonAlloc(centre, radius, found, engine::Physics::AllLayers);
    // Handles, since a joint break may destroy objects that later entries name.
    std::array<engine::Ref<engine::Collider>, 50> colliders;
    for (int i = 0; i < count; ++i) colliders[size_t(i)] = found[size_t(i)];
    for (int i = 0; i < count; ++i) {
        engine::Collider* collider = colliders[size_t(i)];
        if (!collider) continue;
        engine::GameObject& object = collider->gameObject();
        // The push comes before the break, since breaking the joint may destroy objects.
        if (auto* body = object.GetComponent<engine::Rigidbody>()) body->AddExplosionForce(force, centre, radius);
        if (auto* joint = object.GetComponent<ActiveRagdollJoint>()) GimmickUtil::BreakJoint(*joint, false);
    }
}
