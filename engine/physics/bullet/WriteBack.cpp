// The write-back after a step: body poses to their transforms, one transform hierarchy per task.
#include <algorithm>
#include <unordered_map>

#include "engine/core/Transform.h"
#include "engine/physics/bullet/BulletMath.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

void PhysicsWorld::Impl::SortWriteOrder() {
    // Bodies under one root share transforms (a write moves every descendant); bodies under
    // different roots share none, so each hierarchy may be written on a thread of its own.
    std::unordered_map<const Transform*, int> rootIndex;
    std::vector<std::pair<int, BodyRecord*>> sorted;
    for (auto& b : bodies) {
        auto [it, added] = rootIndex.try_emplace(b->root, int(rootIndex.size()));
        sorted.emplace_back(it->second, b.get());
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : x.second->depth < y.second->depth;
    });
    writeOrder.clear();
    writeGroupStarts.clear();
    for (size_t i = 0; i < sorted.size(); ++i) {
        if (i == 0 || sorted[i].first != sorted[i - 1].first) writeGroupStarts.push_back(int(i));
        writeOrder.push_back(sorted[i].second);
    }
    writeGroupStarts.push_back(int(sorted.size()));
    writeOrderDirty = false;
}

void PhysicsWorld::Impl::WriteBodies(int first, int end) {
    // Parents first: a child's local placement is computed against its parent's new pose. Only
    // bodies deeper in the tree are written after this one (and a collider's transform lies below
    // its own body's, above any other's), so the versions read here are final for this step.
    for (int i = first; i < end; ++i) {
        BodyRecord* b = writeOrder[size_t(i)];
        Transform& bt = *b->transform;
        if (b->object.inWorld) {
            const btTransform& t = b->body->getWorldTransform();
            if (!(t == b->lastWritten)) {
                Quaternion q = FromBt(t.getRotation());
                bt.SetPositionAndRotation(FromBt(t.getOrigin()) - q * b->com, q);
                b->lastWritten = t;
                b->version = bt.version();
            }
        }
        // A kinematic body follows its transform. If an ancestor's body was just written, the transform
        // moved and the body did not: leaving its version behind lets the next hand-over place it there.
        if (!b->kinematic()) b->version = bt.version();
        for (ColliderRecord* c : b->colliders) {
            Transform& ct = *c->transform;
            if (&ct != &bt) c->version = ct.version();
        }
    }
}

void PhysicsWorld::Impl::WriteBack() {
    // Sorted again when a body came or went, or moved in its tree or to another (the hand-over
    // notices: re-parenting moves the transform).
    if (writeOrderDirty) SortWriteOrder();
    WorkerPool* pool = writeOrder.size() >= 2 * kParallelChunk ? Workers() : nullptr;
    const int groups = int(writeGroupStarts.size()) - 1;
    if (!pool || groups < 2) {
        WriteBodies(0, int(writeOrder.size()));
        return;
    }
    pool->Run(groups, [&](int g, int) { WriteBodies(writeGroupStarts[size_t(g)], writeGroupStarts[size_t(g) + 1]); });
}

} // namespace engine
