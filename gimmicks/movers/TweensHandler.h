#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

class TweenBase;

/// Plays its tweens one after another; with `isLoop`, back and forth for ever.
class TweensHandler : public engine::Component {
public:
    std::vector<engine::Ref<TweenBase>> Tweens;
    /// Set to kill every tween of the list at the next frame.
    bool killTween = false;
    bool isLoop = false;
    int32_t index = 0;       ///< the list position of the tween being played
    bool isReverse = false;

    void Start() override;
    void Update() override;

private:
    engine::Routine CoSequence();
};
