#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {

/// Pushes the Rigidbody of its object with the same force and torque in every physics step.
class ConstantForce final : public Component {
public:
    Vector3 force;          ///< N, world axes
    Vector3 relativeForce;  ///< N, the body's local axes
    Vector3 torque;         ///< N·m, world axes
    Vector3 relativeTorque; ///< N·m, local axes

    void OnEnable() override;
    void OnDisable() override;
};

} // namespace engine
