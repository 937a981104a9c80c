// Contact and trigger callbacks: pairs of colliders touching after each step, compared with the
// step before, sent in the order of the colliders' registration.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

namespace {
// What happened to a pair since the step before; Send picks the handler by it.
enum Phase { kEnter, kStay, kExit };
}

// Forgets both steps: pairs that were touching get no exit call, and those still touching at the
// next Gather are reported as entering.
void ContactTracker::Clear() {
    _current.clear();
    _previous.clear();
    _points.clear();
    _previousPoints.clear();
}

// Appends the touching pairs of manifolds first to end - 1, and their points, to the caller's
// vectors. It uses no member lists, which lets Gather run it on several threads with separate
// vectors. A pair's points are one unbroken run from firstPoint, because points are only added for
// the newest pair.
void ContactTracker::Collect(PhysicsWorld::Impl& impl, int first, int end, std::vector<Pair>& pairs,
                             std::vector<ContactPoint>& points) {
    const float offset = Physics::defaultContactOffset;
    for (int i = first; i < end; ++i) {
        btPersistentManifold* m = impl.dispatcher.getManifoldByIndexInternal(i);
        const int count = m->getNumContacts();
        if (count == 0) continue;
        const ObjectRecord* o0 = PhysicsWorld::Impl::RecordOf(m->getBody0());
        const ObjectRecord* o1 = PhysicsWorld::Impl::RecordOf(m->getBody1());
        if (!o0 || !o1) continue;
        const bool trigger = o0->kind == ObjectRecord::Kind::Trigger || o1->kind == ObjectRecord::Kind::Trigger;
        // Triggers report real overlap; solid contacts also count within the contact offset.
        const float reach = trigger ? 0.0f : offset;
        // Neighbouring points with the same two colliders share one Pair. If a manifold alternates
        // between colliders, the same pair is added again, and Gather merges the copies.
        const ColliderRecord* last0 = nullptr;
        const ColliderRecord* last1 = nullptr;
        bool swapped = false;
        for (int p = 0; p < count; ++p) {
            const btManifoldPoint& point = m->getContactPoint(p);
            // The distance is negative in overlap. With a contact offset of 0.01, a gap of 0.005
            // counts for two solid colliders but not for a trigger.
            if (point.getDistance() > reach) continue;
            const ColliderRecord* c0 = o0->ColliderAt(point.m_index0);
            const ColliderRecord* c1 = o1->ColliderAt(point.m_index1);
            if (!c0 || !c1) continue;
            if (c0 != last0 || c1 != last1) {
                // A refused pair leaves last0 and last1 untouched, so they still name the entry at
                // the back of pairs.
                if ((o0->ignores || o1->ignores) && !impl.PairAllowed(*c0, *c1)) continue;
                last0 = c0;
                last1 = c1;
                // The collider registered first becomes a, whichever side Bullet put it on, so two
                // colliders form the same pair in every step.
                swapped = c1->seq < c0->seq;
                const ColliderRecord* a = swapped ? c1 : c0;
                const ColliderRecord* b = swapped ? c0 : c1;
                Pair pair;
                pair.seqA = a->seq;
                pair.seqB = b->seq;
                pair.trigger = trigger;
                pair.a = a->collider;
                pair.b = b->collider;
                pair.idA = a->id;
                pair.idB = b->id;
                pair.firstPoint = uint32_t(points.size());
                // A collider without a body counts as standing still.
                pair.velocityA = a->body ? FromBt(a->body->preSolveVelocity) : Vector3{};
                pair.velocityB = b->body ? FromBt(b->body->preSolveVelocity) : Vector3{};
                pairs.push_back(pair);
            }
            Pair& pair = pairs.back();
            // A trigger pair keeps a pointCount of 0: one overlapping point is enough to record
            // it, and trigger handlers get no contact data.
            if (trigger) continue;
            // Bullet's normal points from body 1 to body 0; ours from the pair's second collider to its first.
            Vector3 normal = FromBt(point.m_normalWorldOnB);
            if (swapped) normal = -normal;
            ContactPoint cp;
            cp.point = FromBt((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * btScalar(0.5));
            cp.normal = normal;
            cp.separation = point.getDistance();
            cp.impulse = point.getAppliedImpulse();
            cp.thisCollider = pair.a;
            cp.otherCollider = pair.b;
            // The impulse is a size along the normal, which points towards a, so the sum is the
            // push on a; Send negates it for b.
            pair.impulseOnA += normal * cp.impulse;
            points.push_back(cp);
            ++pair.pointCount;
        }
    }
}

// Builds this step's sorted list, one entry per collider pair, and keeps the last one for Dispatch
// to compare with. Run it once before each Dispatch: a second Gather in between would lose the
// changes found by the first.
void ContactTracker::Gather(PhysicsWorld::Impl& impl) {
    std::swap(_current, _previous);
    std::swap(_points, _previousPoints);
    _current.clear();
    _points.clear();

    // Each manifold's pairs on any thread; joined in the manifolds' order, as one pass reads them.
    const int manifoldCount = impl.dispatcher.getNumManifolds();
    WorkerPool* pool = manifoldCount >= 2 * kChunk ? impl.Workers() : nullptr;
    if (!pool) {
        Collect(impl, 0, manifoldCount, _current, _points);
    } else {
        // Rounded up, so two and a half chunks' worth of manifolds makes 3 chunks. _chunks only
        // grows, to reuse its memory, and may hold more entries than this step fills.
        const int chunks = (manifoldCount + kChunk - 1) / kChunk;
        if (int(_chunks.size()) < chunks) _chunks.resize(size_t(chunks));
        pool->Run(chunks, [&](int c, int) {
            Chunk& chunk = _chunks[size_t(c)];
            chunk.pairs.clear();
            chunk.points.clear();
            Collect(impl, c * kChunk, std::min(manifoldCount, (c + 1) * kChunk), chunk.pairs, chunk.points);
        });
        for (int c = 0; c < chunks; ++c) {
            const Chunk& chunk = _chunks[size_t(c)];
            const uint32_t base = uint32_t(_points.size());
            for (Pair pair : chunk.pairs) {
                // A chunk counts its points from 0. If earlier chunks brought 40 points, a pair
                // starting at 3 now starts at 43.
                pair.firstPoint += base;
                _current.push_back(pair);
            }
            _points.insert(_points.end(), chunk.points.begin(), chunk.points.end());
        }
    }

    // One entry per collider pair, in a fixed order: several manifolds may describe the same pair.
    std::stable_sort(_current.begin(), _current.end(), Less);
    // Merged pairs overwrite the front of _current; out never passes i, so no unread entry is
    // lost. The points go to a second buffer, since the runs of one pair can lie apart in _points.
    // _flipped is free for this, as Send refills it before use.
    size_t out = 0;
    std::vector<ContactPoint>& merged = _flipped;
    merged.clear();
    for (size_t i = 0; i < _current.size(); ++i) {
        Pair pair = _current[i];
        uint32_t first = uint32_t(merged.size());
        merged.insert(merged.end(), _points.begin() + pair.firstPoint, _points.begin() + pair.firstPoint + pair.pointCount);
        // In a sorted list, not being less than the next entry means being equal to it. Two
        // manifolds with 4 and 2 points become one pair with 6, and their impulses add up.
        while (i + 1 < _current.size() && !Less(_current[i], _current[i + 1])) {
            const Pair& next = _current[++i];
            merged.insert(merged.end(), _points.begin() + next.firstPoint, _points.begin() + next.firstPoint + next.pointCount);
            pair.impulseOnA += next.impulseOnA;
        }
        pair.firstPoint = first;
        pair.pointCount = uint32_t(merged.size()) - first;
        _current[out++] = pair;
    }
    _current.resize(out);
    std::swap(_points, merged);
}

// Walks the two sorted lists side by side. With (1,2) and (1,5) before and (1,2) and (2,3) now,
// (1,2) stays, (1,5) exits and (2,3) enters.
void ContactTracker::Dispatch() {
    // Collisions first, then triggers; within each, pairs by registration order of their colliders.
    for (bool trigger : {false, true}) {
        size_t i = 0, j = 0;
        while (i < _previous.size() || j < _current.size()) {
            // Entries of the other kind are stepped over first, so the comparison below only sees
            // pairs of this pass's kind.
            if (i < _previous.size() && _previous[i].trigger != trigger) { ++i; continue; }
            if (j < _current.size() && _current[j].trigger != trigger) { ++j; continue; }
            if (j == _current.size() || (i < _previous.size() && Less(_previous[i], _current[j]))) {
                Send(_previous[i++], _previousPoints, kExit);
            } else if (i == _previous.size() || Less(_current[j], _previous[i])) {
                Send(_current[j++], _points, kEnter);
            } else {
                Send(_current[j++], _points, kStay);
                ++i;
            }
        }
    }
}

// Calls the handlers on a's side, then on b's. The pair's pointers are used only while their ids
// still resolve to them, so once either collider is destroyed no further call is made, not even
// the exit.
void ContactTracker::Send(const Pair& pair, const std::vector<ContactPoint>& points, int phase) {
    auto alive = [&pair] { return Object::Resolve(pair.idA) == pair.a && Object::Resolve(pair.idB) == pair.b; };
    if (!alive()) return;

    for (int side = 0; side < 2; ++side) {
        if (!alive()) return;
        Collider& self = side == 0 ? *pair.a : *pair.b;
        Collider& other = side == 0 ? *pair.b : *pair.a;

        Collision collision;
        if (!pair.trigger) {
            collision.collider = &other;
            collision.rigidbody = other.attachedRigidbody();
            collision.gameObject = &other.gameObject();
            collision.transform = &other.transform();
            collision.thisCollider = &self;
            // An exit only tells who parted; velocity, impulse and contacts are not filled in.
            if (phase != kExit) {
                // The other collider's velocity as seen from self: with a moving at 2 and b at -1
                // along x, a is told -3 and b is told 3.
                Vector3 relative = pair.velocityB - pair.velocityA;
                collision.relativeVelocity = side == 0 ? relative : -relative;
                collision.impulse = side == 0 ? pair.impulseOnA : -pair.impulseOnA;
                if (pair.pointCount > 0) {
                    std::span<const ContactPoint> own(points.data() + pair.firstPoint, pair.pointCount);
                    if (side == 0) {
                        collision.contacts = own;
                    } else {
                        // Stored points are written from a's side, so b gets a reversed copy. The
                        // contacts are a view of a buffer that is reused, so a handler must copy
                        // what it wants to keep.
                        _flipped.assign(own.begin(), own.end());
                        for (ContactPoint& cp : _flipped) {
                            cp.normal = -cp.normal;
                            std::swap(cp.thisCollider, cp.otherCollider);
                        }
                        collision.contacts = _flipped;
                    }
                }
            }
        }

        // Components of the collider's object, then of its body's object when that is another one.
        _receivers.clear();
        GameObject& own = self.gameObject();
        // Listed with their ids before any call, because a handler may add or remove components.
        for (auto& c : own.components()) _receivers.emplace_back(c.get(), c->instanceId());
        Rigidbody* rb = self.attachedRigidbody();
        if (rb && &rb->gameObject() != &own)
            for (auto& c : rb->gameObject().components()) _receivers.emplace_back(c.get(), c->instanceId());

        // Handlers may destroy anything; every call checks that the receiver and both colliders live.
        for (auto& [component, id] : _receivers) {
            if (!alive()) return;
            // The id check comes first: the pointer may belong to a destroyed component and must
            // not be followed until it matches.
            if (Object::Resolve(id) != component || !component->gameObject().activeInHierarchy()) continue;
            if (pair.trigger) {
                if (phase == kEnter) component->OnTriggerEnter(other);
                else if (phase == kStay) component->OnTriggerStay(other);
                else component->OnTriggerExit(other);
            } else {
                if (phase == kEnter) component->OnCollisionEnter(collision);
                else if (phase == kStay) component->OnCollisionStay(collision);
                else component->OnCollisionExit(collision);
            }
        }
    }
}

} // namespace engine
