#include "engine/physics/bullet/JointTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine {

namespace {
constexpr float kPivotFloor = 1e-9f;

bool IsFree(const btSolverBody& b) {
    const btRigidBody* rb = b.m_originalBody;
    if (!rb || rb->getInvMass() == 0) return false;
    // Frozen axes make the mass infinite along them; such bodies are left to the iterative solver.
    const btVector3& lf = b.m_linearFactor;
    const btVector3& af = b.m_angularFactor;
    return lf.x() == 1 && lf.y() == 1 && lf.z() == 1 && af.x() == 1 && af.y() == 1 && af.z() == 1;
}

/// The six Jacobian entries of a row on one side: linear, then angular.
void RowSide(const btSolverConstraint& row, int side, float* out) {
    const btVector3& lin = side == 0 ? row.m_contactNormal1 : row.m_contactNormal2;
    const btVector3& ang = side == 0 ? row.m_relpos1CrossNormal : row.m_relpos2CrossNormal;
    out[0] = lin.x();
    out[1] = lin.y();
    out[2] = lin.z();
    out[3] = ang.x();
    out[4] = ang.y();
    out[5] = ang.z();
}

/// A row whose impulse is decided before solving (both bounds equal).
bool Fixed(const btSolverConstraint& row) { return row.m_lowerLimit >= row.m_upperLimit; }

void Apply(btAlignedObjectArray<btSolverBody>& bodies, const btSolverConstraint& row, btScalar impulse) {
    btSolverBody& a = bodies[row.m_solverBodyIdA];
    btSolverBody& b = bodies[row.m_solverBodyIdB];
    a.internalApplyImpulse(row.m_contactNormal1 * a.internalGetInvMass(), row.m_angularComponentA, impulse);
    b.internalApplyImpulse(row.m_contactNormal2 * b.internalGetInvMass(), row.m_angularComponentB, impulse);
}
} // namespace

namespace {
/// A row of six (a body's unknowns): four lanes and two singles, so that the row operations run
/// four at a time with each element computed exactly as one at a time would.
typedef float Lanes4 __attribute__((vector_size(16)));
struct Six {
    Lanes4 head;
    float e4, e5;

