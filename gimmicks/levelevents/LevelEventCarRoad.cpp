/*
 * Spawns cars at a steady interval for as long as the prefab exists. StartLevel only creates the
 * coroutine; it advances when ManualUpdate steps it, so traffic depends on that call being made.
 */
#include "gimmicks/levelevents/LevelEventCarRoad.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/levelevents/RoutineStep.h"

REFLECT_COMPONENT(LevelEventCarRoad) { type.Base<LevelEvent>().Field("prefab", &LevelEventCarRoad::prefab); }

namespace {
constexpr float kCarInterval = 5;
}

void LevelEventCarRoad::StartLevel() {
    if (!prefab) {
        GimmickUtil::LogMissing(*this, "LevelEventCarRoad", "prefab");
        return;
    }
    coStartLevel = std::make_unique<ManualCoroutine>(CoTraffic());
}

void LevelEventCarRoad::ManualUpdate() {
    StepRoutine(coStartLevel);
}

engine::Routine LevelEventCarRoad::CoTraffic() {
    while (prefab) {
        // The pose is read anew for each car, so moving the prefab moves the spawn point of later
        // cars.
        const engine::Vector3 position = prefab->transform().position();
        const engine::Quaternion rotation = prefab->transform().rotation();
        if (engine::GameObject* car = engine::Instantiate(*prefab, &transform())) {
            // The car is created as a child of this object, so its pose is set explicitly to match
            // the prefab's. If no copy was made, the round is skipped but the wait still follows.
            car->transform().SetPositionAndRotation(position, rotation);
            car->SetActive(true);
            GimmickUtil::PlaySe("Whoosh");
        }
        co_yield ManualCoroutine::CoWait(kCarInterval);
    }
}
