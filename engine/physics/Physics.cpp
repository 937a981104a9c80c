/*
 * Answers ray and sphere queries against the active scene's physics world, keeps the layer and
 * collider-pair filters, and steps a scene by hand. The public queries funnel into CastRay or
 * Overlap, which sync the world first, let Bullet find candidates, filter them per collider and
 * copy results either to a growing vector or to a bounded buffer. The layer filter is one
 * process-wide matrix with a version counter, while pair filters live in the world of the first
 * collider's scene.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/LayerMatrix.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

namespace {
// One row per layer, where bit n says whether that layer collides with layer n. Rows are kept
// symmetric: bit b of row a equals bit a of row b. All pairs start out colliding.
struct LayerMatrix {
    uint32_t masks[32];
    uint32_t version = 1;
    LayerMatrix() { std::fill(std::begin(masks), std::end(masks), ~0u); }
};

LayerMatrix& Matrix() {
    static LayerMatrix matrix;
    return matrix;
}

// Guards the shifts and row lookups: shifting a 32-bit value by 32 or more, or by a negative
// count, is undefined.
bool ValidLayer(int layer) { return layer >= 0 && layer < 32; }

/// The physics world of the active scene, synced with what game code changed since the last step.
PhysicsWorld::Impl* QueryWorld() {
    Scene* scene = Scene::active();
    PhysicsWorld* world = scene ? scene->FindService<PhysicsWorld>() : nullptr;
    if (!world) return nullptr;
    PhysicsWorld::Impl& impl = world->impl();
    // Sync makes moves and field changes since the last step visible to the query. It is skipped
    // during a step, so a query from a callback sees the world as the step has it then.
    if (!impl.stepping) impl.Sync(impl.lastStep);
    return &impl;
}

bool HitsTriggers(Physics::QueryTriggerInteraction triggers) {
    if (triggers == Physics::QueryTriggerInteraction::UseGlobal) return Physics::queriesHitTriggers;
    return triggers == Physics::QueryTriggerInteraction::Collide;
}

// The exact test, made per collider. The needsCollision filters only look at the whole Bullet
// object, whose layerBits may match through a different collider than the one hit.
bool ColliderPasses(const ColliderRecord& c, uint32_t layerMask, bool triggers) {
    if (!(layerMask & (1u << c.layer))) return false;
    return triggers || !c.builtTrigger;
}

/// Collects ray hits, one per collider (the nearest), filtered by layer and trigger flag per collider.
struct RayCollector final : btCollisionWorld::RayResultCallback {
    struct Hit {
        ColliderRecord* collider;
        btScalar fraction;
        btVector3 normal;
    };
    uint32_t layerMask;
    bool triggers;
    bool nearestOnly;
    std::vector<Hit> hits;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = PhysicsWorld::Impl::RecordOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!o || !(o->layerBits & layerMask)) return false;
        return triggers || o->kind != ObjectRecord::Kind::Trigger;
    }

    // Bullet shortens the ray to the returned fraction, so a rejected hit returns the current
    // limit unchanged and cannot hide a valid collider behind it.
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const auto* o = PhysicsWorld::Impl::RecordOf(result.m_collisionObject);
        if (!o) return m_closestHitFraction;
        // Compound children report their index as the "triangle" of the hit.
        int index = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = o->ColliderAt(index);
        if (!c || !ColliderPasses(*c, layerMask, triggers)) return m_closestHitFraction;
        // A normal reported in the object's own space is rotated, without translation, into world
        // space.
        btVector3 normal = normalInWorldSpace ? result.m_hitNormalLocal
                                              : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        m_collisionObject = result.m_collisionObject;
        if (nearestOnly) {
            if (hits.empty()) hits.push_back({c, result.m_hitFraction, normal});
            else if (result.m_hitFraction < hits[0].fraction) hits[0] = {c, result.m_hitFraction, normal};
            // Clips the remaining search to the nearest accepted hit, so farther objects can be
            // skipped.
            m_closestHitFraction = hits[0].fraction;
            return m_closestHitFraction;
        }
        // A mesh or compound can report the same collider several times; the entry keeps the
        // smallest fraction but its original place in the list.
        auto same = std::find_if(hits.begin(), hits.end(), [c](const Hit& h) { return h.collider == c; });
        if (same == hits.end()) hits.push_back({c, result.m_hitFraction, normal});
        else if (result.m_hitFraction < same->fraction) *same = {c, result.m_hitFraction, normal};
        return m_closestHitFraction;  // stays 1: keep looking
    }
};

// The default distance is the largest float, which would overflow in the end point and in Bullet's
// arithmetic. Hits beyond this length are not found.
constexpr float kMaxRayLength = 1e6f;

int CastRay(const Ray& ray, float maxDistance, uint32_t layerMask, Physics::QueryTriggerInteraction triggers, bool nearestOnly,
            RaycastHit* out, int capacity, std::vector<RaycastHit>* all) {
    PhysicsWorld::Impl* impl = QueryWorld();
    if (!impl || maxDistance <= 0) return 0;
    Vector3 direction = ray.direction.normalized();
    if (direction.sqrMagnitude() == 0) return 0;
    float length = std::min(maxDistance, kMaxRayLength);
    btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + direction * length);
    RayCollector collector;
    collector.layerMask = layerMask;
    collector.triggers = HitsTriggers(triggers);
    collector.nearestOnly = nearestOnly;
    impl->world.rayTest(from, to, collector);
    int written = 0;
    for (const RayCollector::Hit& h : collector.hits) {
        // Checked before writing, so a zero-capacity buffer is never touched, even when its data
        // pointer is null.
        if (!all && written == capacity) break;
        RaycastHit hit;
        // Fractions run from 0 to 1 along the cast segment: with a length of 50, a fraction of 0.2
        // is a distance of 10.
        hit.distance = float(h.fraction) * length;
        hit.point = ray.origin + direction * hit.distance;
        hit.normal = FromBt(h.normal.length2() > 0 ? h.normal.normalized() : h.normal);
        hit.collider = h.collider->collider;
        hit.rigidbody = h.collider->body ? h.collider->body->rb : nullptr;
        hit.transform = &h.collider->collider->transform();
        if (all) all->push_back(hit);
        else out[written] = hit;
        ++written;
    }
    return written;
}

/// Colliders overlapping a sphere, one entry each, into `out` up to `capacity` (or all into `all`).
int Overlap(Vector3 position, float radius, uint32_t layerMask, Physics::QueryTriggerInteraction triggers, Collider** out,
            int capacity, std::vector<Collider*>* all) {
    PhysicsWorld::Impl* impl = QueryWorld();
    if (!impl || radius < 0) return 0;
    // A radius of zero is allowed and tests as a tiny sphere; a negative one finds nothing.
    btSphereShape sphere(std::max(radius, 1e-5f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(position)));

    struct Collector final : btCollisionWorld::ContactResultCallback {
        const btCollisionObject* probe;
        uint32_t layerMask;
        bool triggers;
        std::vector<ColliderRecord*> found;

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* o = PhysicsWorld::Impl::RecordOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (!o || !(o->layerBits & layerMask)) return false;
            return triggers || o->kind != ObjectRecord::Kind::Trigger;
        }
        btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                                 const btCollisionObjectWrapper* w1, int, int index1) override {
            // Bullet also reports near misses with a positive gap; only touching or penetrating
            // points count.
            if (cp.getDistance() > 0) return 0;
            // Bullet may pass the probe as either object, so the other side and its child index
            // are picked together.
            bool probeFirst = w0->getCollisionObject() == probe;
            const btCollisionObject* other = probeFirst ? w1->getCollisionObject() : w0->getCollisionObject();
            const auto* o = PhysicsWorld::Impl::RecordOf(other);
            if (!o) return 0;
            ColliderRecord* c = o->ColliderAt(probeFirst ? index1 : index0);
            if (!c || !ColliderPasses(*c, layerMask, triggers)) return 0;
            // Several contact points can belong to one collider, which is listed once.
            if (std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
            return 0;
        }
    } collector;
    collector.probe = &probe;
    collector.layerMask = layerMask;
    collector.triggers = HitsTriggers(triggers);
    impl->world.contactTest(&probe, collector);
    int written = 0;
    for (ColliderRecord* c : collector.found) {
        if (all) all->push_back(c->collider);
        else if (written < capacity) out[written] = c->collider;
        else break;
        ++written;
    }
    return written;
}
} // namespace

uint32_t LayerCollisionMask(int layer) { return ValidLayer(layer) ? Matrix().masks[layer] : 0; }
uint32_t LayerMatrixVersion() { return Matrix().version; }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return;
    LayerMatrix& m = Matrix();
    uint32_t before = m.masks[layerA];
    if (ignore) {
        m.masks[layerA] &= ~(1u << layerB);
        m.masks[layerB] &= ~(1u << layerA);
    } else {
        m.masks[layerA] |= 1u << layerB;
        m.masks[layerB] |= 1u << layerA;
    }
    // Rows are symmetric, so comparing one row is enough to detect a change. Ignoring layers 3 and
    // 5 clears bit 5 of row 3 and bit 3 of row 5; repeating it leaves the version alone.
    if (m.masks[layerA] != before) ++m.version;
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    if (!ValidLayer(layerA) || !ValidLayer(layerB)) return false;
    return !(Matrix().masks[layerA] & (1u << layerB));
}

void Physics::IgnoreCollision(Collider& a, Collider& b, bool ignore) {
    // Service is used here because the ignore has to be recorded, while the getter's FindService
    // accepts that a scene has no world and answers false.
    a.scene().Service<PhysicsWorld>().impl().SetIgnore(a, b, ignore);
}

bool Physics::GetIgnoreCollision(const Collider& a, const Collider& b) {
    PhysicsWorld* world = a.scene().FindService<PhysicsWorld>();
    return world && world->impl().IsIgnored(a.instanceId(), b.instanceId());
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    return CastRay(ray, maxDistance, layerMask, triggers, true, &hit, 1, nullptr) > 0;
}

bool Physics::Raycast(const Ray& ray, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit unused;
    return Raycast(ray, unused, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    CastRay(ray, maxDistance, layerMask, triggers, false, nullptr, 0, &hits);
    return hits;
}

int Physics::RaycastNonAlloc(const Ray& ray, std::span<RaycastHit> results, float maxDistance, uint32_t layerMask,
                             QueryTriggerInteraction triggers) {
    return CastRay(ray, maxDistance, layerMask, triggers, false, results.data(), int(results.size()), nullptr);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 position, float radius, uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<Collider*> found;
    Overlap(position, radius, layerMask, triggers, nullptr, 0, &found);
    return found;
}

int Physics::OverlapSphereNonAlloc(Vector3 position, float radius, std::span<Collider*> results, uint32_t layerMask,
                                   QueryTriggerInteraction triggers) {
    return Overlap(position, radius, layerMask, triggers, results.data(), int(results.size()), nullptr);
}

bool Physics::CheckSphere(Vector3 position, float radius, uint32_t layerMask, QueryTriggerInteraction triggers) {
    Collider* one = nullptr;
    return Overlap(position, radius, layerMask, triggers, &one, 1, nullptr) > 0;
}

// Runs the scene's fixed updates, then its step services, then the routines waiting for the step.
// Meanwhile deltaTime and time carry the physics clock: with fixedTime at 1.00 and dt 0.02,
// components read time 1.02. Frame values are restored at the end; fixedTime keeps its advance.
void Physics::Simulate(Scene& scene, float dt) {
    const float frameDelta = Time::deltaTime;
    const double frameTime = Time::time;
    Time::fixedTime += dt;
    Time::inFixedTimeStep = true;
    Time::deltaTime = dt;
    Time::time = Time::fixedTime;
    scene.FixedUpdate();
    scene.RunFixedStepServices(dt);
    scene.scheduler().RunAfterFixedStep();
    Time::inFixedTimeStep = false;
    Time::deltaTime = frameDelta;
    Time::time = frameTime;
}

} // namespace engine
