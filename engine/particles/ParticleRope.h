#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/particles/ParticleActor.h"

namespace engine {

class GameObject;

/// A rope: a chain of particles held by stretch elements (each with a tear resistance) and bend
/// links. Laid out straight from `start` to `end` (points in this object's local space, or the
/// positions of `startObject` and `endObject` when set). Attach its ends with ParticleAttachment.
class ParticleRope final : public ParticleActor {
public:
    static constexpr int kMaxParticles = 4096;  ///< the most one rope may have (2e9 asked for 50 GB)
    int particleCount = 16;             ///< 2 to 4096
    Vector3 start{0, 0, 0};             ///< local to this object
    Vector3 end{0, -2, 0};
    Ref<GameObject> startObject;        ///< when set, the rope starts at its position
    Ref<GameObject> endObject;
    /// Rest length (m); 0 takes the straight distance between the ends.
    float length = 0;
    float thickness = 0.08f;            ///< m, diameter of the tube and of the particles
    float mass = 0.5f;                  ///< kg, the whole rope
    float stretchCompliance = 0;        ///< m/N; 0 inextensible
    float bendCompliance = 0.05f;       ///< m/N, of the links that span two elements
    /// Force (N) an element carries before it tears; 0 never tears.
    float tearResistance = 0;

    /// Number of structural elements (particleCount - 1 once built).
    int elementCount() const;
    /// Whether element `e` (particles e and e + 1) has torn.
    bool IsTorn(int e) const;
    /// Tear resistance of one element (N; 0 never tears), e.g. all but the middle one made strong.
    void SetTearResistance(int e, float force);
    float GetTearResistance(int e) const;
    /// Force (N) element `e` carried in the last step.
    float GetElementForce(int e) const;
    /// The heaviest force (N) any intact element carried in the last step.
    float PeakElementForce() const;
    /// Tears element `e` at once (raises the tear event).
    void Tear(int e);
    /// The ParticleAttachments that hold this rope's particles, in the order they were built.
    std::vector<class ParticleAttachment*> attachments() const;

    bool BuildInto(ParticleSolver& solver, int actorIndex) override;

private:
    struct DistanceConstraint* Element(int e) const;
    mutable int _firstElement = -1;  ///< index of element 0 in the solver's constraints, as last seen
    int _elements = 0;
};

} // namespace engine
