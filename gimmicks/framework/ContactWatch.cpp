/*
 * Hangs an owner's handlers on bodies elsewhere in the level. Watch adds an event component and
 * fills its six slots through WhileAlive, and WatchFirstRagdoll does so for each joint that has a
 * body.
 */
#include "gimmicks/framework/ContactWatch.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"
#include "game/player/ActiveRagdoll.h"
#include "game/player/ActiveRagdollJoint.h"
#include "gimmicks/framework/GimmickUtil.h"

namespace {

// The handler, run only while `owner` lives; nothing when no handler was given.
template <class Handler>
Handler WhileAlive(const Handler& handler, engine::Component& owner) {
    if (!handler) return nullptr;
    // The handler is copied, so it outlasts the ContactWatch, which may be a local; the owner is
    // tested at each call because it may be destroyed before the body.
    return [alive = engine::Ref<engine::Component>(&owner), handler](auto& arg) {
        if (alive) handler(arg);
    };
}

}  // namespace

RigidbodyEvent& ContactWatch::Watch(engine::Rigidbody& body, engine::Component& owner) const {
    auto* watcher = body.gameObject().AddComponent<RigidbodyEvent>();
    watcher->onCollisionEnter = WhileAlive(onCollisionEnter, owner);
    watcher->onCollisionStay = WhileAlive(onCollisionStay, owner);
    watcher->onCollisionExit = WhileAlive(onCollisionExit, owner);
    watcher->onTriggerEnter = WhileAlive(onTriggerEnter, owner);
    watcher->onTriggerStay = WhileAlive(onTriggerStay, owner);
    watcher->onTriggerExit = WhileAlive(onTriggerExit, owner);
    return *watcher;
}

bool ContactWatch::WatchFirstRagdoll(engine::Component& owner) const {
    ActiveRagdoll* ragdoll = GimmickUtil::FirstRagdoll();
    if (!ragdoll) return false;
    for (auto& joint : ragdoll->joints)
        if (joint && joint->rigidbody) Watch(*joint->rigidbody, owner);
    // True means a ragdoll was found, even if none of its joints had a body to watch.
    return true;
}
