#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/JointConstraint.h"
#include "engine/physics/bullet/LayerMatrix.h"

namespace engine {

namespace {
uint64_t IdKey(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }

int DepthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

/// Bullet damping c removes the share c of the velocity per second, compounded
/// (v *= (1 - c)^dt); drag here removes drag·dt of it per step.
btScalar BulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    float keep = 1 - drag * dt;
    if (keep <= 0) return 1;
    return btScalar(1 - std::pow(keep, 1 / dt));
}

} // namespace

bool BodyRecord::kinematic() const { return applied.kinematic == 1; }

PhysicsWorld::Impl::Impl(Scene& scene)
    : scene(scene),
      dispatcher(&collisionConfig),
      filter(*this),
      solver(*this),
      world(*this, &dispatcher, &broadphase, &solver, &collisionConfig) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = Physics::defaultSolverIterations;
    // Joint rows are warm-started by our solver; contacts by Bullet.
    info.m_solverMode |= SOLVER_USE_WARMSTARTING;
    world.setGravity(ToBt(Physics::gravity));
}

PhysicsWorld::Impl::~Impl() {
    // Bullet's world destructor walks its objects; nothing of ours may be left in it.
    for (auto& j : joints) DropConstraint(*j);
    for (auto& c : colliders)
        if (c->own) RemoveFromWorld(*c->own);
    for (auto& b : bodies) RemoveFromWorld(b->object);
}

// ---------------------------------------------------------------------------------------------
// registration

BodyRecord* PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    auto owned = std::make_unique<BodyRecord>();
    BodyRecord* b = owned.get();
    b->rb = &rb;
    b->id = rb.instanceId();
    b->seq = nextSeq++;
    b->empty = std::make_unique<btEmptyShape>();
    float mass = std::max(rb.mass, 1e-7f);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->empty.get(), ToBt(b->inertiaPerKg * mass));
    // Bullet's own friction and restitution are replaced per contact from the colliders' materials.
    b->body = std::make_unique<btRigidBody>(info);
    b->object.kind = ObjectRecord::Kind::Body;
    b->object.object = b->body.get();
    b->object.body = b;
    b->body->setUserPointer(&b->object);
    b->body->setLinearVelocity(ToBt(rb._pendingVelocity));
    b->body->setAngularVelocity(ToBt(rb._pendingAngularVelocity));
    b->depth = DepthOf(rb.transform());
    bodies.push_back(std::move(owned));
    writeOrderDirty = true;
    // Colliders below may now belong to this body.
    for (auto& c : colliders) c->needsAttach = true;
    structureDirty = true;
    return b;
}

void PhysicsWorld::Impl::RemoveBody(BodyRecord* b) {
    if (!b) return;
    for (JointRecord* j : std::vector<JointRecord*>(b->joints)) DropConstraint(*j);
    for (ColliderRecord* c : std::vector<ColliderRecord*>(b->colliders)) {
        DetachCollider(*c);
        c->needsAttach = true;
    }
    RemoveFromWorld(b->object);
    b->rb->_pendingVelocity = FromBt(b->body->getLinearVelocity());
    b->rb->_pendingAngularVelocity = FromBt(b->body->getAngularVelocity());
    std::erase(writeOrder, b);
    std::erase_if(bodies, [b](const auto& owned) { return owned.get() == b; });
    for (auto& c : colliders) c->needsAttach = true;
    structureDirty = true;
}

ColliderRecord* PhysicsWorld::Impl::AddCollider(Collider& collider) {
    auto owned = std::make_unique<ColliderRecord>();
    ColliderRecord* c = owned.get();
    c->collider = &collider;
    c->id = collider.instanceId();
    c->seq = nextSeq++;
    c->layer = collider.gameObject().layer;
    if (auto found = ignorePartners.find(IdKey(c->id)); found != ignorePartners.end()) c->ignoreCount = int(found->second.size());
    colliders.push_back(std::move(owned));
    structureDirty = true;
    return c;
}

