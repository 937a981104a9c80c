#pragma once
#include <memory>

#include "engine/core/SceneService.h"

namespace engine {

class PhysicsStepHook;
class Scene;

/// The physics world of one scene: created on first use by the scene's bodies, colliders and
/// joints, stepped once per physics step after every FixedUpdate. Each step: hand over what game
/// code changed (transforms, fields, forces), simulate, write poses back to the Transforms, then
/// send collision, trigger and joint-break callbacks in a fixed order. Other solvers step with it
/// through step hooks.
class PhysicsWorld final : public SceneService {
public:
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    /// After the other services' physics-step work (tweens advanced in the step move bodies first).
    int serviceOrder() const override { return 1000; }
    void FixedStep(float dt) override;

    /// Steps `hook` with the rigid bodies from the next physics step on (PhysicsStepHook.h tells
    /// where). The hook must be removed before it is destroyed.
    void AddStepHook(PhysicsStepHook& hook);
    void RemoveStepHook(PhysicsStepHook& hook);

    /// Number of bodies, colliders and joints registered (diagnostics, tests).
    size_t bodyCount() const;
    size_t colliderCount() const;
    size_t jointCount() const;

    struct Impl;
    /// The Bullet-backed implementation, for the physics module's own code.
    Impl& impl() { return *_impl; }

private:
    std::unique_ptr<Impl> _impl;
};

} // namespace engine
