/*
 * Ties a collider's lifetime to its record in the physics world: enabling adds the record,
 * disabling or destroying removes it. The world owns the shape and placement, and the queries here
 * read them through the record.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/WorldImpl.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(Collider) {
    type.Field("isTrigger", &Collider::isTrigger)
        .Field("material", &Collider::material)
        .Field("sharedMaterial", &Collider::sharedMaterial);
}

namespace {
// Null when the scene has no physics world, so teardown can go on without one.
PhysicsWorld::Impl* WorldOf(const Component& c) {
    PhysicsWorld* world = c.scene().FindService<PhysicsWorld>();
    return world ? &world->impl() : nullptr;
}
} // namespace

Collider::~Collider() {
    if (PhysicsWorld::Impl* world = WorldOf(*this)) {
        if (_record) world->RemoveCollider(_record);
        // Runs even without a record, because ignores are kept by instance id and not by record.
        world->ForgetIgnores(instanceId());
    }
}

void Collider::OnEnable() {
    if (!_record) _record = scene().Service<PhysicsWorld>().impl().AddCollider(*this);
}

void Collider::OnDisable() {
    if (!_record) return;
    if (PhysicsWorld::Impl* world = WorldOf(*this)) world->RemoveCollider(_record);
    // Cleared even if the world is gone, so a later OnEnable adds a new record.
    _record = nullptr;
}

Rigidbody* Collider::attachedRigidbody() const {
    // The world's record is settled at the next step or query; until then, look up the tree.
    if (_record && !_record->needsAttach && _record->object) return _record->body ? _record->body->rb : nullptr;
    for (Transform* t = &transform(); t; t = t->parent())
        if (Rigidbody* rb = t->gameObject().GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    Bounds b;
    b.center = transform().position();
    if (!_record || !_record->shape || !_record->object) return b;
    btTransform placement;
    // A shape with its own collision object uses that transform directly; one in a body is placed
    // by the body's transform times its local offset.
    if (_record->own) placement = _record->own->object->getWorldTransform();
    else if (_record->body) placement = _record->body->body->getWorldTransform() * _record->localInBody;
    else return b;
    btVector3 lo, hi;
    _record->shape->getAabb(placement, lo, hi);
    b.SetMinMax(FromBt(lo), FromBt(hi));
    return b;
}

} // namespace engine
