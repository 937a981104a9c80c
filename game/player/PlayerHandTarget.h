#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Vector3.h"

namespace engine {
class ParticleSolver;
class Rigidbody;
}

/// A body the grab hand can take hold of: a ragdoll part (added by the ragdoll), any prop with a
/// rigid body, or a rope or soft body of a particle solver, held by its particle nearest the finger.
/// The hand measures from its grab point and pulls it with forces.
class PlayerHandTarget : public engine::Component {
public:
    /// The rigid body on this object; taken by StartLevel.
    engine::Ref<engine::Rigidbody> rigidbody;
    /// The particle solver of a rope or soft-body target (set in the template); null otherwise.
    engine::Ref<engine::ParticleSolver> solver;
    /// The grabbed particle of a particle-solver target; -1 while none is chosen.
    int32_t particleIndex = -1;

    /// Takes the rigid body of this object. Called once by the level set-up.
    void StartLevel();
    /// For a particle target, chooses the particle nearest to `position` (world); otherwise nothing.
    void SetParticleIndex(engine::Vector3 position);
    /// World position of the grab point: the body's object position, or the chosen particle's
    /// (its rendered position through the solver's local-to-world matrix). Otherwise this logs
    /// "Error" and gives this object's position.
    engine::Vector3 GetPos() const;
    /// Adds `force` (N) to the body for this physics step; for a particle target, sets the chosen
    /// particle's external force to force / inverse mass (1 for a pinned one), replacing the one
    /// set before; otherwise nothing.
    void AddForce(engine::Vector3 force);
};
