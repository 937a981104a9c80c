/*
 * Keeps the scene's list of particle colliders in step with this component: enabling appends a
 * reference, disabling or destruction erases it, and both raise the version that solvers compare.
 */
#include "engine/particles/ParticleCollider.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(ParticleCollider) {}

void ParticleCollider::OnEnable() {
    if (_registered) return;
    auto& registry = scene().Service<ParticleColliderRegistry>();
    registry.colliders.emplace_back(this);
    ++registry.version;
    _registered = true;
}

void ParticleCollider::OnDisable() {
    if (!_registered) return;
    _registered = false;
    // Looked up without insisting that it exists: with no registry there is no list to leave.
    if (auto* registry = scene().FindService<ParticleColliderRegistry>()) {
        std::erase_if(registry->colliders, [this](const Ref<ParticleCollider>& r) { return r.id() == instanceId(); });
        ++registry->version;
    }
}

ParticleCollider::~ParticleCollider() { OnDisable(); }

} // namespace engine
