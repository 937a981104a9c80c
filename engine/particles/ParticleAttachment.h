#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {

class GameObject;
class ParticleActor;

/// Holds one particle of a rope or soft body at a point of `target`: a transform it follows
/// (static), or, with `dynamic` and a Rigidbody on the target, a two-way link that the body feels.
/// The point is where the particle is when the attachment is built. Breaks (raising the solver's
/// break event) when the force it carries passes `breakThreshold`. Owned by its GameObject.
class ParticleAttachment final : public Component {
public:
    /// The actor whose particle it holds; when null, the ParticleActor on this object or above it.
    Ref<ParticleActor> actor;
    /// What it holds the particle to; required.
    Ref<GameObject> target;
    /// The particle's index within the actor; negative counts from the end (-1 is the last).
    int particle = 0;
    /// Two-way: the target's Rigidbody is pulled by the particle.
    bool dynamic = false;
    /// N; 0 never breaks. May be changed at any time.
    float breakThreshold = 0;

    /// The actor it attaches to (resolved as described at `actor`).
    ParticleActor* attachedActor() const;
    /// Whether it has let go.
    bool broken() const { return _broken; }
    /// Force (N) it carried in the last step.
    float force() const { return _force; }

    ~ParticleAttachment() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class ParticleSolver;
    bool _broken = false;
    float _force = 0;
    class ParticleSolver* _registered = nullptr;
};

} // namespace engine
