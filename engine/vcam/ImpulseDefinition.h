#pragma once
#include "engine/core/Vector3.h"

namespace engine {

template <class T>
struct FieldList;

/// How one camera impulse shakes: strength and rate of the shake, its envelope over time, and how
/// far it reaches. The shake runs along the impulse's velocity, with a smaller sway across it,
/// rises over `attackTime`, holds for `sustainTime` and fades to nothing over `decayTime`.
struct ImpulseDefinition {
    float amplitudeGain = 0.1f;   ///< camera offset (world units) at full strength per unit of impulse velocity
    float frequencyGain = 1;      ///< multiplies the base rate of 10 shakes per second
    float attackTime = 0;         ///< s to reach full strength
    float sustainTime = 0.2f;     ///< s at full strength
    float decayTime = 0.7f;       ///< s to fade from full strength to zero
    float impactRadius = 100;     ///< world units around the source felt at full strength
    float dissipationDistance = 100;  ///< world units beyond the radius over which it fades out

    /// Seconds from the impulse's start until it has died away.
    float duration() const;
    /// Strength 0..1 at `age` seconds after the start; 0 from `duration()` on.
    float Envelope(float age) const;
    /// Strength 0..1 felt at `distance` world units from the source.
    float DistanceFactor(float distance) const;
    /// The camera offset the impulse gives at `age`, before distance fading.
    Vector3 Displacement(const Vector3& velocity, float age) const;

    static void Reflect(FieldList<ImpulseDefinition>& fields);
};

} // namespace engine
