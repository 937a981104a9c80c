#pragma once
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/flow/ManualCoroutine.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class Transform;
}

/// A jump from an airplane: the propeller spins and the clouds drift by; the airplane flies on
/// while the ragdoll is not standing.
class LevelEventParachute : public LevelEvent {
public:
    engine::Ref<engine::Transform> propeller;
    std::vector<engine::Ref<engine::Transform>> clouds;
    engine::Ref<engine::Transform> airplane;
    std::unique_ptr<ManualCoroutine> coStartLevel;

    void StartLevel() override;
    void ManualUpdate() override;

private:
    engine::Routine CoFlight();
};
