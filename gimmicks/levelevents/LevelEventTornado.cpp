#include "gimmicks/levelevents/LevelEventTornado.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Physics.h"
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

namespace {
// Bounds of the template fields: a value outside them is an error naming the file and field.
constexpr double kFar = 1000;     // m
constexpr double kFastest = 100;  // m/s, 1/s
constexpr double kLongest = 600;  // s
}  // namespace

REFLECT_COMPONENT(LevelEventTornado) {
    type.Base<LevelEvent>()
        .Field("joint", &LevelEventTornado::joint)
        .Field("jointBreaked", &LevelEventTornado::jointBreaked)
        .Field("releaseHeight", &LevelEventTornado::releaseHeight).Range(-kFar, kFar)
        .Field("riseSpeed", &LevelEventTornado::riseSpeed).Range(0, kFastest)
        .Field("holdTime", &LevelEventTornado::holdTime).Range(0, kLongest)
        .Field("pullDamping", &LevelEventTornado::pullDamping).Range(0, kFastest)
        .Field("followRadius", &LevelEventTornado::followRadius).Range(0.1, kFar)
        .Field("keepInView", &LevelEventTornado::keepInView);
}

namespace {
constexpr float kCentreX = 3;
constexpr float kPull = 10;
constexpr float kLiftPerKg = 1.8f * 9.81f;
constexpr float kRiseGain = 5;     // 1/s
constexpr float kHoverAbove = 0.5f;  // m, over the release height
constexpr float kHoverGain = 2;    // 1/s, wanted rise speed per metre below the hover height
constexpr float kHoverSpeed = 2;   // m/s, slower than this the hips count as held
}  // namespace

void LevelEventTornado::StartLevel() {
    _heldFor = 0;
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
        group->AddMember(&ragdoll->hips->transform(), 1, followRadius);
        if (engine::Transform* point = keepInView.get()) group->AddMember(point, 1, followRadius);
    }
}

float LevelEventTornado::Lift(float hipsHeight, float riseVelocity) const {
    if (riseSpeed <= 0) return kLiftPerKg;
    // Carries him up at `riseSpeed` and holds the hips just above the release height; the missing
    // speed is made up in about a fifth of a second. One flung up faster is caught by a downdraft
    // of up to 1 g, so that he stays near the funnel and in the picture.
    const float wanted = std::clamp((releaseHeight + kHoverAbove - hipsHeight) * kHoverGain, -riseSpeed, riseSpeed);
    const float g = -engine::Physics::gravity.y;
    return std::clamp(g + (wanted - riseVelocity) * kRiseGain, -g, kLiftPerKg);
}

bool LevelEventTornado::LetsGo(float hipsHeight, float hipsRise, float dt) {
    if (hipsHeight <= releaseHeight) return false;
    if (riseSpeed <= 0) return true;
    // Held up there (not flung through on the way up) for `holdTime`.
    if (std::abs(hipsRise) < kHoverSpeed) _heldFor += dt;
    return _heldFor >= holdTime;
}

engine::Routine LevelEventTornado::CoTornado() {
    ActiveRagdoll* first = GimmickUtil::FirstRagdoll();
    if (!first) co_return;
    engine::Ref<ActiveRagdoll> ragdoll(first);
    while (ragdoll) {
        // A level without the joint has nothing to wait for: the camera is left alone.
        if (_jointWasSet && !jointBreaked && !joint) FollowHipsOnce();
        const float hipsHeight = ragdoll->hips ? ragdoll->hips->transform().position().y : 0;
        for (auto& part : ragdoll->joints) {
            if (!part || !part->rigidbody) continue;
            const engine::Vector3 p = part->transform().position();
            const engine::Vector3 v = part->rigidbody->velocity();
            const float m = part->rigidbody->mass;
            part->rigidbody->AddForce({((kCentreX - p.x) * kPull - v.x * pullDamping) * m, Lift(hipsHeight, v.y) * m,
                                       ((0 - p.z) * kPull - v.z * pullDamping) * m});
        }
        const engine::Rigidbody* hips = ragdoll->hips ? ragdoll->hips->rigidbody.get() : nullptr;
        if (hips && LetsGo(hipsHeight, hips->velocity().y, engine::Time::fixedDeltaTime)) {
            ragdoll->SetBreakCollision(true);
            co_return;
        }
        co_yield nullptr;
    }
}
