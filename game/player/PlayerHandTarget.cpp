/*
 * Gives a grabber one grab point and one way to apply force, whether a rigid body or a particle
 * stands behind them. GetPos and AddForce both try the rigid body first, so a target that has both
 * is held by its body. StartLevel looks up that body, and SetParticleIndex chooses the particle
 * for the other case.
 */
#include "game/player/PlayerHandTarget.h"

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Matrix4x4.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(PlayerHandTarget) { type.Field("solver", &PlayerHandTarget::solver); }

namespace {
/// The solver with a chosen particle still inside it, or null.
engine::ParticleSolver* ChosenSolver(const PlayerHandTarget& target) {
    engine::ParticleSolver* solver = target.solver.get();
    // Checked again on each use, so an index kept from an earlier choice cannot reach past the
    // current particle count.
    if (!solver || target.particleIndex < 0 || target.particleIndex >= solver->particleCount()) return nullptr;
    return solver;
}
} // namespace

void PlayerHandTarget::StartLevel() { rigidbody = GetComponent<engine::Rigidbody>(); }

void PlayerHandTarget::SetParticleIndex(engine::Vector3 position) {
    engine::ParticleSolver* s = solver.get();
    if (!s) return;
    const engine::Matrix4x4 toWorld = s->localToWorld();
    float best = std::numeric_limits<float>::max();
    // With no particles the loop does not run and the old index stays, which ChosenSolver then
    // rejects.
    for (int i = 0, count = s->particleCount(); i < count; ++i) {
        float d = engine::Vector3::Distance(toWorld.MultiplyPoint(s->GetRenderablePosition(i)), position);
        if (d < best) {
            best = d;
            particleIndex = i;
        }
    }
}

engine::Vector3 PlayerHandTarget::GetPos() const {
    if (engine::Rigidbody* body = rigidbody.get()) return body->transform().position();
    if (engine::ParticleSolver* s = ChosenSolver(*this)) return s->localToWorld().MultiplyPoint(s->GetRenderablePosition(particleIndex));
    engine::Log::Error("Error");
    return transform().position();
}

void PlayerHandTarget::AddForce(engine::Vector3 force) {
    if (engine::Rigidbody* body = rigidbody.get()) {
        body->AddForce(force, engine::Rigidbody::ForceMode::Force);
        return;
    }
    if (engine::ParticleSolver* s = ChosenSolver(*this)) {
        float inverseMass = s->GetInverseMass(particleIndex);
        // Avoids dividing by zero. Otherwise a force of 10 at inverse mass 0.5 is passed on as 20.
        if (inverseMass == 0) inverseMass = 1;
        s->SetExternalForce(particleIndex, force / inverseMass);
    }
}
