#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneService.h"

namespace engine {

class Collider;
class Scene;

/// Makes the colliders on its object (sphere, box, capsule, mesh) solid for every particle solver
/// of the scene, with their material's friction. On a body part, particles push the body.
/// Owned by its GameObject.
class ParticleCollider final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
    ~ParticleCollider() override;

private:
    bool _registered = false;
};

/// The scene's particle colliders, in registration order.
class ParticleColliderRegistry final : public SceneService {
public:
    explicit ParticleColliderRegistry(Scene&) {}
    std::vector<Ref<ParticleCollider>> colliders;
    /// Bumped on every change, so that solvers know when to look again.
    unsigned version = 0;
};

} // namespace engine