    static Six Load(const float* p) {
        Six r;
        std::memcpy(&r.head, p, sizeof r.head);
        r.e4 = p[4];
        r.e5 = p[5];
        return r;
    }
    void Store(float* p) const {
        std::memcpy(p, &head, sizeof head);
        p[4] = e4;
        p[5] = e5;
    }
    void SubtractScaled(float a, const Six& x) {
        head -= a * x.head;
        e4 -= a * x.e4;
        e5 -= a * x.e5;
    }
    void AddScaled(float a, const Six& x) {
        head += a * x.head;
        e4 += a * x.e4;
        e5 += a * x.e5;
    }
    void Scale(float a) {
        head *= a;
        e4 *= a;
        e5 *= a;
    }
};

/// x = L⁻¹ x for C right-hand sides stored row by row (S × C). Size S of 0 means "use s".
template <int S, int C>
void Forward(const float* l, const float* inv, float* x, int s = S, int columns = C) {
    const int n = S ? S : s, c = C ? C : columns;
    if constexpr (C == 6) {
        for (int i = 0; i < n; ++i) {
            Six xi = Six::Load(x + i * 6);
            for (int k = 0; k < i; ++k) xi.SubtractScaled(l[i * n + k], Six::Load(x + k * 6));
            xi.Scale(inv[i]);
            xi.Store(x + i * 6);
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        float* xi = x + i * c;
        for (int k = 0; k < i; ++k) {
            const float lik = l[i * n + k];
            const float* xk = x + k * c;
            for (int j = 0; j < c; ++j) xi[j] -= lik * xk[j];
        }
        for (int j = 0; j < c; ++j) xi[j] *= inv[i];
    }
}

/// x = L⁻ᵀ x for one right-hand side.
template <int S>
void Backward(const float* l, const float* inv, float* x, int s = S) {
    const int n = S ? S : s;
    for (int i = n - 1; i >= 0; --i) {
        float v = x[i];
        for (int k = i + 1; k < n; ++k) v -= l[k * n + i] * x[k];
        x[i] = v * inv[i];
    }
}

/// parent += sign · Gᵀ G, for G of S × P (the parent block is P × P), as S rank-one updates so
/// that the inner loop runs over contiguous rows.
template <int S, int P>
void AddGram(const float* __restrict g, float sign, float* __restrict parent, int s = S, int p = P) {
    const int n = S ? S : s, m = P ? P : p;
    if constexpr (P == 6) {
        // Only the lower triangle: the factorisation and the solves read nothing above the
        // diagonal. Rows 0-3 end within their first four elements, row 4 within five.
        for (int q = 0; q < n; ++q) {
            const Six gq = Six::Load(g + q * 6);
            for (int i = 0; i < 4; ++i) {
                float* row = parent + i * 6;
                Lanes4 head;
                std::memcpy(&head, row, sizeof head);
                head += (sign * g[q * 6 + i]) * gq.head;
                std::memcpy(row, &head, sizeof head);
            }
            for (int i = 4; i < 6; ++i) {
                Six row = Six::Load(parent + i * 6);
                row.AddScaled(sign * g[q * 6 + i], gq);
                row.Store(parent + i * 6);
            }
        }
        return;
    }
    for (int q = 0; q < n; ++q) {
        const float* gq = g + q * m;
        for (int i = 0; i < m; ++i) {
            const float a = sign * gq[i];
            float* row = parent + i * m;
            for (int k = 0; k < m; ++k) row[k] += a * gq[k];
        }
    }
}
/// out[i] += sign · Σ_q g[q][i] · z[q] for G of S × P: the parent's share of a child's right-hand side.
template <int S, int P>
void AddTransposedTimes(const float* __restrict g, const float* __restrict z, float sign, float* __restrict out, int s = S, int p = P) {
    const int n = S ? S : s, m = P ? P : p;
    if (P == 6 && n > 0) {
        // The six sums side by side, each over q in the same order as one at a time.
        Six v = Six::Load(g);
        v.head = Lanes4{} + v.head * z[0];
        v.e4 = 0 + v.e4 * z[0];
        v.e5 = 0 + v.e5 * z[0];
        for (int q = 1; q < n; ++q) v.AddScaled(z[q], Six::Load(g + q * 6));
        Six o = Six::Load(out);
        o.AddScaled(sign, v);
        o.Store(out);
        return;
    }
    for (int i = 0; i < m; ++i) {
        float v = 0;
        for (int q = 0; q < n; ++q) v += g[q * m + i] * z[q];
        out[i] += sign * v;
    }
}

/// x[i] -= Σ_k w[i][k] · y[k] for W of S × P.
template <int S, int P>
void SubtractTimes(const float* __restrict w, const float* __restrict y, float* __restrict x, int s = S, int p = P) {
    const int n = S ? S : s, m = P ? P : p;
    for (int i = 0; i < n; ++i) {
        float v = 0;
        for (int k = 0; k < m; ++k) v += w[i * m + k] * y[k];
        x[i] -= v;
    }
}
} // namespace

namespace {
/// In place, the lower Cholesky factor of the s × s block `a` (`negate`: of -a), and the inverse
/// of its diagonal. S of 0 means "use s"; the body pivots, always 6 × 6, unroll fully.
template <int S>
void CholeskyInPlace(float* a, float* inverseDiagonal, bool negate, int s = S) {
    const int n = S ? S : s;
    if (negate)
        for (int i = 0; i < n * n; ++i) a[i] = -a[i];
    float scale = 0;
    for (int j = 0; j < n; ++j) scale = std::max(scale, std::fabs(a[j * n + j]));
    const float floor = std::max(kPivotFloor, scale * 1e-6f);
    for (int j = 0; j < n; ++j) {
        float diag = a[j * n + j];
        for (int k = 0; k < j; ++k) diag -= a[j * n + k] * a[j * n + k];
        if (!(diag > floor)) {
            // A row that repeats others: it gets no impulse here and is left to the iterative solver.
            inverseDiagonal[j] = 0;
            for (int i = j; i < n; ++i) a[i * n + j] = 0;
            continue;
        }
        const float l = std::sqrt(diag), inv = 1 / l;
        a[j * n + j] = l;
        inverseDiagonal[j] = inv;
        for (int i = j + 1; i < n; ++i) {
            float v = a[i * n + j];
            for (int k = 0; k < j; ++k) v -= a[i * n + k] * a[j * n + k];
            a[i * n + j] = v * inv;
        }
    }
}
} // namespace

void JointTree::Factor(Node& n) {
    if (n.size == 6) CholeskyInPlace<6>(n.d, n.inverseDiagonal, n.negate);
    else CholeskyInPlace<0>(n.d, n.inverseDiagonal, n.negate, n.size);
}

void JointTree::Solve(btAlignedObjectArray<btSolverBody>& bodies, btConstraintArray& rows, const std::vector<JointRows>& joints) {
    _handled.assign(size_t(rows.size()), 0);
    if (joints.empty()) return;
    // Soft rows come as fixed impulses estimated by their joint; here they are solved for real.
    auto soft = [&](const JointRows& j, int r) -> const JointConstraint::SoftRow* {
        const JointConstraint::SoftRow& sr = j.constraint->softRow(r);
        return sr.soft ? &sr : nullptr;
    };
    auto solvable = [&](const JointRows& j, int r) {
        const btSolverConstraint& row = rows[j.first + r];
        return row.m_jacDiagABInv > 0 && (soft(j, r) != nullptr || !Fixed(row));
    };

    _nodes.clear();
    _order.clear();
    _bodyNode.assign(size_t(bodies.size()), -1);
    _jointNode.assign(joints.size(), -1);
    _unknown.assign(size_t(rows.size()), 0);
    _joints.assign(joints.size(), JointInfo{});

    // Bodies the joints move, and the rows solved here (the others have a fixed impulse).
    for (size_t k = 0; k < joints.size(); ++k) {
        const JointRows& j = joints[k];
        if (j.count <= 0 || j.count > kMax) continue;
        const btSolverConstraint& first = rows[j.first];
        for (int id : {first.m_solverBodyIdA, first.m_solverBodyIdB}) {
            if (_bodyNode[size_t(id)] >= 0 || !IsFree(bodies[id])) continue;
            _bodyNode[size_t(id)] = int(_nodes.size());
            Node& n = _nodes.emplace_back();
            n.size = 6;
            n.body = id;
        }
        JointInfo& info = _joints[k];
        info.a = _bodyNode[size_t(first.m_solverBodyIdA)];
        info.b = first.m_solverBodyIdB == first.m_solverBodyIdA ? -1 : _bodyNode[size_t(first.m_solverBodyIdB)];
        for (int r = 0; r < j.count; ++r) info.unknowns += solvable(j, r) ? 1 : 0;
    }
    const int bodyNodes = int(_nodes.size());
    if (bodyNodes == 0) return;
    _adjacencyStart.assign(size_t(bodyNodes) + 1, 0);
    for (const JointInfo& info : _joints) {
        if (info.a >= 0) ++_adjacencyStart[size_t(info.a) + 1];
        if (info.b >= 0) ++_adjacencyStart[size_t(info.b) + 1];
    }
    for (int i = 0; i < bodyNodes; ++i) _adjacencyStart[size_t(i) + 1] += _adjacencyStart[size_t(i)];
    _adjacency.resize(size_t(_adjacencyStart.back()));
    {
        std::vector<int>& cursor = _order;  // scratch until the forest is built
        cursor.assign(_adjacencyStart.begin(), _adjacencyStart.end() - 1);
        for (size_t k = 0; k < _joints.size(); ++k) {
            if (_joints[k].a >= 0) _adjacency[size_t(cursor[size_t(_joints[k].a)]++)] = int(k);
            if (_joints[k].b >= 0) _adjacency[size_t(cursor[size_t(_joints[k].b)]++)] = int(k);
        }
        cursor.clear();
    }

    // Spanning forest: bodies and joints alternate. Leaves must be bodies (a joint's own pivot is
    // singular for hard rows), so a tree holding a joint to the world or to a kinematic body is
    // rooted at that joint; further such joints, and joints reaching a body already in the tree,
    // close loops and are left to the iterative solver.
    _jointSeen.assign(joints.size(), 0);
    _visited.assign(size_t(bodyNodes), 0);
    auto addJoint = [&](size_t k, int parent) {
        const JointRows& j = joints[k];
        for (int r = 0; r < j.count; ++r) _unknown[size_t(j.first + r)] = solvable(j, r) ? 1 : 0;
        const int index = int(_nodes.size());
        Node& n = _nodes.emplace_back();
        n.size = _joints[k].unknowns;
        n.parent = parent;
        n.joint = int(k);
        n.negate = true;
        _jointNode[k] = index;
        _order.push_back(index);
    };
    auto grow = [&](size_t head) {
        while (head < _order.size()) {
            const int current = _order[head++];
            if (const int k = _nodes[size_t(current)].joint; k >= 0) {
                for (int body : {_joints[size_t(k)].a, _joints[size_t(k)].b})
                    if (body >= 0 && !_visited[size_t(body)]) {
                        _visited[size_t(body)] = 1;
                        _nodes[size_t(body)].parent = current;
                        _order.push_back(body);
                    }
                continue;
            }
            for (int e = _adjacencyStart[size_t(current)]; e < _adjacencyStart[size_t(current) + 1]; ++e) {
                const int k = _adjacency[size_t(e)];
                if (_jointSeen[size_t(k)]) continue;
                _jointSeen[size_t(k)] = 1;
                const JointInfo& info = _joints[size_t(k)];
                const int other = info.a == current ? info.b : info.a;
                if (other < 0 || _visited[size_t(other)] || info.unknowns == 0) continue;
                addJoint(size_t(k), current);
            }
        }
    };
    for (size_t k = 0; k < joints.size(); ++k) {
        const JointInfo& info = _joints[k];
        if ((info.a >= 0) == (info.b >= 0) || _jointSeen[k] || info.unknowns == 0) continue;
        if (_visited[size_t(info.a >= 0 ? info.a : info.b)]) continue;
        _jointSeen[k] = 1;
        const size_t head = _order.size();
        addJoint(k, -1);
        grow(head);
    }
    for (int root = 0; root < bodyNodes; ++root) {
        if (_visited[size_t(root)]) continue;
        _visited[size_t(root)] = 1;
        const size_t head = _order.size();
        _order.push_back(root);
        grow(head);
    }

    // Pivot blocks and right-hand sides.
    for (Node& n : _nodes) {
        std::fill(n.d, n.d + n.size * n.size, 0.0f);
        std::fill(n.z, n.z + n.size, 0.0f);
        if (n.body < 0) continue;
        const btRigidBody& rb = *bodies[n.body].m_originalBody;
        const float m = 1 / rb.getInvMass();
        const btMatrix3x3 inertia = rb.getInvInertiaTensorWorld().inverse();
        for (int i = 0; i < 3; ++i) {
            n.d[i * 6 + i] = m;
            for (int k = 0; k < 3; ++k) n.d[(3 + i) * 6 + 3 + k] = inertia[i][k];
        }
    }
    for (size_t k = 0; k < joints.size(); ++k) {
        const JointRows& j = joints[k];
        const int node = _jointNode[k];
        int u = 0;
        for (int r = 0; r < j.count; ++r) {
            const btSolverConstraint& row = rows[j.first + r];
            if (node < 0 || !_unknown[size_t(j.first + r)]) {
                // A fixed impulse: known, it pushes the bodies it acts on.
                if (!Fixed(row) || soft(j, r)) continue;
                const float impulse = row.m_lowerLimit;
                for (int side = 0; side < 2; ++side) {
                    const int body = side == 0 ? _joints[k].a : _joints[k].b;
                    if (body < 0) continue;
                    float jac[6];
                    RowSide(row, side, jac);
                    for (int i = 0; i < 6; ++i) _nodes[size_t(body)].z[i] += jac[i] * impulse;
                }
                continue;
            }
            Node& n = _nodes[size_t(node)];
            const btSolverBody& a = bodies[row.m_solverBodyIdA];
            const btSolverBody& b = bodies[row.m_solverBodyIdB];
            // r = wanted J·v minus what the bodies already do (the solver's rhs is scaled by the row's effective mass).
            const btScalar jdv = row.m_contactNormal1.dot(a.m_deltaLinearVelocity) + row.m_relpos1CrossNormal.dot(a.m_deltaAngularVelocity) +
                                 row.m_contactNormal2.dot(b.m_deltaLinearVelocity) + row.m_relpos2CrossNormal.dot(b.m_deltaAngularVelocity);
            if (const JointConstraint::SoftRow* sr = soft(j, r)) {
                // The pool row was built for a fixed impulse with no velocity goal: its rhs is -J·v.
                n.z[u] = float(sr->error + row.m_rhs / row.m_jacDiagABInv - jdv);
                n.d[u * n.size + u] = -float(sr->compliance);
            } else {
                n.z[u] = float(row.m_rhs / row.m_jacDiagABInv - jdv);
                n.d[u * n.size + u] = -float(row.m_cfm / row.m_jacDiagABInv);
            }
            ++u;
        }
    }

    // Leaves to root: each node's pivot, then its share of its parent's. With L Lᵀ = σD
    // (σ = -1 for joints) and G = L⁻¹ H(node, parent): parent D -= σ GᵀG, parent z -= σ Gᵀ L⁻¹z.
    for (auto it = _order.rbegin(); it != _order.rend(); ++it) {
        Node& n = _nodes[size_t(*it)];
        Factor(n);
        const int s = n.size;
        const bool six = s == 6;
        if (six) Forward<6, 1>(n.d, n.inverseDiagonal, n.z);
        else Forward<0, 1>(n.d, n.inverseDiagonal, n.z, s);
        if (n.parent < 0) continue;
        Node& p = _nodes[size_t(n.parent)];
        const int ps = p.size;
        // Joint under a body: its rows on that body's side. Body under a joint: the transpose.
        const bool jointChild = n.joint >= 0;
        const Node& jointNode = jointChild ? n : p;
        const int body = jointChild ? p.body : n.body;
        const JointRows& j = joints[size_t(jointNode.joint)];
        float* g = n.w;
        for (int r = 0, u = 0; r < j.count; ++r) {
            if (!_unknown[size_t(j.first + r)]) continue;
            const btSolverConstraint& row = rows[j.first + r];
            float jac[6];
            RowSide(row, row.m_solverBodyIdA == body ? 0 : 1, jac);
            for (int i = 0; i < 6; ++i) {
                if (jointChild) g[u * 6 + i] = jac[i];
                else g[i * jointNode.size + u] = jac[i];
            }
            ++u;
        }
        const float sign = n.negate ? 1.0f : -1.0f;  // -σ
        // One side is nearly always a body's six unknowns: fixing it lets the loops unroll.
        if (six && ps == 6) {
            Forward<6, 6>(n.d, n.inverseDiagonal, g);
            AddGram<6, 6>(g, sign, p.d);
        } else if (ps == 6) {
            Forward<0, 6>(n.d, n.inverseDiagonal, g, s);
            AddGram<0, 6>(g, sign, p.d, s);
        } else if (six) {
            Forward<6, 0>(n.d, n.inverseDiagonal, g, 6, ps);
            AddGram<6, 0>(g, sign, p.d, 6, ps);
        } else {
            Forward<0, 0>(n.d, n.inverseDiagonal, g, s, ps);
            AddGram<0, 0>(g, sign, p.d, s, ps);
        }
        if (six && ps == 6) AddTransposedTimes<6, 6>(g, n.z, sign, p.z);
        else if (ps == 6) AddTransposedTimes<0, 6>(g, n.z, sign, p.z, s);
        else if (six) AddTransposedTimes<6, 0>(g, n.z, sign, p.z, 6, ps);
        else AddTransposedTimes<0, 0>(g, n.z, sign, p.z, s, ps);
    }
    // Root to leaves: x = σ L⁻ᵀ (L⁻¹z - G x_parent).
    for (int index : _order) {
        Node& n = _nodes[size_t(index)];
        const int s = n.size;
        for (int i = 0; i < s; ++i) n.x[i] = n.z[i];
        if (n.parent >= 0) {
            const Node& p = _nodes[size_t(n.parent)];
            if (s == 6 && p.size == 6) SubtractTimes<6, 6>(n.w, p.x, n.x);
            else if (p.size == 6) SubtractTimes<0, 6>(n.w, p.x, n.x, s);
            else if (s == 6) SubtractTimes<6, 0>(n.w, p.x, n.x, 6, p.size);
            else SubtractTimes<0, 0>(n.w, p.x, n.x, s, p.size);
        }
        if (s == 6) Backward<6>(n.d, n.inverseDiagonal, n.x);
        else Backward<0>(n.d, n.inverseDiagonal, n.x, s);
        if (n.negate)
            for (int i = 0; i < s; ++i) n.x[i] = -n.x[i];
    }

    // Hand the impulses to the solver as its starting point.
    for (size_t k = 0; k < joints.size(); ++k) {
        const JointRows& j = joints[k];
        const int node = _jointNode[k];
        int u = 0;
        for (int r = 0; r < j.count; ++r) {
            btSolverConstraint& row = rows[j.first + r];
            btScalar impulse;
            if (node >= 0 && _unknown[size_t(j.first + r)]) {
                const btScalar solved = -_nodes[size_t(node)].x[u++];
                if (const JointConstraint::SoftRow* sr = soft(j, r)) {
                    // Fixed for the iterative solver, whose relaxation would not converge on it.
                    impulse = btClamped(solved, sr->lo, sr->hi);
                    if (!std::isfinite(impulse)) continue;
                    row.m_lowerLimit = row.m_upperLimit = impulse;
                } else {
                    impulse = btClamped(solved, row.m_lowerLimit, row.m_upperLimit);
                }
            } else if (Fixed(row)) {
                impulse = row.m_lowerLimit;
            } else {
                continue;
            }
            if (!std::isfinite(impulse)) continue;
            _handled[size_t(j.first + r)] = 1;
            row.m_appliedImpulse = impulse;
            Apply(bodies, row, impulse);
        }
    }
}

} // namespace engine
