#pragma once
#include <vector>

#include <BulletDynamics/ConstraintSolver/btSolverBody.h>
#include <BulletDynamics/ConstraintSolver/btSolverConstraint.h>

#include "engine/physics/bullet/JointConstraint.h"

namespace engine {

/// Solves the joint rows of one solver group exactly, as if there were no contacts, and starts the
/// iterative solver from that answer.
///
/// An iterative solver needs many more sweeps than a step can afford to carry the load of a stiff
/// chain (a ragdoll's limbs, a hanging rope of links) from one end to the other, and started from
/// the previous step's impulses it lags behind the motion and feeds energy into stiff drives. The
/// bodies and joints of a ragdoll form a tree, and on a tree the joint equations
///     [M  Jᵀ] [ Δv]   [0]
///     [J  -C] [-λ ] = [r]
/// eliminate exactly from the leaves to the root with small dense blocks, in time linear in the
/// number of joints. Joints that close a loop are left to the iterative solver.
class JointTree {
public:
    /// One joint's rows in the solver pool: [first, first + count).
    struct JointRows {
        int first;
        int count;
        const JointConstraint* constraint;
    };

    /// Computes the impulses of the given joints' rows, clamps them to the rows' bounds, stores
    /// them as the rows' applied impulses and applies them to the solver bodies.
    void Solve(btAlignedObjectArray<btSolverBody>& bodies, btConstraintArray& rows, const std::vector<JointRows>& joints);
    /// Whether the last Solve set this row's starting impulse.
    bool handled(int row) const { return row >= 0 && size_t(row) < _handled.size() && _handled[size_t(row)]; }

private:
    static constexpr int kMax = 12;  // rows of one joint (at least the 6 of a body)

    struct Node {
        // Left uninitialised on purpose: the blocks are filled per step (value-initialising
        // would clear a kilobyte per node).
        Node() {}
        int size = 0;
        int parent = -1;          // node index
        int body = -1;            // solver body (body nodes)
        int joint = -1;           // index into the joint list (joint nodes)
        bool negate = false;      // joint pivots are negative definite: -D is factored
        float d[kMax * kMax];     // the pivot block, then its Cholesky factor (lower triangle)
        float inverseDiagonal[kMax];  // of the factor; 0 for a dropped (redundant) row
        float w[kMax * kMax];     // G = L⁻¹ · H(node, parent): size × parent size
        float z[kMax];            // right-hand side, then L⁻¹ times it
        float x[kMax];
    };
    struct JointInfo {
        int a = -1, b = -1;       // body nodes on the rows' A and B sides (-1: not a node)
        int unknowns = 0;
    };

    /// Cholesky factor L of D (bodies) or of -D (joints): L Lᵀ = ±D.
    static void Factor(Node& n);

    std::vector<Node> _nodes;
    std::vector<JointInfo> _joints;
    std::vector<int> _bodyNode;     // solver body -> node, -1 when not a node
    std::vector<int> _order;        // parents before children
    std::vector<int> _adjacencyStart, _adjacency;  // joints of each body node
    std::vector<int> _jointNode;
    std::vector<unsigned char> _unknown;  // per pool row: 1 when solved here
    std::vector<unsigned char> _handled;  // per pool row: 1 when its impulse was set here
    std::vector<unsigned char> _visited;  // per body node
    std::vector<unsigned char> _jointSeen;
};

} // namespace engine
