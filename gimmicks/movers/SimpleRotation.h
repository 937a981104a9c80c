#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/tween/Ease.h"

/// An endless spinner: turns through the full Euler angles `_rotation` every `_duration` seconds,
/// in the physics step.
class SimpleRotation : public engine::Component {
public:
    engine::Vector3 _rotation;   ///< degrees per pass, also beyond 360
    float _duration = 1;         ///< s
    float delay = 0;             ///< s
    engine::Ease _ease = engine::Ease::Linear;

    void Start() override;
};
