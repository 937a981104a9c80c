/*
 * Spins the fan blades and holds a living ragdoll up with forces on a few chosen bones.
 * ManualUpdate turns the blades by frame time, while FixedUpdate applies Lift to the parts in the
 * physics step; the two share no state.
 */
#include "gimmicks/levelevents/LevelEventFan.h"

#include "engine/anim/HumanBodyBones.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(LevelEventFan) {
    type.Base<LevelEvent>().Field("fans", &LevelEventFan::fans).Field("speed", &LevelEventFan::speed);
}

namespace {
// Bones the fan lifts besides the hips: the feet, the head and the hands (bits 5, 6, 10, 17, 18).
constexpr uint32_t kLiftedLimbs = 394336;

bool IsLiftedLimb(engine::HumanBodyBones bone) {
    const int index = int(bone);
    // The range check comes first because a negative or too large shift is undefined. Index 10
    // finds its bit set, while index 4 finds it clear.
    return index >= 0 && index <= 18 && (kLiftedLimbs >> index & 1u) != 0;
}
}  // namespace

// Lift is inverse to height: at height 2 the hips get 600 and a limb 250. A height of 0 or below
// takes a fixed 12000 or 5000, which avoids dividing by zero or pushing downwards.
float LevelEventFan::Lift(float height, bool hips) {
    const float numerator = hips ? 1200.0f : 500.0f;
    if (height <= 0) return numerator * 10;
    return numerator / height;
}

void LevelEventFan::ManualUpdate() {
    for (auto& fan : fans) {
        if (!fan) continue;
        engine::Vector3 local = fan->localEulerAngles();
        local.y = fan->eulerAngles().y + speed * engine::Time::deltaTime;
        fan->SetLocalEulerAngles(local);
    }
}

void LevelEventFan::FixedUpdate() {
    ActiveRagdoll* ragdoll = GimmickUtil::FirstRagdoll();
    if (!ragdoll || ragdoll->killed) return;
    for (auto& part : ragdoll->joints) {
        if (!part || !part->rigidbody) continue;
        const bool hips = part->bone == engine::HumanBodyBones::Hips;
        if (!hips && !IsLiftedLimb(part->bone)) continue;
        // Height is the part's world y; the position of the blades does not enter into it.
        part->rigidbody->AddForce({0, Lift(part->transform().position().y, hips), 0});
    }
}
