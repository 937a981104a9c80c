/*
 * Builds a rope into the solver's state as a row of particles, with a distance constraint between
 * neighbours (an element) and a bend constraint across every second particle. Afterwards the
 * constraints live in the solver, and the per-element calls read or change them there through
 * Element(), which finds them again if they have moved. Tearing marks the element and queues a
 * record in that same state.
 */
#include "engine/particles/ParticleRope.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/particles/ParticleAttachment.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/particles/ParticleState.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(ParticleRope) {
    type.Field("solver", &ParticleRope::solver)
        .Field("particleCount", &ParticleRope::particleCount).Range(2, ParticleRope::kMaxParticles)
        .Field("start", &ParticleRope::start)
        .Field("end", &ParticleRope::end)
        .Field("startObject", &ParticleRope::startObject)
        .Field("endObject", &ParticleRope::endObject)
        .Field("length", &ParticleRope::length)
        .Field("thickness", &ParticleRope::thickness)
        .Field("mass", &ParticleRope::mass)
        .Field("stretchCompliance", &ParticleRope::stretchCompliance)
        .Field("bendCompliance", &ParticleRope::bendCompliance)
        .Field("tearResistance", &ParticleRope::tearResistance);
}

namespace {
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
} // namespace

// Every check comes before the first AddParticle, so a rope that is refused leaves no particles or
// constraints behind.
bool ParticleRope::BuildInto(ParticleSolver& solver, int actorIndex) {
    auto fail = [this](const char* field, const std::string& problem) {
        Log::Error("[ParticleRope] " + Where() + " field '" + field + "': " + problem + "; the rope is left out");
        return false;
    };
    if (particleCount < 2) return fail("particleCount", "a rope needs at least 2 particles (got " + std::to_string(particleCount) + ")");
    if (particleCount > kMaxParticles)
        return fail("particleCount", "at most " + std::to_string(kMaxParticles) + " particles (got " + std::to_string(particleCount) + ")");
    const Vector3 a = startObject ? startObject->transform().position() : transform().TransformPoint(start);
    const Vector3 b = endObject ? endObject->transform().position() : transform().TransformPoint(end);
    if (!Finite(a)) return fail(startObject ? "startObject" : "start", "not a finite position");
    if (!Finite(b)) return fail(endObject ? "endObject" : "end", "not a finite position");
    // Zero passes here because it has a meaning for most of these fields, such as a length taken
    // from the ends; `mass` is checked again below, since it is divided by.
    for (auto [name, value] : {std::pair{"length", length}, {"thickness", thickness}, {"mass", mass},
                               {"stretchCompliance", stretchCompliance}, {"bendCompliance", bendCompliance},
                               {"tearResistance", tearResistance}})
        if (!std::isfinite(value) || value < 0) return fail(name, "must be a finite number, 0 or more (got " + std::to_string(value) + ")");
    const float span = Vector3::Distance(a, b);
    const float restLength = length > 0 ? length : span;
    if (restLength <= 0) return fail("length", "the rope has zero length (its ends meet and no length is given)");
    if (mass <= 0) return fail("mass", "must be greater than 0");

    ParticleSolver::State& st = solver.state();
    const int n = particleCount;
    // Inverse mass of one particle, the rope's mass being shared equally: 2 kg over 10 particles
    // is 0.2 kg each, so w = 5.
    const float w = float(n) / mass;
    // n particles have n - 1 gaps: 2 m with 5 particles gives segments of 0.5 m.
    const float segment = restLength / float(n - 1);
    // A rope longer than its span hangs in a vee between the ends, so that it starts at rest length.
    const Vector3 dir = span > 1e-6f ? (b - a) / span : Vector3::down;
    // Half the rope is the long side of a right triangle on half the span. With level ends 3 apart
    // and length 5, the sag is 0.5 · √16 = 2, and each half is √(1.5² + 2²) = 2.5.
    const float sag = restLength > span ? 0.5f * std::sqrt(restLength * restLength - span * span) : 0;
    for (int i = 0; i < n; ++i) {
        float s = float(i) / float(n - 1);
        Vector3 p = a + (b - a) * s + Vector3::down * (sag * (1 - std::abs(2 * s - 1)));
        // Ends that meet give no direction to spread along, so the rope hangs straight down at
        // full length instead of folding back on itself.
        if (span <= 1e-6f) p = a + dir * (segment * float(i));
        st.AddParticle(p, w, thickness * 0.5f, actorIndex);
    }
    const int first = st.actors[size_t(actorIndex)].first;
    // Taken before the loop adds anything. The elements must go in as one unbroken run, because
    // Element() finds element e at `_firstElement + e`.
    _firstElement = int(st.distances.size());
    _elements = n - 1;
    for (int e = 0; e < n - 1; ++e) {
        DistanceConstraint c;
        c.i = first + e;
        c.j = first + e + 1;
        c.rest = segment;
        c.compliance = stretchCompliance;
        c.tearForce = tearResistance;
        c.actor = actorIndex;
        c.element = e;
        st.distances.push_back(c);
    }
    // Folding brings particles two apart closer than two segments, and this constraint resists
    // that. A rope of 2 particles gets none.
    for (int e = 0; e + 2 < n; ++e) {
        DistanceConstraint c;
        c.i = first + e;
        c.j = first + e + 2;
        c.rest = 2 * segment;
        c.compliance = bendCompliance;
        c.actor = actorIndex;
        // Indices in the solver's list of the two elements this constraint bridges, e and e + 1.
        c.spansA = _firstElement + e;
        c.spansB = _firstElement + e + 1;
        st.distances.push_back(c);
    }
    return true;
}

