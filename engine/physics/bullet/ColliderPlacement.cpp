// Colliders: which body each belongs to, and the objects of static and trigger colliders.
#include "engine/physics/bullet/WorldImpl.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"

namespace engine {

void PhysicsWorld::Impl::AttachCollider(ColliderRecord& c) {
    BodyRecord* found = nullptr;
    for (Transform* t = &c.collider->transform(); t && !found; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->_record) found = rb->_record;
    if (found == c.body && c.object) return;
    DetachCollider(c);
    c.body = found;
    c.shapeDirty = true;
    if (found) {
        auto& list = found->colliders;
        list.insert(std::upper_bound(list.begin(), list.end(), &c, [](const ColliderRecord* x, const ColliderRecord* y) { return x->seq < y->seq; }),
                    &c);
        found->shapesDirty = true;
    }
}

void PhysicsWorld::Impl::DetachCollider(ColliderRecord& c) {
    if (c.own) {
        RemoveFromWorld(*c.own);
        c.own.reset();
    }
    if (BodyRecord* b = c.body) {
        std::erase(b->colliders, &c);
        // The body's Bullet shape may hold this collider's shape: let go of it before anything frees it.
        RemoveFromWorld(b->object);
        b->body->setCollisionShape(b->empty.get());
        b->object.colliders.clear();
        b->compound.reset();
        for (ColliderRecord* other : b->colliders)
            if (other->own) RemoveFromWorld(*other->own);
        b->shapesDirty = true;
    }
    c.body = nullptr;
    c.object = nullptr;
}

void PhysicsWorld::Impl::PlaceStatic(ColliderRecord& c) {
    if (!c.own) return;
    const Transform& t = c.collider->transform();
    c.own->object->setWorldTransform(MakeTransform(t.rotation(), t.TransformPoint(c.built.center)));
    if (c.own->inWorld) world.updateSingleAabb(c.own->object);
    c.version = t.version();
}

void PhysicsWorld::Impl::RebuildStatic(ColliderRecord& c) {
    if (c.own) {
        // A body asleep on a static shape that changes (a floor with a hole cut into it) would
        // otherwise go on hanging where the shape was.
        if (c.own->kind == ObjectRecord::Kind::Static && c.own->object->getCollisionShape()) {
            btVector3 lo, hi;
            c.own->object->getCollisionShape()->getAabb(c.own->object->getWorldTransform(), lo, hi);
            for (auto& b : bodies) {
                btVector3 bodyLo, bodyHi;
                b->body->getAabb(bodyLo, bodyHi);
                if (TestAabbAgainstAabb2(lo, hi, bodyLo, bodyHi)) b->body->activate(true);
            }
        }
        RemoveFromWorld(*c.own);
        c.own.reset();
    }
    c.object = nullptr;
    Transform& t = c.collider->transform();
    if (!BuildShape(c, t.lossyScale(), false)) return;
    auto o = std::make_unique<ObjectRecord>();
    o->kind = c.builtTrigger ? ObjectRecord::Kind::Trigger : ObjectRecord::Kind::Static;
    o->owned = std::make_unique<btCollisionObject>();
    o->object = o->owned.get();
    o->object->setCollisionShape(c.shape.get());
    o->object->setUserPointer(o.get());
    if (c.builtTrigger) {
        // Not flagged static, so that Bullet also checks it against sleeping bodies and kinematic ones.
        o->object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else {
        o->object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        o->object->setActivationState(ISLAND_SLEEPING);
    }
    o->colliders = {&c};
    o->layerBits = 1u << c.layer;
    o->ignores = c.ignoreCount > 0;
    c.own = std::move(o);
    c.object = c.own.get();
    PlaceStatic(c);
    AddToWorld(*c.own);
}

} // namespace engine
