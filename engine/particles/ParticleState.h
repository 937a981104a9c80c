#pragma once
// The solver's arrays and constraints. Included only by the particle module's own sources.
#include <functional>
#include <vector>

#include "engine/core/Quaternion.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/particles/ParticleBroadphase.h"
#include "engine/particles/ParticleCollisions.h"
#include "engine/particles/ParticleSolver.h"

namespace engine {

class ParticleActor;
class ParticleAttachment;
class Rigidbody;
class Transform;

/// Keeps two particles at a rest distance: a rope's structural element, or a bend link that
/// spans two of them.
struct DistanceConstraint {
    int i = 0, j = 0;
    float rest = 0;             ///< m
    float compliance = 0;       ///< m/N
    float tearForce = 0;        ///< N; 0 never tears
    int actor = 0;              ///< index of the owning actor in State::actors
    int element = -1;           ///< structural element index within its rope; -1 for a bend link
    int spansA = -1, spansB = -1;  ///< bend links: the two structural constraints they span
    bool torn = false;
    float forceSum = 0;         ///< N, summed over this step's substeps
    float lastForce = 0;        ///< N, the mean of the last step
};

/// A distance constraint as the substeps solve it: the ones that still hold, packed in the order
/// of State::distances, so that the hot loop reads 20 bytes per link and no flags.
struct DistanceLink {
    int i = 0, j = 0;
    float rest = 0;
    float compliance = 0;
    bool pushOnly = false;      ///< bend links only push apart
    int constraint = 0;         ///< index in State::distances
};

/// Pulls a cluster's particles toward the best rigid fit of their rest shape.
struct ShapeCluster {
    int first = 0, count = 0;
    std::vector<Vector3> rest;  ///< offsets from the rest centre of mass
    float stiffness = 0.5f;     ///< 0..1, share of the way back per physics step
    float plasticity = 0;       ///< 0..1, share of a lasting deformation kept per physics step
    float plasticYield = 0.1f;  ///< m, deformation below which the rest shape is kept
    Vector3 center;             ///< current centre of mass
    Quaternion rotation;        ///< current best-fit rotation (warm start of the next fit)
    float totalMass = 0;
};

/// A particle held at a point of a transform or rigid body.
struct ParticlePin {
    Ref<ParticleAttachment> owner;
    int particle = 0;
    Ref<Transform> transform;   ///< the target's transform
    Ref<Rigidbody> body;        ///< the target's body, when it has one: the pin moves with it
    bool dynamic = false;       ///< two-way: the body feels the pin
    Vector3 local;              ///< the point: with a body, relative to its centre-of-mass frame; else in the transform's space
    float breakForce = 0;       ///< N; 0 never breaks
    int proxy = -1;             ///< index of the body's proxy this step
    Vector3 startTarget, endTarget;  ///< static targets over the step
    float forceSum = 0;
};

/// Keeps a rope point within its length along the rope from a held point ("long-range
/// attachment"): the load of a hanging rope or body reaches the anchor at once, not after many
/// iterations through light particles.
struct RopeTether {
    int anchorPin = 0;          ///< the static pin it hangs from
    int particle = -1;          ///< the particle it holds, or -1 for a dynamic pin's body point
    int bodyPin = -1;           ///< the dynamic pin whose body it holds
    float maxDistance = 0;      ///< m, rest length of the rope between them
    int firstElement = 0, endElement = 0;  ///< the rope's structural constraints between them
    float forceSum = 0;
};

/// A rigid body as the particles see it during a step: its path from Bullet's step, plus the
/// corrections the particles push on it.
struct ParticleBodyProxy {
    Ref<Rigidbody> body;
    RigidBodyState start, end;
    bool dynamic = false;
    bool valid = true;                ///< its body was read this step
    Vector3 offset, offsetVelocity;   ///< linear correction (m) and its velocity (m/s)
    Vector3 turn, turnVelocity;       ///< angular correction (rotation vector, rad) and its rate
    Vector3 com, previousCom;         ///< this substep's and the last substep's centre of mass
    Quaternion rotation, previousRotation;
    bool pushed = false;
    Vector3 contactVelocity;          ///< velocity change from particle contacts this step (m/s)

