/*
 * Flies the scene with one endless routine: StartLevel creates it and each ManualUpdate advances
 * it by a step. A step moves the airplane and the clouds and turns the propeller by the frame's
 * share of their speeds.
 */
#include "gimmicks/levelevents/LevelEventParachute.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdoll.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/levelevents/RoutineStep.h"

REFLECT_COMPONENT(LevelEventParachute) {
    type.Base<LevelEvent>()
        .Field("propeller", &LevelEventParachute::propeller)
        .Field("clouds", &LevelEventParachute::clouds)
        .Field("airplane", &LevelEventParachute::airplane);
}

namespace {
constexpr float kAirplaneSpeed = 2;
constexpr float kCloudSpeed = 2;
constexpr float kPropellerDegreesPerSecond = 720;
}  // namespace

void LevelEventParachute::StartLevel() { coStartLevel = std::make_unique<ManualCoroutine>(CoFlight()); }

void LevelEventParachute::ManualUpdate() { StepRoutine(coStartLevel); }

engine::Routine LevelEventParachute::CoFlight() {
    // Looked up once for the whole flight; the Ref is tested again in each step, so the airplane
    // stops if the ragdoll goes away.
    engine::Ref<ActiveRagdoll> ragdoll(GimmickUtil::FirstRagdoll());
    for (;;) {
        const float dt = engine::Time::deltaTime;
        if (airplane && ragdoll && !ragdoll->standUp)
            airplane->Translate({kAirplaneSpeed * dt, 0, 0}, engine::Transform::Space::World);
        // Clouds move along their own x axis, so a turned cloud drifts in another direction; the
        // airplane keeps to the world's x.
        for (auto& cloud : clouds)
            if (cloud) cloud->Translate({-kCloudSpeed * dt, 0, 0}, engine::Transform::Space::Self);
        // With a frame of 0.02 s this is 720 * 0.02 = 14.4 degrees.
        if (propeller) propeller->Rotate(engine::Vector3::up, kPropellerDegreesPerSecond * dt, engine::Transform::Space::Self);
        co_yield nullptr;
    }
}
