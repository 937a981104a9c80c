#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

/// A sphere explosion: pushes every body in `radius` away from the centre (fading to nothing at
/// the radius) and breaks every ragdoll joint it reaches.
class Explosion : public engine::Component {
public:
    float radius = 5;
    float power = 10000;  ///< explosion force at the centre, N

    /// Explodes at the component's position.
    void Explode();

    /// The sphere explosion at `centre`: the first 50 colliders found (all layers), in the order
    /// reported; each object with a body is pushed, each ragdoll part broken (broken ones again).
    static void ExplodeAt(engine::Vector3 centre, float radius, float force);
};
