#pragma once
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/GimmickRig.h"

namespace gimmick_rig {

/// The gimmick rig without gravity, with contacts made by hand: hazards are judged by the hits
/// they take and the parts they hold, not by what falls.
class HazardRig : public GimmickRig {
protected:
    void SetUp() override {
        GimmickRig::SetUp();
        engine::Physics::gravity = {};
    }
    /// A contact from `part` whose impulse makes exactly `force` over the fixed step.
    static engine::Collision HitFrom(ActiveRagdollJoint& part, float force) {
        engine::Collision c;
        c.gameObject = &part.gameObject();
        c.transform = &part.transform();
        c.rigidbody = part.rigidbody.get();
        c.impulse = {0, force * engine::Time::fixedDeltaTime, 0};
        return c;
    }
    static engine::Collider& ColliderOf(ActiveRagdollJoint& part) { return *part.GetComponent<engine::Collider>(); }
};

}  // namespace gimmick_rig
