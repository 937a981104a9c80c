/*
 * Prepares the rope, the first ragdoll and the starting poses in StartLevel, which sets `_running`
 * only when all of that succeeded. FixedUpdate and ManualUpdate do nothing until then. The physics
 * step keeps the ragdoll weightless, while the frame update poses the rocket and the earth from
 * the clock and their stored starting poses.
 */
#include "gimmicks/levelevents/LevelEventUniverse.h"

#include <cmath>
#include <limits>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleRope.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/framework/GimmickUtil.h"

REFLECT_COMPONENT(LevelEventUniverse) {
    type.Base<LevelEvent>().Field("rocket", &LevelEventUniverse::rocket).Field("earth", &LevelEventUniverse::earth);
}

namespace {
constexpr float kStartPush = 600;
constexpr float kBobHeight = 0.5f;
constexpr float kSwayDegrees = 8;
constexpr float kEarthDegreesPerSecond = 1.5f;

// Looks the ragdoll up anew on each call, so callers hold no pointer between steps; parts without
// a body are skipped.
template <class F>
void ForEachPartOfFirstRagdoll(F&& action) {
    ActiveRagdoll* ragdoll = GimmickUtil::FirstRagdoll();
    if (!ragdoll) return;
    for (auto& part : ragdoll->joints)
        if (part && part->rigidbody) action(*part->rigidbody);
}

/// The rope's elements exist once its solver has built it; build it now if it has not yet.
int BuiltElementCount(engine::ParticleRope& rope) {
    if (!rope.builtSolver())
        if (auto* solver = rope.GetComponentInParent<engine::ParticleSolver>()) solver->BuildPending();
    return rope.elementCount();
}
}  // namespace

void LevelEventUniverse::StartLevel() {
    auto* rope = GetComponentInChildren<engine::ParticleRope>();
    if (!rope) {
        GimmickUtil::LogMissing(*this, "LevelEventUniverse", "rope (a ParticleRope below the event)");
        return;
    }
    const int elements = BuiltElementCount(*rope);
    if (elements == 0) {
        GimmickUtil::LogMissing(*this, "LevelEventUniverse", "rope elements (the rope was not built into a solver)");
        return;
    }
    // With 9 elements this is int(4.5) = 4, with a single element it is 0, so the index is always
    // below the count.
    const int tearable = TearableElement(elements);
    for (int e = 0; e < elements; ++e)
        if (e != tearable) rope->SetTearResistance(e, std::numeric_limits<float>::infinity());

    // The push is one force of 600 on each axis, not scaled by mass, so lighter parts gain more
    // speed from it.
    ForEachPartOfFirstRagdoll([](engine::Rigidbody& body) {
        body.AddForce((engine::Vector3::up + engine::Vector3::right) * kStartPush);
    });
    // Stored before `_running` is set, because ManualUpdate builds its poses on these values.
    if (rocket) {
        _rocketInitialPosition = rocket->position();
        _rocketInitialRotation = rocket->rotation();
    }
    if (earth) _earthInitialRotation = earth->rotation();
    GimmickUtil::PlaySe("Whoosh");
    _running = true;
}

void LevelEventUniverse::FixedUpdate() {
    if (!_running) return;
    // Scaling by mass makes the force match each body's weight exactly, whatever its mass.
    ForEachPartOfFirstRagdoll([](engine::Rigidbody& body) { body.AddForce(-engine::Physics::gravity * body.mass); });
}

void LevelEventUniverse::ManualUpdate() {
    if (!_running) return;
    // The engine's clock, not the time since StartLevel, so the motion may begin at any point of
    // its cycle.
    const double t = engine::Time::time;
    const float a = float(std::sin(0.3 * t));
    const float b = float(std::sin(0.15 * t));
    const float c = float(std::cos(0.15 * t));
    if (rocket) {
        // Computed from the stored pose rather than added to the current one, so no error builds
        // up; the bob repeats about every 21 s (2π / 0.3).
        rocket->SetPosition(_rocketInitialPosition + engine::Vector3::up * (kBobHeight * a));
        // Sine on one axis and cosine on the other make the tilt circle around: at t = 0 it is 0
        // and 8 degrees, about 10.5 s later 8 and 0.
        rocket->SetRotation(_rocketInitialRotation * engine::Quaternion::Euler(kSwayDegrees * b, kSwayDegrees * c, 0));
    }
    if (earth) {
        // Wrapped in double before narrowing, so that the angle stays fine-grained after a long
        // run: t = 250 gives 375, wrapped to 15 degrees.
        const float turn = float(std::fmod(kEarthDegreesPerSecond * t, 360.0));
        earth->SetRotation(_earthInitialRotation * engine::Quaternion::AngleAxis(turn, engine::Vector3::up));
    }
}
