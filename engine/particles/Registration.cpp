// Component types of the particle module: one REGISTER_COMPONENT line per type.
#include "engine/particles/ParticleAttachment.h"
#include "engine/particles/ParticleCollider.h"
#include "engine/particles/ParticleRope.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/particles/SoftBody.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void RegisterParticlesModule() {
    REGISTER_COMPONENT(ParticleSolver);
    REGISTER_COMPONENT(ParticleRope);
    REGISTER_COMPONENT(SoftBody);
    REGISTER_COMPONENT(ParticleAttachment);
    REGISTER_COMPONENT(ParticleCollider);
}

} // namespace engine
