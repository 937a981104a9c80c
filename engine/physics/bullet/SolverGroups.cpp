/*
 * Appends each island's bodies, manifolds and joints to three flat arrays and cuts them into
 * groups, each a set of start indices and counts. Begin must come first and End last, since the
 * final group may still be open when the islands run out.
 */
#include "engine/physics/bullet/SolverGroups.h"

#include <algorithm>

namespace engine {

void SolverGroups::Begin(btTypedConstraint** sorted, int count, int batchSize) {
    // The joint list is not copied, so it must stay alive and in order until the last
    // processIsland call.
    _sorted = sorted;
    _sortedCount = count;
    _batchSize = batchSize;
    _bodies.clear();
    _manifolds.clear();
    _constraints.clear();
    _groups.clear();
    _open = Group{};
}

void SolverGroups::Note(const btCollisionObject& object) {
    if (object.isKinematicObject()) _open.sharesKinematic = true;
}

void SolverGroups::processIsland(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds, int numManifolds,
                                 int islandId) {
    btTypedConstraint** first = _sorted;
    int count = _sortedCount;
    if (islandId >= 0) {
        // The island's joints lie together in the sorted list.
        btTypedConstraint** end = _sorted + _sortedCount;
        // The binary search relies on the list being sorted by IslandOf; an island without joints
        // gives a count of 0.
        first = std::lower_bound(_sorted, end, islandId, [](const btTypedConstraint* c, int id) { return IslandOf(*c) < id; });
        btTypedConstraint** last = first;
        while (last != end && IslandOf(**last) == islandId) ++last;
        count = int(last - first);
    }
    _bodies.insert(_bodies.end(), bodies, bodies + numBodies);
    _manifolds.insert(_manifolds.end(), manifolds, manifolds + numManifolds);
    _constraints.insert(_constraints.end(), first, first + count);
    // An island is never split: with a batch size of 10, islands of 6 and then 5 constraints and
    // manifolds close one group of 11.
    _open.bodyCount += numBodies;
    _open.manifoldCount += numManifolds;
    _open.constraintCount += count;
    for (int i = 0; i < numManifolds; ++i) {
        Note(*manifolds[i]->getBody0());
        Note(*manifolds[i]->getBody1());
    }
    for (int i = 0; i < count; ++i) {
        Note(first[i]->getRigidBodyA());
        Note(first[i]->getRigidBodyB());
    }
    // Without split islands everything is one call; otherwise small islands share a group.
    if (islandId < 0 || _batchSize <= 1 || _open.constraintCount + _open.manifoldCount > _batchSize) Close();
}

void SolverGroups::Close() {
    // An empty group is dropped, so End adds nothing right after a close.
    if (_open.bodyCount + _open.manifoldCount + _open.constraintCount > 0) _groups.push_back(_open);
    _open = Group{};
    // Indices stay valid when later islands make the vectors reallocate; pointers would not.
    _open.firstBody = int(_bodies.size());
    _open.firstManifold = int(_manifolds.size());
    _open.firstConstraint = int(_constraints.size());
}

void SolverGroups::End() { Close(); }

} // namespace engine
