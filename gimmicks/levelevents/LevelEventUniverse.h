#pragma once
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class ParticleRope;
class Transform;
}  // namespace engine

/// Weightlessness in space: the first ragdoll floats on a rope that can tear only in its middle,
/// gets one push up and to the right at the start, and the rocket bobs and the earth turns.
/// Without a rope below it the event stays off (and says so).
class LevelEventUniverse : public LevelEvent {
public:
    engine::Ref<engine::Transform> rocket;
    engine::Ref<engine::Transform> earth;

    void StartLevel() override;
    void ManualUpdate() override;
    /// Cancels gravity on every part of the first ragdoll, once per physics step.
    void FixedUpdate() override;

    /// The element that may tear: the middle one of `elementCount`.
    static int TearableElement(int elementCount) { return int(elementCount * 0.5f); }

private:
    bool _running = false;
    engine::Vector3 _rocketInitialPosition;
    engine::Quaternion _rocketInitialRotation = engine::Quaternion::identity;
    engine::Quaternion _earthInitialRotation = engine::Quaternion::identity;
};
