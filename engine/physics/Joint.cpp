/*
 * Ties a joint component to its record in the physics world: enabling creates the record,
 * disabling or destruction removes it, and the force readings go through the constraint the record
 * holds. A null record means the joint is not registered, which makes repeated enable or disable
 * calls harmless.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/JointConstraint.h"
#include "engine/physics/bullet/WorldImpl.h"
#include "engine/physics/PhysicsLimits.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(Joint) {
    type.Field("connectedBody", &Joint::connectedBody)
        .Field("anchor", &Joint::anchor).Range(-kMaxExtent, kMaxExtent)
        .Field("axis", &Joint::axis)
        .Field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor)
        .Field("connectedAnchor", &Joint::connectedAnchor).Range(-kMaxExtent, kMaxExtent)
        .Field("breakForce", &Joint::breakForce).Range(0, kMaxBreakForce)
        .Field("breakTorque", &Joint::breakTorque).Range(0, kMaxBreakForce)
        .Field("enableCollision", &Joint::enableCollision)
        .Field("enablePreprocessing", &Joint::enablePreprocessing);
}

namespace {
PhysicsWorld::Impl* WorldOf(const Component& c) {
    PhysicsWorld* world = c.scene().FindService<PhysicsWorld>();
    return world ? &world->impl() : nullptr;
}
} // namespace

// Covers a joint destroyed while still registered; after OnDisable the record is null and nothing
// is left to remove.
Joint::~Joint() {
    if (_record)
        if (PhysicsWorld::Impl* world = WorldOf(*this)) world->RemoveJoint(_record);
}

void Joint::OnEnable() {
    if (!_record) _record = scene().Service<PhysicsWorld>().impl().AddJoint(*this);
}

void Joint::OnDisable() {
    if (!_record) return;
    if (PhysicsWorld::Impl* world = WorldOf(*this)) world->RemoveJoint(_record);
    // Cleared even when no world was found, so that a later OnEnable registers anew and the
    // destructor does not use the old pointer.
    _record = nullptr;
}

Vector3 Joint::secondaryAxisForFrame() const { return {}; }

// Zero until the record has a constraint.
Vector3 Joint::currentForce() const {
    return _record && _record->constraint ? FromBt(_record->constraint->force()) : Vector3{};
}

Vector3 Joint::currentTorque() const {
    return _record && _record->constraint ? FromBt(_record->constraint->torque()) : Vector3{};
}

} // namespace engine
