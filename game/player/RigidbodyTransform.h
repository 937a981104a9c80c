#pragma once
#include "engine/core/Component.h"

/// Pins chosen parts of an object's local placement every frame: position components and
/// rotation angles, each locked to its own value.
class RigidbodyTransform : public engine::Component {
public:
    bool lockX = false, lockY = false, lockZ = false;
    /// Local position values of the locked axes.
    float x = 0, y = 0, z = 0;
    bool lockRotX = false, lockRotY = false, lockRotZ = false;
    /// Local rotation angles (degrees) of the locked axes.
    float rotX = 0, rotY = 0, rotZ = 0;

    void Update() override;
};
