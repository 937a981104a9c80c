// The solver stage of a step: islands gathered into groups and solved, on several threads when asked.
#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/physics/bullet/WorldImpl.h"

namespace engine {

namespace {
/// Joints by island, as Bullet's world sorts them.
struct IslandOrder {
    bool operator()(const btTypedConstraint* x, const btTypedConstraint* y) const {
        return SolverGroups::IslandOf(*x) < SolverGroups::IslandOf(*y);
    }
};
} // namespace

void DynamicsWorld::solveConstraints(btContactSolverInfo& info) {
    m_sortedConstraints.resize(m_constraints.size());
    for (int i = 0; i < m_constraints.size(); ++i) m_sortedConstraints[i] = m_constraints[i];
    m_sortedConstraints.quickSort(IslandOrder());
    _groups.Begin(m_sortedConstraints.size() ? &m_sortedConstraints[0] : nullptr, m_sortedConstraints.size(),
                  info.m_minimumSolverBatchSize);
    m_constraintSolver->prepareSolve(getNumCollisionObjects(), getDispatcher()->getNumManifolds());
    m_islandManager->buildAndProcessIslands(getDispatcher(), this, &_groups);
    _groups.End();
    _impl.SolveGroups(_groups, info);
    m_constraintSolver->allSolved(info, m_debugDrawer);
}

WorkerPool* PhysicsWorld::Impl::Workers() {
    const int threads = std::clamp(Physics::solverThreads, 1, 64);
    if (threads == 1) return nullptr;
    if (!workers || workers->threads() != threads) {
        workers.reset();
        workers = std::make_unique<WorkerPool>(threads);
        while (int(workerSolvers.size()) < threads - 1) workerSolvers.push_back(std::make_unique<JointSolver>(*this));
    }
    return workers.get();
}

void PhysicsWorld::Impl::SolveGroups(SolverGroups& groups, const btContactSolverInfo& info) {
    // The velocities contact callbacks report, from before the solver changes them: taken as each
    // group is solved, while its bodies are at hand, as no other group moves them. A kinematic
    // body may sit in several groups, each writing its velocity back, so for those groups the
    // velocities are taken before any group is solved.
    auto notePreSolve = [&](const SolverGroups::Group& g) {
        btPersistentManifold** manifolds = groups.manifolds(g);
        for (int i = 0; i < g.manifoldCount; ++i)
            for (const btCollisionObject* object : {manifolds[i]->getBody0(), manifolds[i]->getBody1()})
                if (ObjectRecord* o = RecordOf(object); o && o->body) o->body->preSolveVelocity = o->body->body->getLinearVelocity();
    };
    const std::vector<SolverGroups::Group>& list = groups.groups();
    for (const SolverGroups::Group& g : list)
        if (g.sharesKinematic) notePreSolve(g);
    auto solve = [&](const SolverGroups::Group& g, int worker) {
        if (!g.sharesKinematic) notePreSolve(g);
        SolverOf(worker).solveGroup(groups.bodies(g), g.bodyCount, groups.manifolds(g), g.manifoldCount, groups.constraints(g),
                                    g.constraintCount, info, nullptr, &dispatcher);
    };
    // Waking the workers costs more than a few small islands take to solve.
    WorkerPool* pool = list.size() >= 2 && groups.bodyTotal() >= 2 * kParallelChunk ? Workers() : nullptr;
    if (!pool) {
        for (const SolverGroups::Group& g : list) solve(g, 0);
        return;
    }
    // A kinematic body may sit in several groups; Bullet writes its velocity back from each, so
    // those groups run one after another on this thread.
    parallelGroups.clear();
    for (const SolverGroups::Group& g : list)
        if (!g.sharesKinematic) parallelGroups.push_back(&g);
    pool->Run(int(parallelGroups.size()), [&](int item, int worker) { solve(*parallelGroups[size_t(item)], worker); });
    for (const SolverGroups::Group& g : list)
        if (g.sharesKinematic) solve(g, 0);
}

} // namespace engine
