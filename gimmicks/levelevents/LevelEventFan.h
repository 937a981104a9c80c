#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "gimmicks/framework/LevelEvent.h"

namespace engine {
class Transform;
}

/// A fan under the ragdoll: its blades spin, and every physics step the hips, the feet, the head
/// and the hands of the living first ragdoll get a lift that grows as they sink towards the fan.
class LevelEventFan : public LevelEvent {
public:
    std::vector<engine::Ref<engine::Transform>> fans;  ///< the spinning blades
    float speed = 0;                                   ///< degrees per second

    void ManualUpdate() override;
    void FixedUpdate() override;

    /// The upward force on a part at height `height`; `hips` picks the stronger pair. At or below
    /// the fan's level (height 0 or less) the lift is the strongest one, not unbounded.
    static float Lift(float height, bool hips);
};