// Null when the rope is not built, `e` is out of range or the constraint is gone. The result
// points into the solver's vector, so use it at once and don't keep it across anything that may
// add or remove constraints.
DistanceConstraint* ParticleRope::Element(int e) const {
    ParticleSolver* s = builtSolver();
    if (!s || e < 0 || e >= _elements) return nullptr;
    // Runs before the lookup, so that the search sees the constraints after any waiting build.
    s->BuildPending();
    // A rope's elements sit in order in the solver's constraints, but move when other actors go:
    // look again only when the remembered place no longer holds this rope's element.
    ParticleSolver::State& st = s->state();
    const int actor = st.ActorIndex(this);
    auto holds = [&](int index) {
        return index >= 0 && size_t(index) < st.distances.size() && st.distances[size_t(index)].actor == actor &&
               st.distances[size_t(index)].element == e;
    };
    if (!holds(_firstElement + e)) {
        _firstElement = -1;
        for (size_t c = 0; c < st.distances.size(); ++c)
            if (st.distances[c].actor == actor && st.distances[c].element == 0) {
                _firstElement = int(c);
                break;
            }
        // Finding element 0 gives only the start of the run; the wanted element is checked too
        // before its place is used.
        if (!holds(_firstElement + e)) return nullptr;
    }
    return &st.distances[size_t(_firstElement + e)];
}

// Torn elements still count, so indices stay the same after a tear. `_elements` keeps its value
// from the last build, hence the check for a solver.
int ParticleRope::elementCount() const { return builtSolver() ? _elements : 0; }

bool ParticleRope::IsTorn(int e) const {
    const DistanceConstraint* c = Element(e);
    return c && c->torn;
}

void ParticleRope::SetTearResistance(int e, float force) {
    if (DistanceConstraint* c = Element(e)) c->tearForce = force;
}

float ParticleRope::GetTearResistance(int e) const {
    const DistanceConstraint* c = Element(e);
    return c ? c->tearForce : 0;
}

// An element that cannot be found also gives 0, the same as one carrying no load.
float ParticleRope::GetElementForce(int e) const {
    const DistanceConstraint* c = Element(e);
    return c ? c->lastForce : 0;
}

float ParticleRope::PeakElementForce() const {
    float peak = 0;
    // Torn elements are skipped, so a force left from before the break cannot count as the peak.
    for (int e = 0; e < elementCount(); ++e)
        if (const DistanceConstraint* c = Element(e); c && !c->torn) peak = std::max(peak, c->lastForce);
    return peak;
}

// A second call on a torn element does nothing, so it adds no second record.
void ParticleRope::Tear(int e) {
    DistanceConstraint* c = Element(e);
    if (!c || c->torn) return;
    c->torn = true;
    // Tells the solver that the connections have changed; the record below carries the last force
    // of the element.
    builtSolver()->state().topologyDirty = true;
    builtSolver()->state().tears.push_back({Ref<ParticleActor>(this), e, c->lastForce});
}

std::vector<ParticleAttachment*> ParticleRope::attachments() const {
    std::vector<ParticleAttachment*> out;
    ParticleSolver* s = builtSolver();
    if (!s) return out;
    // Goes through all the solver's attachments and resolves each one's actor now, so the result
    // follows changes to their `actor` field. Dead references are skipped.
    for (const Ref<ParticleAttachment>& ref : s->state().attachments)
        if (ParticleAttachment* a = ref.get(); a && a->attachedActor() == this) out.push_back(a);
    return out;
}

} // namespace engine
