/*
 * Moves a ragdoll part that enters the trigger to an exit and brings it to rest there. Start finds
 * the player's hand and notes whether it was enabled and whether an exit is set. OnTriggerEnter
 * breaks the joint, releases the hand if it held this part, moves the part and switches its
 * collider off. Two delayed calls then undo the switching off.
 */
#include "gimmicks/hazards/PortalTeleport.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/player/ActiveRagdollJoint.h"
#include "game/player/PlayerHand.h"
#include "game/player/PlayerHandTarget.h"
#include "engine/physics/ConfigurableJoint.h"
#include "gimmicks/framework/GimmickUtil.h"
#include "gimmicks/hazards/HazardContact.h"

REFLECT_COMPONENT(PortalTeleport) {
    type.Field("targetLocation", &PortalTeleport::targetLocation)
        .Field("effectPrefab", &PortalTeleport::effectPrefab)
        .Field("playerHandDisableDuration", &PortalTeleport::playerHandDisableDuration)
        .Field("collisionDisableDuration", &PortalTeleport::collisionDisableDuration)
        .Field("teleportOffset", &PortalTeleport::teleportOffset)
        .Method("EnableCollider", &PortalTeleport::EnableCollider)
        .Method("EnablePlayerHand", &PortalTeleport::EnablePlayerHand);
}

void PortalTeleport::Start() {
    scene().ForEachActiveComponent([this](engine::Component& component) {
        // The walk visits every active component, so this check is what keeps the first hand
        // found.
        if (!_playerHand) _playerHand = dynamic_cast<PlayerHand*>(&component);
    });
    if (_playerHand) _handWasEnabled = _playerHand->enabled();
    // A portal without an exit would throw parts to the origin; it stays shut instead.
    _hasExit = bool(targetLocation);
    if (!_hasExit) GimmickUtil::LogMissing(*this, "PortalTeleport", "targetLocation");
}

void PortalTeleport::OnTriggerEnter(engine::Collider& other) {
    // The exit is tested again because it may have been destroyed since Start.
    if (!_hasExit || !targetLocation) return;
    ActiveRagdollJoint* part = HazardContact::PartOfGuest(other);
    if (!part) return;
    engine::Transform& partTransform = part->transform();
    // A part that is already off skips the break but is still teleported.
    if (part->joint) GimmickUtil::BreakJoint(*part, true);
    // This has to come before the move, or the effect would appear at the exit instead of the
    // entry.
    HazardContact::SpawnCopy(effectPrefab.get(), partTransform.position(), partTransform.rotation());
    GimmickUtil::PlaySe("Zap");
    // The hand is released only if its target sits on the same object as this part; a hand holding
    // something else keeps its grip.
    if (_playerHand && _playerHand->target && &_playerHand->target->gameObject() == &part->gameObject()) {
        _playerHand->target = nullptr;
        _playerHand->SetEnabled(false);
    }
    const engine::Vector3 exit = targetLocation->position() + teleportOffset;
    if (engine::Rigidbody* body = other.attachedRigidbody()) {
        body->SetPosition(exit);
        body->SetRotation(targetLocation->rotation());
        body->SetVelocity({});
        body->SetAngularVelocity({});
    }
    // The transform is set as well, so a part whose collider has no attached body still reaches
    // the exit.
    partTransform.SetPositionAndRotation(exit, targetLocation->rotation());
    if (auto* collider = part->GetComponent<engine::Collider>()) {
        collider->SetEnabled(false);
        Invoke("EnableCollider", collisionDisableDuration);
    }
    Invoke("EnablePlayerHand", playerHandDisableDuration);
}

void PortalTeleport::EnableCollider() {
    scene().ForEachActiveComponent([](engine::Component& component) {
        if (auto* collider = dynamic_cast<engine::Collider*>(&component)) collider->SetEnabled(true);
    });
}

void PortalTeleport::EnablePlayerHand() {
    if (_playerHand) _playerHand->SetEnabled(_handWasEnabled);
}
