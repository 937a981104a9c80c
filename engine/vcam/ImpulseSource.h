#pragma once
#include "engine/core/Component.h"
#include "engine/vcam/ImpulseDefinition.h"

namespace engine {

/// Starts camera impulses from its object's position; every ImpulseListener in the scene within
/// reach feels them.
class ImpulseSource : public Component {
public:
    ImpulseDefinition definition;
    Vector3 defaultVelocity{0, -1, 0};  ///< the impulse of GenerateImpulse()

    void GenerateImpulse() { GenerateImpulse(defaultVelocity); }
    /// An impulse from this object's position; `velocity` gives its direction and strength.
    void GenerateImpulse(const Vector3& velocity);
    void GenerateImpulseAt(const Vector3& position, const Vector3& velocity);
};

} // namespace engine
