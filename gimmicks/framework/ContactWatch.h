#pragma once
#include "gimmicks/framework/RigidbodyEvent.h"

namespace engine {
class Component;
class Rigidbody;
}  // namespace engine

/// Contact and trigger handlers a gimmick puts on bodies it does not own (the ragdoll's parts, a
/// prop of the level). Each watched body gets a fresh RigidbodyEvent carrying the handlers that
/// are set here. The watchers live on the bodies, which may outlive the gimmick, so a handler only
/// runs while the gimmick that asked for it does; handlers may therefore capture the gimmick's
/// `this`.
///
///     ContactWatch watch;
///     watch.onCollisionExit = [this](const engine::Collision& c) { OnPartCollisionExit(c); };
///     watch.WatchFirstRagdoll(*this);
struct ContactWatch {
    RigidbodyEvent::CollisionHandler onCollisionEnter;
    RigidbodyEvent::CollisionHandler onCollisionStay;
    RigidbodyEvent::CollisionHandler onCollisionExit;
    RigidbodyEvent::TriggerHandler onTriggerEnter;
    RigidbodyEvent::TriggerHandler onTriggerStay;
    RigidbodyEvent::TriggerHandler onTriggerExit;

    /// Watches `body` for `owner`; returns the new RigidbodyEvent.
    RigidbodyEvent& Watch(engine::Rigidbody& body, engine::Component& owner) const;
    /// Watches the rigid body of every joint of the running level's first ragdoll; false when the
    /// level has no ragdoll.
    bool WatchFirstRagdoll(engine::Component& owner) const;
};
