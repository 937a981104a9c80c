#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Time.h"

class SoftBody2DShape;

/// Spins a body's rest shape about its building centroid, once per frame.
class SoftBody2DRotateShape : public engine::Component {
public:
    engine::Ref<SoftBody2DShape> shape;
    float rotateSpeed = 90;  ///< degrees per second
    float angle = 0;         ///< degrees, 0 … 360

    void Update() override { Step(engine::Time::deltaTime); }
    /// Advances the angle by `deltaTime` seconds and turns the shape targets.
    void Step(float deltaTime);
};