void PhysicsWorld::Impl::RemoveCollider(ColliderRecord* c) {
    if (!c) return;
    DetachCollider(*c);
    std::erase_if(colliders, [c](const auto& owned) { return owned.get() == c; });
}

JointRecord* PhysicsWorld::Impl::AddJoint(Joint& joint) {
    auto owned = std::make_unique<JointRecord>();
    JointRecord* j = owned.get();
    j->joint = &joint;
    j->id = joint.instanceId();
    j->seq = nextSeq++;
    joints.push_back(std::move(owned));
    return j;
}

void PhysicsWorld::Impl::RemoveJoint(JointRecord* j) {
    if (!j) return;
    DropConstraint(*j);
    std::erase_if(joints, [j](const auto& owned) { return owned.get() == j; });
}

void PhysicsWorld::Impl::AddConstantForce(ConstantForce& cf) { constantForces.emplace_back(&cf, cf.instanceId()); }

void PhysicsWorld::Impl::RemoveConstantForce(ConstantForce& cf) {
    std::erase_if(constantForces, [&cf](const auto& entry) { return entry.first == &cf; });
}

void PhysicsWorld::Impl::SetIgnore(Collider& a, Collider& b, bool ignore) {
    const uint64_t ka = IdKey(a.instanceId()), kb = IdKey(b.instanceId());
    if (ignore == IsIgnored(a.instanceId(), b.instanceId())) return;
    auto update = [&](Collider& c, uint64_t self, uint64_t other) {
        std::vector<uint64_t>& partners = ignorePartners[self];
        if (ignore) partners.push_back(other);
        else std::erase(partners, other);
        if (partners.empty()) ignorePartners.erase(self);
        if (ColliderRecord* record = c._record) {
            record->ignoreCount += ignore ? 1 : -1;
            if (record->object) {
                ObjectRecord& o = *record->object;
                o.ignores = std::any_of(o.colliders.begin(), o.colliders.end(), [](const ColliderRecord* x) { return x->ignoreCount > 0; });
            }
        }
    };
    update(a, ka, kb);
    if (&a != &b) update(b, kb, ka);
    for (Collider* c : {&a, &b})
        if (c->_record && c->_record->object) RecheckPairs(*c->_record->object);
}

bool PhysicsWorld::Impl::IsIgnored(ObjectId a, ObjectId b) const {
    if (ignorePartners.empty()) return false;
    auto found = ignorePartners.find(IdKey(a));
    if (found == ignorePartners.end()) return false;
    return std::find(found->second.begin(), found->second.end(), IdKey(b)) != found->second.end();
}

void PhysicsWorld::Impl::ForgetIgnores(ObjectId collider) {
    auto found = ignorePartners.find(IdKey(collider));
    if (found == ignorePartners.end()) return;
    for (uint64_t partner : found->second) {
        auto other = ignorePartners.find(partner);
        if (other == ignorePartners.end()) continue;
        std::erase(other->second, IdKey(collider));
        if (other->second.empty()) ignorePartners.erase(other);
    }
    ignorePartners.erase(IdKey(collider));
}

bool PhysicsWorld::Impl::PairAllowed(const ColliderRecord& a, const ColliderRecord& b) const {
    if (!(LayerCollisionMask(a.layer) & (1u << b.layer))) return false;
    if (a.ignoreCount > 0 && b.ignoreCount > 0 && IsIgnored(a.id, b.id)) return false;
    return true;
}

// ---------------------------------------------------------------------------------------------
// world membership

void PhysicsWorld::Impl::AddToWorld(ObjectRecord& o) {
    if (o.inWorld) return;
    if (o.kind == ObjectRecord::Kind::Body) world.addRigidBody(static_cast<btRigidBody*>(o.object));
    else world.addCollisionObject(o.object);
    o.inWorld = true;
}

void PhysicsWorld::Impl::RemoveFromWorld(ObjectRecord& o) {
    if (!o.inWorld) return;
    if (o.kind == ObjectRecord::Kind::Body) world.removeRigidBody(static_cast<btRigidBody*>(o.object));
    else world.removeCollisionObject(o.object);
    o.inWorld = false;
}

