#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace engine {
struct Collision;
}

/// A hard prop that breaks the part it hits when the hit is strong enough; magnets pull it.
class AttractableObject : public engine::Component {
public:
    float breakForce = 1000;  ///< N; a hit must be stronger than this to break a joint

    void OnCollisionEnter(const engine::Collision& collision) override;
};

/// Pulls every AttractableObject with a body within reach towards itself, harder the closer it is.
class Magnet : public engine::Component {
public:
    float attractionDistance = 10;
    float attractionForce = 10;  ///< N at the magnet itself

    void FixedUpdate() override;
    /// The pull on a body at `objectPosition` (zero beyond reach or right on the magnet).
    engine::Vector3 PullAt(engine::Vector3 objectPosition) const;
};

/// The hit break shared by the hard props: a part hit harder than `breakForce` comes off.
void BreakPartOnHardHit(const engine::Collision& collision, float breakForce);
