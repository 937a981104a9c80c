// The hand-over before each step (and each query): what game code changed reaches Bullet.
#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/LayerMatrix.h"

namespace engine {

void PhysicsWorld::Impl::Sync(float dt) {
    if (seenLayerMatrixVersion != LayerMatrixVersion()) {
        seenLayerMatrixVersion = LayerMatrixVersion();
        RecheckAllPairs();
    }

    // 1. Which body each collider belongs to.
    if (structureDirty) {
        structureDirty = false;
        for (auto& c : colliders)
            if (c->needsAttach) {
                c->needsAttach = false;
                AttachCollider(*c);
            }
    }

    // 2. Colliders: edits of their fields, layers and placement.
    for (auto& owned : colliders) {
        ColliderRecord& c = *owned;
        Collider& collider = *c.collider;
        Transform& t = *c.transform;
        bool paramsChanged = c.shapeDirty || c.Params() != c.built || collider.isTrigger != c.builtTrigger;
        int layer = collider.gameObject().layer;
        bool layerChanged = layer != c.layer;
        c.layer = layer;
        if (c.body) {
            if (paramsChanged) c.body->shapesDirty = true;
            if (layerChanged) {
                c.body->object.layerBits = 0;
                for (ColliderRecord* x : c.body->object.colliders) c.body->object.layerBits |= 1u << x->layer;
                if (c.own) c.own->layerBits = 1u << layer;
                RecheckPairs(c.own ? *c.own : c.body->object);
            }
            if (&t != c.body->transform && t.version() != c.version) {
                // A child collider moved against its body, or was moved under another one.
                c.version = t.version();
                AttachCollider(c);
                if (c.body) c.body->shapesDirty = true;
            }
        } else {
            if (paramsChanged || !c.own) {
                RebuildStatic(c);
            } else if (t.version() != c.version) {
                if (t.lossyScale() != c.builtScale) RebuildStatic(c);
                else PlaceStatic(c);
            }
            if (layerChanged && c.own) {
                c.own->layerBits = 1u << layer;
                RecheckPairs(*c.own);
            }
        }
    }

    // 3. Bodies: settings, shapes, placement, scripted moves. Most bodies have none of these to
    // take over in a step. On several threads they are told apart side by side first; the rest is
    // done here in the bodies' order, as on one.
    const int count = int(bodies.size());
    if (count < 2 * kParallelChunk || !Workers()) {
        for (auto& owned : bodies)
            if (!BodyQuiet(*owned, dt)) SyncBody(*owned, dt);
        return;
    }
    bodyNeedsSync.resize(size_t(count));
    ForEachParallel(count, [&](int i) { bodyNeedsSync[size_t(i)] = !BodyQuiet(*bodies[size_t(i)], dt); });
    for (int i = 0; i < count; ++i)
        if (bodyNeedsSync[size_t(i)]) SyncBody(*bodies[size_t(i)], dt);
}

bool PhysicsWorld::Impl::BodyQuiet(const BodyRecord& b, float dt) {
    return SettingsCurrent(b, dt) && b.transform->version() == b.version && !b.shapesDirty && !b.hasMovePosition &&
           !b.hasMoveRotation && !b.hasOwnObjects;
}

void PhysicsWorld::Impl::SyncBody(BodyRecord& b, float dt) {
    Transform& t = *b.transform;
    ApplySettings(b, dt);
    bool moved = t.version() != b.version;
    if (moved) {
        int depth = DepthOf(t);
        const Transform* root = &t.root();
        if (depth != b.depth || root != b.root) {
            b.depth = depth;
            b.root = root;
            writeOrderDirty = true;
        }
        for (ColliderRecord* c : b.colliders)
            if (c->transform == &t && t.lossyScale() != c->builtScale) b.shapesDirty = true;
    }
    if (b.shapesDirty) {
        RebuildBody(b);
        ++shapesGeneration;
        b.hasOwnObjects = std::any_of(b.colliders.begin(), b.colliders.end(), [](const ColliderRecord* c) { return c->own != nullptr; });
        ApplyCollisionDetection(b);
    } else if (moved) TeleportFromTransform(b);
    if (b.hasMovePosition || b.hasMoveRotation) {
        const btTransform& current = b.body->getWorldTransform();
        Quaternion q = b.hasMoveRotation ? b.moveRotation.normalized() : FromBt(current.getRotation());
        Vector3 p = b.hasMovePosition ? b.movePosition : FromBt(current.getOrigin()) - FromBt(current.getRotation()) * b.com;
        btTransform target = MakeTransform(q, p + q * b.com);
        b.body->setWorldTransform(target);
        // Kinematic bodies keep their previous pose as the start of the move, so that Bullet gives
        // them the velocity that carries them there.
        if (!b.kinematic()) {
            b.body->setInterpolationWorldTransform(target);
            b.body->activate(true);
        }
        b.body->updateInertiaTensor();
        if (b.object.inWorld) world.updateSingleAabb(b.body.get());
        b.hasMovePosition = b.hasMoveRotation = false;
    }
    PlaceTriggers(b);
}

} // namespace engine
