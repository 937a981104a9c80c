#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Matrix4x4.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"
#include "engine/physics/PhysicsStepHook.h"

namespace engine {

class ParticleActor;
class ParticleAttachment;
class Rigidbody;
class Transform;
struct ParticleColliderShape;
struct ParticleBodyProxy;

/// A position-based (XPBD) solver for ropes and soft bodies, stepped inside the physics step with
/// `substeps` substeps, after the rigid bodies moved (PhysicsStepHook). Its actors (ParticleRope,
/// SoftBody) add their particles to it; ParticleCollider components anywhere in the scene are its
/// colliders; ParticleAttachments pin particles to transforms or rigid bodies. Stiffness does not
/// depend on the substep count (compliances in m/N). Particles are simulated in world space; the
/// rendered positions are given in the solver object's local space. Owned by its GameObject.
class ParticleSolver final : public Component, public PhysicsStepHook {
public:
    /// A rope element tore: it no longer holds its two particles together.
    struct TearEvent {
        Ref<ParticleActor> rope;
        int element = 0;        ///< index of the element within the rope (particle i to i + 1)
        float force = 0;        ///< N, what it carried when it tore
    };
    /// An attachment let go of its particle.
    struct BreakEvent {
        Ref<ParticleAttachment> attachment;
        float force = 0;        ///< N
    };

    /// A rigid body was pushed hard by particles (a ragdoll part landing on a soft body).
    struct HitEvent {
        Ref<Rigidbody> body;
        float speed = 0;        ///< m/s, the change of the body's velocity that step
    };

    static constexpr int kMaxSubsteps = 64;  ///< each substep is a pass over every particle
    int substeps = 4;                       ///< per physics step; 1 to 64
    Vector3 gravity{0, -9.81f, 0};          ///< m/s²
    bool useWorldGravity = true;            ///< use the physics world's gravity instead of `gravity`
    float damping = 0.2f;                   ///< 1/s, share of the velocity lost per second
    float maxSpeed = 60;                    ///< m/s, cap that keeps a blown-up constraint local
    float hitSpeed = 1.5f;                  ///< m/s of velocity change from particles that counts as a hit

    ParticleSolver();
    ~ParticleSolver() override;

    // ---- queries ----
    /// Number of particles of every built actor.
    int particleCount() const;
    /// World position of particle `i` as last simulated.
    Vector3 GetParticlePosition(int i) const;
    /// The rendered position of particle `i`, in the solver object's local space.
    Vector3 GetRenderablePosition(int i) const;
    /// The solver object's local-to-world matrix (rendered positions to world).
    Matrix4x4 localToWorld() const;
    /// 1/kg; 0 for a pinned particle.
    float GetInverseMass(int i) const;
    Vector3 GetVelocity(int i) const;
    float GetRadius(int i) const;
    /// The external force (N) acting on particle `i` during the next physics step; replaces the
    /// one set before. Cleared after each step.
    void SetExternalForce(int i, Vector3 force);
    Vector3 GetExternalForce(int i) const;
    /// Counters for diagnostics and tests.
    int tearCount() const { return _tearCount; }
    int nanResets() const { return _nanResets; }

    // ---- events (called after the step that raised them, on the main thread) ----
    /// Listeners are tied to `owner`: they stop once it is destroyed.
    void OnTear(Component& owner, std::function<void(const TearEvent&)> listener);
    void OnAttachmentBreak(Component& owner, std::function<void(const BreakEvent&)> listener);
    /// Hits by particle contacts only (the pull of attachments is no hit).
    void OnBodyHit(Component& owner, std::function<void(const HitEvent&)> listener);

    // ---- actors (ParticleActor and ParticleAttachment call these) ----
    void AddActor(ParticleActor& actor);
    void RemoveActor(ParticleActor& actor);
    void AddAttachment(ParticleAttachment& attachment);
    void RemoveAttachment(ParticleAttachment& attachment);
    /// Builds actors and attachments added since the last step; queries call it too.
    void BuildPending() const;

    /// Runs one step of `dt` seconds without the rigid world (tests, benchmarks, tools).
    void StepAlone(float dt);

    void OnEnable() override;
    void OnDisable() override;
    void BeforeRigidStep(const RigidBodyAccess& bodies, float dt) override;
    void AfterRigidStep(RigidBodyAccess& bodies, float dt) override;

    struct State;
    /// The particle arrays and constraints, for the particle module's own code.
    State& state() const { return *_state; }

private:
    void Build();
    /// Mirrors the colliders and reads the bodies at the step's start.
    void PrepareStep(const RigidBodyAccess* bodies);
    void Simulate(RigidBodyAccess* bodies, float dt);
    /// Tethers from each rope's fixed pins to its particles and to the bodies it holds.
    void BuildTethers();
    void SendEvents();

    std::unique_ptr<State> _state;
    int _tearCount = 0;
    int _nanResets = 0;
    bool _hooked = false;
};

} // namespace engine
