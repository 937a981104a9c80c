#include "gimmicks/levelevents/LevelEventTornado.h"

#include "engine/core/Transform.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/vcam/TargetGroup.h"
#include "game/camera/LevelCamera.h"
#include "game/flow/Data.h"
#include "game/flow/Level.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/levelevents/RoutineStep.h"

REFLECT_COMPONENT(LevelEventTornado) {
    type.Base<LevelEvent>()
        .Field("joint", &LevelEventTornado::joint)
        .Field("jointBreaked", &LevelEventTornado::jointBreaked);
}

namespace {
constexpr float kCentreX = 3;
constexpr float kPull = 10;
constexpr float kLiftPerKg = 17.658f;  // 1.8 × 9.81
constexpr float kReleaseHeight = 15;
}  // namespace

void LevelEventTornado::StartLevel() {
    _jointWasSet = bool(joint);
    if (!_jointWasSet) GimmickUtil::LogMissing(*this, "LevelEventTornado", "joint");
    GimmickUtil::PlaySe("Whoosh");
    coStartLevel = std::make_unique<ManualCoroutine>(CoTornado());
}

void LevelEventTornado::FixedUpdate() {
    StepRoutine(coStartLevel);
}

void LevelEventTornado::FollowHipsOnce() {
    jointBreaked = true;
    GimmickUtil::PlaySe("Swish");
    ActiveRagdoll* ragdoll = GimmickUtil::FirstRagdoll();
    if (!Data::level || !Data::level->camera || !ragdoll || !ragdoll->hips) return;
    if (engine::TargetGroup* group = Data::level->camera->cameraTarget.get()) {
        group->members.clear();
        group->AddMember(&ragdoll->hips->transform(), 1, 5);
    }
}

engine::Routine LevelEventTornado::CoTornado() {
    ActiveRagdoll* first = GimmickUtil::FirstRagdoll();
    if (!first) co_return;
    engine::Ref<ActiveRagdoll> ragdoll(first);
    while (ragdoll) {
        // A level without the joint has nothing to wait for: the camera is left alone.
        if (_jointWasSet && !jointBreaked && !joint) FollowHipsOnce();
        for (auto& part : ragdoll->joints) {
            if (!part || !part->rigidbody) continue;
            const engine::Vector3 p = part->transform().position();
            const float m = part->rigidbody->mass;
            part->rigidbody->AddForce({(kCentreX - p.x) * kPull * m, kLiftPerKg * m, (0 - p.z) * kPull * m});
        }
        if (ragdoll->hips && ragdoll->hips->transform().position().y > kReleaseHeight) {
            ragdoll->SetBreakCollision(true);
            co_return;
        }
        co_yield nullptr;
    }
}
