// The world's construction and the registration of bodies, colliders, joints, constant forces
// and ignored pairs.
#include "engine/physics/bullet/WorldImpl.h"

#include <algorithm>

#include "engine/physics/ConstantForce.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/LayerMatrix.h"

namespace engine {

namespace {
// Packs both halves of an id into one map key: index 5 with generation 2 gives 0x0000000500000002.
uint64_t IdKey(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
} // namespace

int PhysicsWorld::Impl::DepthOf(const Transform& t) {
    int depth = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++depth;
    return depth;
}

// Members are built in the order the struct declares them, so the dispatcher, broadphase and
// solver exist before the world that takes their addresses. The filter, solver and world only
// store the reference to this half-built Impl.
PhysicsWorld::Impl::Impl(Scene& scene)
    : scene(scene),
      dispatcher(&collisionConfig, *this),
      filter(*this),
      solver(*this),
      world(*this, &dispatcher, &broadphase, &solver, &collisionConfig) {
    world.getPairCache()->setOverlapFilterCallback(&filter);
    btContactSolverInfo& info = world.getSolverInfo();
    info.m_numIterations = Physics::defaultSolverIterations;
    // Joint rows are warm-started by our solver; contacts by Bullet.
    info.m_solverMode |= SOLVER_USE_WARMSTARTING;
    // Each island is solved as a group of its own: the result is the same as Bullet's batches of
    // small islands, the solver's pools stay small, and the solver threads get even shares.
    info.m_minimumSolverBatchSize = 1;
    world.setGravity(ToBt(Physics::gravity));
}

// The record lists are declared after the world and so are destroyed before it. Constraints go
// first, while the bodies they join still exist, and then the objects are taken out.
PhysicsWorld::Impl::~Impl() {
    // Bullet's world destructor walks its objects; nothing of ours may be left in it.
    for (auto& j : joints) DropConstraint(*j);
    for (auto& c : colliders)
        if (c->own) RemoveFromWorld(*c->own);
    for (auto& b : bodies) RemoveFromWorld(b->object);
}

BodyRecord* PhysicsWorld::Impl::AddBody(Rigidbody& rb) {
    auto owned = std::make_unique<BodyRecord>();
    BodyRecord* b = owned.get();
    b->rb = &rb;
    b->transform = &rb.transform();
    b->id = rb.instanceId();
    b->seq = nextSeq++;
    // An empty shape stands in so that the Bullet body can be made before any collider is
    // attached.
    b->empty = std::make_unique<btEmptyShape>();
    // Bullet treats a mass of zero as static, so the mass is held just above it.
    float mass = std::max(rb.mass, 1e-7f);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b->empty.get(), ToBt(b->inertiaPerKg * mass));
    // Bullet's own friction and restitution are replaced per contact from the colliders' materials.
    b->body = std::make_unique<btRigidBody>(info);
    b->object.kind = ObjectRecord::Kind::Body;
    b->object.object = b->body.get();
    b->object.body = b;
    // RecordOf reads this pointer back. It stays valid because the record lives on the heap and
    // moving its unique_ptr into the list does not move the record.
    b->body->setUserPointer(&b->object);
    b->body->setLinearVelocity(ToBt(rb._pendingVelocity));
    b->body->setAngularVelocity(ToBt(rb._pendingAngularVelocity));
    b->depth = DepthOf(rb.transform());
    b->root = &rb.transform().root();
    bodies.push_back(std::move(owned));
    writeOrderDirty = true;
    // Colliders below may now belong to this body.
    for (auto& c : colliders) c->needsAttach = true;
    structureDirty = true;
    return b;
}

// Takes the body apart from the outside in: joints, colliders, world membership, then the record
// itself. The pointer is dangling once the record is erased from the list.
void PhysicsWorld::Impl::RemoveBody(BodyRecord* b) {
    if (!b) return;
    // The loops walk copies, so dropping a constraint or detaching a collider may edit the body's
    // own lists without upsetting the iteration.
    for (JointRecord* j : std::vector<JointRecord*>(b->joints)) DropConstraint(*j);
    for (ColliderRecord* c : std::vector<ColliderRecord*>(b->colliders)) {
        DetachCollider(*c);
        c->needsAttach = true;
    }
    RemoveFromWorld(b->object);
    // The velocities are saved on the component, where AddBody picks them up if the same Rigidbody
    // is registered again.
    b->rb->_pendingVelocity = FromBt(b->body->getLinearVelocity());
    b->rb->_pendingAngularVelocity = FromBt(b->body->getAngularVelocity());
    writeOrderDirty = true;
    std::erase_if(bodies, [b](const auto& owned) { return owned.get() == b; });
    for (auto& c : colliders) c->needsAttach = true;
    structureDirty = true;
}

ColliderRecord* PhysicsWorld::Impl::AddCollider(Collider& collider) {
    auto owned = std::make_unique<ColliderRecord>();
    ColliderRecord* c = owned.get();
    c->collider = &collider;
    c->transform = &collider.transform();
    c->id = collider.instanceId();
    c->seq = nextSeq++;
    c->layer = collider.gameObject().layer;
    // Ignored pairs are kept by id, apart from the records, so a collider registered again
    // recovers its count from the map.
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

void PhysicsWorld::Impl::AddConstantForce(ConstantForce& cf) { constantForces.push_back({&cf, cf.instanceId(), nullptr}); }

void PhysicsWorld::Impl::RemoveConstantForce(ConstantForce& cf) {
    std::erase_if(constantForces, [&cf](const ConstantForceEntry& entry) { return entry.force == &cf; });
}

// Each pair is stored under both ids, and each record's ignoreCount and each object's ignores flag
// are brought up to date with it.
void PhysicsWorld::Impl::SetIgnore(Collider& a, Collider& b, bool ignore) {
    const uint64_t ka = IdKey(a.instanceId()), kb = IdKey(b.instanceId());
    // Leaving when nothing changes keeps duplicates out of the partner lists and stops the counts
    // from being raised or lowered twice.
    if (ignore == IsIgnored(a.instanceId(), b.instanceId())) return;
    auto update = [&](Collider& c, uint64_t self, uint64_t other) {
        std::vector<uint64_t>& partners = ignorePartners[self];
        if (ignore) partners.push_back(other);
        else std::erase(partners, other);
        // Empty lists are dropped so that IsIgnored can return early when no pairs are left. The
        // partners reference must not be used after this.
        if (partners.empty()) ignorePartners.erase(self);
        if (ColliderRecord* record = c._record) {
            record->ignoreCount += ignore ? 1 : -1;
            if (record->object) {
                ObjectRecord& o = *record->object;
                // An object may hold several colliders, so its flag is worked out from all of
                // them: one collider losing its last pair must not clear it while another still
                // has some.
                o.ignores = std::any_of(o.colliders.begin(), o.colliders.end(), [](const ColliderRecord* x) { return x->ignoreCount > 0; });
            }
        }
    };
    update(a, ka, kb);
    // A collider paired with itself has a single entry, so a second update would count it twice.
    if (&a != &b) update(b, kb, ka);
    // Pairs are rechecked only after both sides are updated, because PairAllowed reads the counts
    // of both colliders.
    for (Collider* c : {&a, &b})
        if (c->_record && c->_record->object) RecheckPairs(*c->_record->object);
}

// Looking in the list of one side is enough, since SetIgnore writes both.
bool PhysicsWorld::Impl::IsIgnored(ObjectId a, ObjectId b) const {
    if (ignorePartners.empty()) return false;
    auto found = ignorePartners.find(IdKey(a));
    if (found == ignorePartners.end()) return false;
    return std::find(found->second.begin(), found->second.end(), IdKey(b)) != found->second.end();
}

// Removes the id from each partner's list before dropping its own list. If A ignores B and C,
// forgetting A takes it out of the lists of B and C, and either list goes too if that leaves it
// empty.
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

// For layers 2 and 5, bit 5 of layer 2's mask decides. An ignored pair raises the count on both
// sides, so a zero on either one skips the map lookup.
bool PhysicsWorld::Impl::PairAllowed(const ColliderRecord& a, const ColliderRecord& b) const {
    if (!(LayerCollisionMask(a.layer) & (1u << b.layer))) return false;
    if (a.ignoreCount > 0 && b.ignoreCount > 0 && IsIgnored(a.id, b.id)) return false;
    return true;
}

} // namespace engine
