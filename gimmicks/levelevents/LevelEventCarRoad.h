#pragma once
#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/flow/ManualCoroutine.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class GameObject;
}

/// A road with traffic: a fresh car from `prefab` every 5 s, the first one when the level starts.
class LevelEventCarRoad : public LevelEvent {
public:
    engine::Ref<engine::GameObject> prefab;  ///< the car; usually an inactive child of the level
    std::unique_ptr<ManualCoroutine> coStartLevel;

    void StartLevel() override;
    void ManualUpdate() override;

private:
    engine::Routine CoTraffic();
};
