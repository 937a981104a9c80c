#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine
class ActiveRagdoll;

// The crane and the three machines a player works by tapping their "Button".

/// Spins `body` about the vertical axis until its ragdoll is dead.
class CraneSwing : public engine::Component {
public:
    engine::Ref<engine::Transform> body;
    engine::TweenHandle tween;
    engine::Ref<ActiveRagdoll> activeRagdoll;

    void Start() override;
    void Update() override;
};

/// The base of the tap machines: `enabled` turns true at the first tap whose ray from the main
/// camera hits a transform named "Button"; the machine's top then sinks.
class TapMachine : public engine::Component {
public:
    engine::Ref<engine::Transform> buttonTop;
    /// False until the first tap on the button (it hides Component::enabled() on purpose).
    bool enabled = false;

    void Update() override;

protected:
    /// The machine's own reaction to the first tap.
    virtual void OnTapped() = 0;
    /// Whether this frame's primary press hit the "Button".
    static bool TappedButton();
    /// Lowers `buttonTop` to world y = −0.19 in 0.5 s.
    void PressButtonTop();
};

/// Drops `bricks` (kinematic until then) at the first tap.
class BrickDropper : public TapMachine {
public:
    engine::Ref<engine::Rigidbody> bricks;

protected:
    void OnTapped() override;
};

/// Drops `bricks` at the first tap and breaks `activeRagdoll` apart 2 s later.
class BrickTruck : public TapMachine {
public:
    engine::Ref<engine::Rigidbody> bricks;
    engine::Ref<ActiveRagdoll> activeRagdoll;

protected:
    void OnTapped() override;
};

/// At the first tap, moves `crane` up and down to the height of `end` for 3 s, then freezes it.
class CraneMover : public TapMachine {
public:
    float speed = 1;  ///< s, one crane pass
    engine::Ref<engine::Transform> end;
    engine::Ref<engine::Transform> crane;
    engine::TweenHandle tween;

protected:
    void OnTapped() override;
};
