#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Rigidbody;
}

/// An umbrella that works as a parachute: while open, its canopy brakes a fall with a force that
/// grows with the falling speed, so whatever holds it (a ragdoll's hand, through a joint of the
/// template) sinks slowly and drifts with the wind. Open and Close may be bound to buttons or
/// animation events.
class Umbrella : public engine::Component {
public:
    /// The body that catches the air; this object's Rigidbody when not set.
    engine::Ref<engine::Rigidbody> canopy;
    /// N per m/s of falling speed while open.
    float drag = 30;
    bool open = true;

    void Awake() override;
    void FixedUpdate() override;
    void Open() { open = true; }
    void Close() { open = false; }

    /// The braking force for a canopy moving at `verticalSpeed` (m/s, negative when falling):
    /// upward while falling, none while rising or closed.
    float Brake(float verticalSpeed) const;
};
