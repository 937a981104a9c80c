#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Vector3.h"
#include "gimmicks/framework/ButtonFunctionBase.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Rigidbody;
}  // namespace engine
class SimpleShake;

/// A directional blast, run as a button function or by a contact of its own body: every body
/// within `overRapRadius` (and every body of earlier blasts) is flung straight away from it.
class SetExplotion : public ButtonFunctionBase {
public:
    float overRapRadius = 3;
    float explodePower = 10;   ///< N·s, the impulse and the angular impulse
    engine::Ref<engine::ParticleSystem> _particleSystem;
    engine::Ref<SimpleShake> shakeTarget;
    bool useTriggerEvent = false;   ///< go off when a contact of its own body begins
    std::vector<engine::Ref<engine::GameObject>> unSetTarget;  ///< hidden a frame after the blast
    bool isReset = false;           ///< after a contact blast, go back to the start
    float resetDelayDuration = 1;   ///< s
    std::vector<engine::Ref<engine::Rigidbody>> _rigidbodies;  ///< every body of every blast; never cleared
    engine::Vector3 defaultPosition;
    engine::Ref<engine::Rigidbody> _rigidbody;

    void Start() override;
    void DoFunction() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

private:
    engine::Routine CoUnSet();
    engine::Routine CoReset();
};
