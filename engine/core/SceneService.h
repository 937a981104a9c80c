#pragma once

namespace engine {

/// A per-scene subsystem (physics world, renderer, canvas event system, tweens) that takes part in
/// the frame at fixed points. Owned by the Scene; created on first use with Scene::Service<T>().
/// Services outlive every object of their scene.
class SceneService {
public:
    virtual ~SceneService() = default;
    /// Lower runs first within a phase.
    virtual int serviceOrder() const { return 0; }
    /// Frame step 2: once per physics step, after every FixedUpdate.
    virtual void FixedStep(float dt) {}
    /// Frame step 3: before Update (UI pointer events).
    virtual void PreUpdate() {}
    /// Frame step 5: after Update and the scheduled routines (per-frame tweens).
    virtual void PostUpdate() {}
    /// Frame step 6: after LateUpdate (late tweens, camera follow).
    virtual void PostLateUpdate() {}
    /// Frame step 7: draw.
    virtual void Render() {}
};

} // namespace engine
