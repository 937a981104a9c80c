#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
class Rigidbody;
class Transform;
struct Collision;
}  // namespace engine

/// A soda bottle: shaken hard enough it starts to spray from its nozzle and flies off the other
/// way for the rest of the level; a part it hits hard enough comes off.
class SodaBottle : public engine::Component {
public:
    engine::Ref<engine::Transform> nozzle;          ///< where the spray leaves; it flies along −forward
    engine::Ref<engine::GameObject> sprayEffect;    ///< shown once it sprays
    float shakeThreshold = 2;                       ///< how far one shake must carry the bottle
    float pushForce = 10;                           ///< N·s per spray puff (one every 0.02 s)
    float ragdollKillForce = 1000;                  ///< N; a hit must be stronger than this to break a joint
    engine::Ref<engine::Rigidbody> rb;              ///< its own body, taken at start
    /// Where the last shake ended; it starts at the origin, so a bottle placed farther than
    /// `shakeThreshold` from it counts one shake in its first frame.
    engine::Vector3 lastShakePosition;
    int32_t shakeCount = 0;
    bool isSpraying = false;

    static constexpr float kSprayInterval = 0.02f;

    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    /// One puff: the push at the nozzle.
    void Spray();

private:
    void StartSpraying();
};
