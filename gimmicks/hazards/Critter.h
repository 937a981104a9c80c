#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "game/flow/ManualCoroutine.h"

namespace engine {
class Image;
class SkinnedMeshRenderer;
}  // namespace engine
class ActiveRagdoll;

/// The ghost of a critter: shown once when it dies, it rises and fades out over a second.
class CritterGhost : public engine::Component {
public:
    engine::Ref<engine::Image> _image;

    static constexpr float kShowSeconds = 1;
    static constexpr float kStartAlpha = 0.5f;

    /// Shows the ghost and starts it rising; called by its Critter.
    void OnDead();
    void FixedUpdate() override;

private:
    engine::Routine CoRise();
    std::unique_ptr<ManualCoroutine> _rising;  ///< stepped once per physics step
};

/// A creature: once its ragdoll is dead it turns grey and lets its ghost go.
class Critter : public engine::Component {
public:
    engine::Ref<ActiveRagdoll> _ragdoll;
    engine::Ref<engine::SkinnedMeshRenderer> _renderer;
    engine::Ref<CritterGhost> _ghost;  ///< may be absent

    void Start() override;
    void Update() override;

private:
    engine::Routine CoWaitForDeath();
    std::unique_ptr<ManualCoroutine> _watching;
};