void PhysicsWorld::Impl::RecheckPairs(ObjectRecord& o) {
    btBroadphaseProxy* proxy = o.object ? o.object->getBroadphaseHandle() : nullptr;
    if (!proxy || !o.inWorld) return;
    btOverlappingPairCache* cache = world.getPairCache();
    std::vector<std::pair<btBroadphaseProxy*, btBroadphaseProxy*>> rejected;
    btBroadphasePairArray& pairs = cache->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        btBroadphasePair& p = pairs[i];
        if (p.m_pProxy0 != proxy && p.m_pProxy1 != proxy) continue;
        if (!filter.needBroadphaseCollision(p.m_pProxy0, p.m_pProxy1)) rejected.emplace_back(p.m_pProxy0, p.m_pProxy1);
    }
    for (auto& [p0, p1] : rejected) cache->removeOverlappingPair(p0, p1, &dispatcher);

    // Pairs that became allowed are found again only when one side moves; add the overlapping ones now.
    struct Adder final : btBroadphaseAabbCallback {
        btBroadphaseProxy* self;
        btOverlappingPairCache* cache;
        bool process(const btBroadphaseProxy* other) override {
            auto* p = const_cast<btBroadphaseProxy*>(other);
            if (p != self && !cache->findPair(self, p)) cache->addOverlappingPair(self, p);
            return true;
        }
    } adder;
    adder.self = proxy;
    adder.cache = cache;
    broadphase.aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, adder);
}

void PhysicsWorld::Impl::RecheckAllPairs() {
    for (auto& b : bodies) RecheckPairs(b->object);
    for (auto& c : colliders)
        if (c->own) RecheckPairs(*c->own);
}

// ---------------------------------------------------------------------------------------------
// colliders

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

// ---------------------------------------------------------------------------------------------
// bodies

btTransform PhysicsWorld::Impl::BodyFrame(const BodyRecord& b) const {
    const Transform& t = b.rb->transform();
    Quaternion q = t.rotation();
    return MakeTransform(q, t.position() + q * b.com);
}

