#pragma once
#include "engine/core/Object.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class Rigidbody;
}

/// A slope that spins about the vertical at a fixed speed; the speed is set again every frame,
/// so nothing that hits it slows it down.
class LevelEventSlope : public LevelEvent {
public:
    engine::Ref<engine::Rigidbody> slope;
    float speed = 360;  ///< rad/s about world up

    void StartLevel() override;
    void ManualUpdate() override;
};
