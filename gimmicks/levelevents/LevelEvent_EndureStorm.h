#pragma once
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Vector3.h"

namespace engine {
class GameObject;
class Rigidbody;
}  // namespace engine
class ActiveRagdoll;

/// A storm: while `Target` lives, a gusting force pushes every part of every ragdoll of the
/// player and the umbrella. The gust is PowerVec plus a random share of PowerVecOffset, turned by
/// PowerRot plus a random share of PowerRotOffset (degrees). The template binds PlayEffect and
/// CallKilled (for example to animation events).
class LevelEvent_EndureStorm : public engine::Component {
public:
    engine::Ref<ActiveRagdoll> Target;
    engine::Ref<engine::Rigidbody> Umbrella;
    engine::Ref<engine::GameObject> effectPrefab;
    engine::Vector3 PowerVec;
    engine::Vector3 PowerVecOffset;
    engine::Vector3 PowerRot;        ///< degrees
    engine::Vector3 PowerRotOffset;  ///< degrees

    void Update() override;
    /// An active copy of `effectPrefab` on the first part of every ragdoll, while `Target` lives.
    void PlayEffect();
    /// Breaks every joint of every ragdoll of the player, broken ones included.
    void CallKilled();
    /// The gust for the given per-axis random shares (each in [0, 1]).
    engine::Vector3 Gust(engine::Vector3 rotShare, engine::Vector3 vecShare) const;

private:
    bool TargetAlive() const;
};
