#pragma once
// The kernels of one substep of the particle solver, each a plain loop over packed arrays.
// Included only by the particle module's own sources.
#include <cmath>

#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/particles/ParticleState.h"

namespace engine {

/// The rotation of rotation vector `w` (rad).
inline Quaternion FromRotationVector(Vector3 w) {
    const float angle = w.magnitude();
    if (angle < 1e-9f) return Quaternion::identity;
    const Vector3 axis = w / angle * std::sin(angle * 0.5f);
    return Quaternion{axis.x, axis.y, axis.z, std::cos(angle * 0.5f)};
}

/// What every kernel of a substep needs to know.
struct Substep {
    int index = 0;              ///< 0 .. count - 1
    int count = 1;
    float h = 0;                ///< s
    float along = 1;            ///< share of the step done at this substep's end
    Vector3 gravity;
    float keep = 1;             ///< velocity kept after damping
    float maxMove = 0;          ///< m, the furthest a particle moves in one substep
};

/// The first particle seen turning NaN in a step.
struct NanWatch {
    int first = -1;
    void Saw(size_t i) {
        if (first < 0) first = int(i);
    }
};

void IntegrateParticles(ParticleSolver::State& st, const Substep& s, NanWatch& nan);
void SolveDistances(ParticleSolver::State& st, const Substep& s);
void SolveTethers(ParticleSolver::State& st, const Substep& s);
void MatchShapes(ParticleSolver::State& st, const Substep& s);
void SolvePins(ParticleSolver::State& st, const Substep& s);
void CollideParticles(ParticleSolver::State& st, const Substep& s);
void UpdateVelocities(ParticleSolver::State& st, const Substep& s, NanWatch& nan);

} // namespace engine
