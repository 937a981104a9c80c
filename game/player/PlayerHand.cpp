/*
 * Keeps hold of one target and pulls it toward targetPosition with a PID force, and offers three
 * static searches that choose what to grab. SetTarget starts or ends a hold and, with usePid on,
 * clears the controller state at the start. FixedUpdate then reads the grab point on each physics
 * step, turns its offset into a force and rewrites the line's two ends. The searches change
 * nothing in the hand and just return a target. StartLevel looks up the line renderer, without
 * which no line is drawn.
 */
#include "game/player/PlayerHand.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/SpringJoint.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/LineRenderer.h"
#include "util/ComponentExtension.h"

using engine::Vector3;

REFLECT_COMPONENT(PlayerHand) {
    type.Field("usePid", &PlayerHand::usePid)
        .Field("useLine", &PlayerHand::useLine)
        .Field("pGain", &PlayerHand::pGain).Range(0, PlayerHand::kMaxGain)
        .Field("iGain", &PlayerHand::iGain).Range(0, PlayerHand::kMaxGain)
        .Field("dGain", &PlayerHand::dGain).Range(0, PlayerHand::kMaxGain);
}

void PlayerHand::StartLevel() {
    spring = ComponentExtension::Get<engine::SpringJoint>(*this);
    line = ComponentExtension::Get<engine::LineRenderer>(*this);
    if (line) line->SetEnabled(false);
}

void PlayerHand::SetTarget(PlayerHandTarget* newTarget) {
    if (newTarget) {
        target = newTarget;
        _holding = true;
        // Clears what an earlier hold left behind, since an old integral would go on pulling the
        // new target.
        if (usePid) {
            errorSum = Vector3::zero;
            lastError = Vector3::zero;
        }
        if (useLine && line) {
            // Emptied first, so the points of the last hold do not show before FixedUpdate writes
            // new ones.
            line->SetPositionCount(0);
            line->SetEnabled(true);
        }
        return;
    }
    // Tests the flag and not target, which reads null once the held body is destroyed while the
    // line still has to be hidden.
    if (!_holding) return;
    if (useLine && line) {
        line->SetPositionCount(0);
        line->SetEnabled(false);
    }
    target = nullptr;
    _holding = false;
}

void PlayerHand::FixedUpdate() {
    PlayerHandTarget* held = target.get();
    if (!held) return;
    if (usePid) {
        const float dt = engine::Time::fixedDeltaTime;
        Vector3 error = targetPosition - held->GetPos();
        errorSum += error * dt;
        // A zero step would divide by zero. After SetTarget has zeroed lastError, the first step
        // counts the whole error as change: 2 units at dt 0.02 give 100.
        Vector3 derivative = dt > 0 ? (error - lastError) / dt : Vector3::zero;
        held->AddForce(error * pGain + errorSum * iGain + derivative * dGain);
        lastError = error;
    }
    if (useLine && line) {
        line->SetPositionCount(2);
        line->SetPosition(0, held->GetPos());
        line->SetPosition(1, targetPosition);
    }
}

PlayerHandTarget* PlayerHand::PickNearest(const std::vector<engine::Ref<PlayerHandTarget>>& targets, Vector3 point,
                                          float radius) {
    float bestDistance = std::numeric_limits<float>::max();
    PlayerHandTarget* best = nullptr;
    for (const auto& ref : targets) {
        PlayerHandTarget* candidate = ref.get();
        if (!candidate) continue;
        // Has to come before GetPos, which measures a particle target from its chosen particle. It
        // changes the index of every candidate, also of those not picked.
        candidate->SetParticleIndex(point);
        float d = Vector3::Distance(candidate->GetPos(), point);
        if (d < bestDistance && d < radius) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

PlayerHandTarget* PlayerHand::PickNearestByObject(const std::vector<engine::Ref<PlayerHandTarget>>& targets,
                                                  Vector3 point, float radius) {
    float bestDistance = std::numeric_limits<float>::max();
    PlayerHandTarget* best = nullptr;
    for (const auto& ref : targets) {
        PlayerHandTarget* candidate = ref.get();
        if (!candidate) continue;
        // Reads the object's transform, so particleIndex stays as it was.
        float d = Vector3::Distance(candidate->transform().position(), point);
        if (d < bestDistance && d < radius) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

PlayerHandTarget* PlayerHand::PickByRay(const engine::Ray& ray) {
    // A hit without a target is passed over, so an object in front does not hide a target behind
    // it.
    for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(ray, engine::Physics::kInfinity,
                                                                     engine::Physics::AllLayers))
        if (hit.collider)
            if (auto* found = hit.collider->GetComponentInParent<PlayerHandTarget>()) return found;
    return nullptr;
}
