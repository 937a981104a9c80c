#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class ParticleSolver;

/// Something made of particles in a ParticleSolver (a rope, a soft body). It adds its particles
/// and constraints when the solver next builds, and takes them away when it is disabled or
/// destroyed. Owned by its GameObject.
class ParticleActor : public Component {
public:
    /// The solver; when null, the first ParticleSolver on this object or above it.
    Ref<ParticleSolver> solver;

    ~ParticleActor() override;

    /// The solver it is in (null before it is built or when it was left out).
    ParticleSolver* builtSolver() const { return _built; }
    /// Index of its first particle in the solver and how many it has; 0 particles when not built.
    int firstParticle() const;
    int actorParticleCount() const;

    void OnEnable() override;
    void OnDisable() override;

    /// Adds the particles and constraints to `state`; false (after logging why) leaves it out.
    virtual bool BuildInto(ParticleSolver& solver, int actorIndex) = 0;

protected:
    /// "Levels/Level_201 object 'Bridge/Rope'": where a template error sits, for error texts.
    std::string Where() const;

private:
    friend class ParticleSolver;
    ParticleSolver* FindSolver() const;
    ParticleSolver* _built = nullptr;
    ParticleSolver* _registered = nullptr;
};

/// "Levels/<root object name> object '<path below the root>'", naming a template object in errors.
std::string TemplateObjectPath(const Component& component);

} // namespace engine
