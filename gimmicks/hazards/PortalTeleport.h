#pragma once
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class PlayerHand;

/// A portal that tears off the ragdoll part that enters it and drops the part at its exit. The
/// hand lets go of a part it held; colliders and the hand come back after short delays.
class PortalTeleport : public engine::Component {
public:
    engine::Ref<engine::Transform> targetLocation;  ///< the exit
    engine::Ref<engine::GameObject> effectPrefab;   ///< placed where the part tore off; may be absent
    float playerHandDisableDuration = 0.5f;
    float collisionDisableDuration = 0.5f;
    engine::Vector3 teleportOffset{0.1f, 0, 0};

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    /// Enables every collider of every active object in the scene.
    void EnableCollider();
    /// Gives the player's hand back the enabled state it had at start.
    void EnablePlayerHand();

private:
    engine::Ref<PlayerHand> _playerHand;
    bool _handWasEnabled = true;
    bool _hasExit = false;
};
