/*
 * Ties an actor to a particle solver while it is enabled, and looks up the actor's particle range
 * in the state of the solver it was built into.
 */
#include "engine/particles/ParticleActor.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/particles/ParticleState.h"

namespace engine {

// For Hips under Body under a root Arena, gives "Levels/Arena object 'Body/Hips'"; a root's own
// component repeats the root's name.
std::string TemplateObjectPath(const Component& component) {
    const Transform* t = &component.transform();
    std::string path = t->gameObject().name;
    // Stops one level below the root, keeping the root's name out of the path.
    while (t->parent() && t->parent()->parent()) {
        t = t->parent();
        path = t->gameObject().name + "/" + path;
    }
    const Transform* root = t->parent() ? t->parent() : t;
    return "Levels/" + root->gameObject().name + " object '" + path + "'";
}

ParticleActor::~ParticleActor() {
    if (_registered) _registered->RemoveActor(*this);
}

std::string ParticleActor::Where() const { return TemplateObjectPath(*this); }

ParticleSolver* ParticleActor::FindSolver() const {
    if (ParticleSolver* s = solver.get()) return s;
    return GetComponentInParent<ParticleSolver>();
}

void ParticleActor::OnEnable() {
    if (_registered) return;
    if (ParticleSolver* s = FindSolver()) {
        // Remembered so that removal goes to this same solver even if FindSolver would later pick
        // another.
        _registered = s;
        s->AddActor(*this);
    }
}

void ParticleActor::OnDisable() {
    if (_registered) _registered->RemoveActor(*this);
}

int ParticleActor::firstParticle() const {
    if (!_built) return 0;
    const ParticleSolver::State& st = _built->state();
    int a = st.ActorIndex(this);
    // A 0 here can also be a real start, so check the count too.
    return a < 0 ? 0 : st.actors[size_t(a)].first;
}

int ParticleActor::actorParticleCount() const {
    if (!_built) return 0;
    const ParticleSolver::State& st = _built->state();
    int a = st.ActorIndex(this);
    return a < 0 ? 0 : st.actors[size_t(a)].count;
}

} // namespace engine