    /// A world point fixed in the body given relative to the centre-of-mass frame.
    Vector3 Point(Vector3 local) const { return com + rotation * local; }
    Vector3 PreviousPoint(Vector3 local) const { return previousCom + previousRotation * local; }
    /// Inverse mass seen along `n` at world offset `r` from the centre of mass.
    float InverseMassAlong(Vector3 r, Vector3 n) const;
    /// Moves the proxy by a position-level push `p` (Δλ·n, kg·m) at world offset `r` from the centre of mass.
    void Push(Vector3 p, Vector3 r);
};

struct ParticleSolver::State {
    // ---- particles ----
    std::vector<Vector3> x, prev, v, force, home;
    std::vector<float> w, radius;
    std::vector<int> actorOf;

    // ---- constraints ----
    std::vector<DistanceConstraint> distances;
    std::vector<ShapeCluster> clusters;
    std::vector<ParticlePin> pins;
    std::vector<RopeTether> tethers;        ///< from the pins, rebuilt when they or the bodies change
    std::vector<DistanceLink> links;        ///< the distances that hold, rebuilt when `topologyDirty`
    std::vector<float> linkForce;           ///< per link, N summed over this step's substeps
    /// Set when constraints or pins are added, removed or torn: links and tethers are rebuilt.
    bool topologyDirty = true;
    std::vector<int> tetherSignature;       ///< per pin, the proxy that moves it and whether it gives

    // ---- actors ----
    struct ActorEntry {
        ParticleActor* actor;
        Ref<ParticleActor> ref;
        int first = 0, count = 0;
    };
    std::vector<ActorEntry> actors;
    std::vector<Ref<ParticleActor>> pendingActors;
    std::vector<Ref<ParticleAttachment>> pendingAttachments;
    std::vector<Ref<ParticleAttachment>> attachments;   ///< registered, in registration order

    // ---- this step ----
    std::vector<ParticleBodyProxy> proxies;
    std::vector<ParticleColliderShape> colliders;
    std::vector<ParticleBox> colliderBounds;  ///< per collider, its world box over the whole step
    ParticleBroadphase broadphase;
    std::vector<int> chunkCandidates;       ///< per chunk: collider indices, laid out by chunkStart
    std::vector<int> chunkStart;            ///< chunks of kChunk particles; size chunks + 1
    bool collidersMirrored = false;
    static constexpr int kChunk = 16;
    std::vector<Vector3> pinTarget;         ///< per pin, where it holds its particle this substep
    std::vector<Vector3> offsetAtStart, turnAtStart;  ///< per proxy, at the start of the substep
    std::vector<float> tetherLoad;          ///< per distance: load of tethers starting minus ending there

    std::vector<int> worstElement;          ///< per actor, scratch of the tear check
    // Scratch of BuildTethers, kept to spare allocations.
    std::vector<std::vector<int>> scratchElements;
    std::vector<std::pair<int, int>> scratchAnchors;
    std::vector<float> scratchLength;
    std::vector<int> scratchBroken;
    std::vector<int> scratchSignature;
    std::vector<TearEvent> tears;
    std::vector<BreakEvent> breaks;
    bool nanLogged = false;

    template <class E>
    struct Listener {
        ObjectId owner;
        std::function<void(const E&)> call;
    };
    std::vector<Listener<TearEvent>> tearListeners;
    std::vector<Listener<BreakEvent>> breakListeners;
    std::vector<Listener<HitEvent>> hitListeners;
    std::vector<HitEvent> hits;

    /// Index of the actor entry of `actor`, or -1.
    int ActorIndex(const ParticleActor* actor) const;
    /// Adds a particle; returns its index.
    int AddParticle(Vector3 position, float inverseMass, float radius, int actor);
    /// Removes the particles, constraints and pins of actor entry `a`, keeping the others' indices right.
    void RemoveActorAt(int a);
    /// The proxy of `body`, made on first use this step.
    int ProxyOf(Rigidbody& body, const RigidBodyAccess* bodies);
};

} // namespace engine
