#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
}  // namespace engine

// Movers that move their object themselves every frame or physics step, without tweens.

/// Turns a body by `_rotationSpeed` degrees per second about its own axes, kinematically.
class AutoRotation : public engine::Component {
public:
    engine::Ref<engine::Rigidbody> _rigidbody;
    engine::Vector3 _rotationSpeed{0, 0, 1};  ///< degrees per second

    void Start() override;
    void FixedUpdate() override;
};

/// Turns its local rotation by `_deltaRotationDegree` every physics step (per step, not per
/// second). Templates name it "UtilitiesAutoRotation"; code may call it Utilities::AutoRotation.
class UtilitiesAutoRotation : public engine::Component {
public:
    engine::Vector3 _deltaRotationDegree;  ///< degrees per physics step

    void FixedUpdate() override;
};
namespace Utilities {
using AutoRotation = ::UtilitiesAutoRotation;
}

/// Spins about its own up axis at −`rotationSpeed` degrees per second; its body is kinematic.
class SimpleYRotation : public engine::Component {
public:
    float rotationSpeed = 1000;  ///< degrees per second
    engine::Ref<engine::Rigidbody> rb;

    void Start() override;
    void FixedUpdate() override;
};

/// Keeps its world position at the mirror image of `targetTransform` through the world origin.
class MoveOposeWithTarget : public engine::Component {
public:
    engine::Ref<engine::Transform> targetTransform;

    void Update() override;
};

/// Jitters about its start position by up to (ShakeX, ShakeY, ShakeZ) every frame.
class CarShaking : public engine::Component {
public:
    float ShakeX = 0, ShakeY = 0, ShakeZ = 0;
    engine::Vector3 BasePos;

    void Start() override;
    void Update() override;
};

/// A conveyor of panels: scrolls every panel along world x by the distance between StartPanel
/// and EndPanel every LoopTime seconds, wrapping those that pass the end back to the start.
class LoopPanel : public engine::Component {
public:
    std::vector<engine::Ref<engine::GameObject>> PanelList;
    engine::Ref<engine::GameObject> StartPanel, EndPanel;
    float LoopTime = 1;  ///< s; must be positive
    float x = 0, time_rate = 0, border = 0, start = 0;

    void Start() override;
    void Update() override;

private:
    bool _ready = false;
    /// Where each panel is meant to be; bodies get there through MovePosition in the next step.
    std::vector<engine::Vector3> _positions;
};