void PhysicsWorld::Impl::ApplySettings(BodyRecord& b, float dt) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    auto& a = b.applied;
    const int kinematic = rb.isKinematic ? 1 : 0;
    if (a.kinematic != kinematic) {
        bool wasInWorld = b.object.inWorld;
        RemoveFromWorld(b.object);
        if (kinematic) {
            body.setCollisionFlags(body.getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            body.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            body.setCollisionFlags(body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
            body.forceActivationState(ACTIVE_TAG);
            body.activate(true);
        }
        a.kinematic = kinematic;
        a.mass = -1;
        a.sleeping = -1;
        a.useGravity = -1;
        if (wasInWorld) {
            AddToWorld(b.object);
            // Its pairs are rebuilt from scratch; so are those of its trigger colliders.
            for (ColliderRecord* c : b.colliders)
                if (c->own) RecheckPairs(*c->own);
        }
    }
    if (a.mass != rb.mass) {
        float mass = std::max(rb.mass, 1e-7f);
        if (kinematic) body.setMassProps(0, btVector3(0, 0, 0));
        else body.setMassProps(mass, ToBt(b.inertiaPerKg * mass));
        body.updateInertiaTensor();
        a.mass = rb.mass;
    }
    if (a.drag != rb.drag || a.angularDrag != rb.angularDrag || a.dt != dt) {
        body.setDamping(BulletDamping(rb.drag, dt), BulletDamping(rb.angularDrag, dt));
        a.drag = rb.drag;
        a.angularDrag = rb.angularDrag;
        a.dt = dt;
    }
    const int useGravity = rb.useGravity ? 1 : 0;
    if (a.useGravity != useGravity) {
        if (useGravity) {
            body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(world.getGravity());
        } else {
            body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body.setGravity(btVector3(0, 0, 0));
        }
        a.useGravity = useGravity;
    }
    if (a.constraints != rb.constraints) {
        uint32_t f = rb.constraints;
        body.setLinearFactor(btVector3(f & Rigidbody::FreezePositionX ? 0 : 1, f & Rigidbody::FreezePositionY ? 0 : 1,
                                       f & Rigidbody::FreezePositionZ ? 0 : 1));
        body.setAngularFactor(btVector3(f & Rigidbody::FreezeRotationX ? 0 : 1, f & Rigidbody::FreezeRotationY ? 0 : 1,
                                        f & Rigidbody::FreezeRotationZ ? 0 : 1));
        // Frozen axes do not keep the speed they had.
        body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
        body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
        a.constraints = rb.constraints;
    }
    const int sleeping = (Physics::sleepingEnabled && rb.sleepThreshold > 0 && !kinematic) ? 1 : 0;
    if (a.sleeping != sleeping || a.sleepThreshold != rb.sleepThreshold) {
        if (sleeping) {
            if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
            // Energy per kilogram ½v² below the threshold: a speed of sqrt(2·threshold).
            btScalar speed = std::sqrt(2 * rb.sleepThreshold);
            body.setSleepingThresholds(speed, speed);
        } else {
            body.forceActivationState(DISABLE_DEACTIVATION);
        }
        a.sleeping = sleeping;
        a.sleepThreshold = rb.sleepThreshold;
    }
    const int ccd = rb.collisionDetectionMode == Rigidbody::CollisionDetection::Continuous ? 1 : 0;
    if (a.ccd != ccd) {
        if (ccd && body.getCollisionShape()) {
            btVector3 centre;
            btScalar radius;
            body.getCollisionShape()->getBoundingSphere(centre, radius);
            body.setCcdMotionThreshold(radius * 0.5f);
            body.setCcdSweptSphereRadius(radius * 0.4f);
        } else {
            body.setCcdMotionThreshold(0);
        }
        a.ccd = ccd;
    }
}

void PhysicsWorld::Impl::TeleportFromTransform(BodyRecord& b) {
    btTransform frame = BodyFrame(b);
    b.body->setWorldTransform(frame);
    b.body->setInterpolationWorldTransform(frame);
    b.body->updateInertiaTensor();
    if (!b.kinematic()) b.body->activate(true);
    if (b.object.inWorld) world.updateSingleAabb(b.body.get());
    b.lastWritten = frame;
    b.version = b.rb->transform().version();
    PlaceTriggers(b);
}

void PhysicsWorld::Impl::PlaceTriggers(BodyRecord& b) {
    const btTransform& frame = b.body->getWorldTransform();
    for (ColliderRecord* c : b.colliders) {
        if (!c->own) continue;
        c->own->object->setWorldTransform(frame * c->localInBody);
        if (c->own->inWorld) world.updateSingleAabb(c->own->object);
    }
}

// ---------------------------------------------------------------------------------------------
// per step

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
        Transform& t = collider.transform();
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
            if (&t != &c.body->rb->transform() && t.version() != c.version) {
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

    // 3. Bodies: settings, shapes, placement, scripted moves.
    for (auto& owned : bodies) {
        BodyRecord& b = *owned;
        Transform& t = b.rb->transform();
        ApplySettings(b, dt);
        bool moved = t.version() != b.version;
        if (moved) {
            int depth = DepthOf(t);
            if (depth != b.depth) {
                b.depth = depth;
                writeOrderDirty = true;
            }
            for (ColliderRecord* c : b.colliders)
                if (&c->collider->transform() == &t && t.lossyScale() != c->builtScale) b.shapesDirty = true;
        }
        if (b.shapesDirty) RebuildBody(b);
        else if (moved) TeleportFromTransform(b);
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
}

void PhysicsWorld::Impl::SortWriteOrder() {
    writeOrder.clear();
    for (auto& b : bodies) writeOrder.push_back(b.get());
    std::stable_sort(writeOrder.begin(), writeOrder.end(), [](const BodyRecord* x, const BodyRecord* y) { return x->depth < y->depth; });
    writeOrderDirty = false;
}

void PhysicsWorld::Impl::WriteBack() {
    if (writeOrderDirty) SortWriteOrder();
    // Parents first: a child's local placement is computed against its parent's new pose.
    for (BodyRecord* b : writeOrder) {
        if (!b->object.inWorld) continue;
        const btTransform& t = b->body->getWorldTransform();
        if (t == b->lastWritten) continue;
        Quaternion q = FromBt(t.getRotation());
        b->rb->transform().SetPositionAndRotation(FromBt(t.getOrigin()) - q * b->com, q);
        b->lastWritten = t;
    }
    for (BodyRecord* b : writeOrder) {
        Transform& bt = b->rb->transform();
        b->version = bt.version();
        for (ColliderRecord* c : b->colliders) {
            Transform& ct = c->collider->transform();
            if (&ct != &bt) c->version = ct.version();
        }
    }
}

void PhysicsWorld::Impl::ClampAngularVelocities() {
    for (auto& b : bodies) {
        btRigidBody& body = *b->body;
        if (!b->object.inWorld || b->kinematic() || !body.isActive()) continue;
        btScalar limit = b->rb->maxAngularVelocity;
        const btVector3& w = body.getAngularVelocity();
        btScalar speed2 = w.length2();
        if (speed2 > limit * limit && speed2 > 0) body.setAngularVelocity(w * (limit / std::sqrt(speed2)));
    }
}

void PhysicsWorld::Impl::Step(float dt) {
    if (dt <= 0) return;
    stepping = true;
    lastStep = dt;
    if (!gravityApplied || appliedGravity != Physics::gravity) {
        world.setGravity(ToBt(Physics::gravity));
        appliedGravity = Physics::gravity;
        gravityApplied = true;
    }
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = std::max(1, Physics::defaultSolverIterations);
    info.m_restitutionVelocityThreshold = Physics::bounceThreshold;

    // Constant forces act with the values FixedUpdate left them at.
    for (auto& [cf, id] : constantForces) {
        if (Object::Resolve(id) != cf || !cf->isActiveAndEnabled()) continue;
        if (Rigidbody* rb = cf->GetComponent<Rigidbody>()) {
            rb->AddForce(cf->force);
            rb->AddRelativeForce(cf->relativeForce);
            rb->AddTorque(cf->torque);
            rb->AddRelativeTorque(cf->relativeTorque);
        }
    }

    Sync(dt);
    for (auto& j : joints) UpdateJoint(*j, dt);

    world.stepSimulation(dt, 0, dt);

    // Joints: breaking first (a broken joint is not projected), then projection.
    std::vector<std::pair<Joint*, ObjectId>> brokenJoints;
    std::vector<float> breakValues;
    for (auto& owned : joints) {
        JointRecord& j = *owned;
        if (!j.constraint || !j.constraint->solved()) continue;
        float force = float(j.constraint->force().length());
        float torque = float(j.constraint->torque().length());
        const Joint& joint = *j.joint;
        bool byForce = joint.breakForce < kUnlimitedForce && force > joint.breakForce;
        bool byTorque = joint.breakTorque < kUnlimitedForce && torque > joint.breakTorque;
        if (byForce || byTorque) {
            DropConstraint(j);
            j.broken = true;
            j.limp = true;
            brokenJoints.emplace_back(j.joint, j.id);
            breakValues.push_back(byForce ? force : torque);
            continue;
        }
        ProjectJoint(j);
    }

    WriteBack();
    contacts.Gather(*this);
    contacts.Dispatch();

    for (size_t i = 0; i < brokenJoints.size(); ++i) {
        auto [joint, id] = brokenJoints[i];
        if (Object::Resolve(id) != joint) continue;
        GameObject& go = joint->gameObject();
        if (go.activeInHierarchy()) {
            std::vector<std::pair<Component*, ObjectId>> receivers;
            for (auto& c : go.components()) receivers.emplace_back(c.get(), c->instanceId());
            for (auto& [c, cid] : receivers)
                if (Object::Resolve(cid) == c) c->OnJointBreak(breakValues[i]);
        }
        // The joint is gone from here on: references to it read as null.
        if (Object::Resolve(id) == joint) Object::DestroyImmediate(joint);
    }
    stepping = false;
}

} // namespace engine
