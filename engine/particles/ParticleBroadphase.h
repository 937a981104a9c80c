#pragma once
// Which colliders a group of particles may touch in a step. Included only by the particle
// module's own sources.
#include <vector>

#include "engine/core/Vector3.h"

namespace engine {

/// An axis-aligned world box.
struct ParticleBox {
    Vector3 min, max;
    bool Overlaps(const ParticleBox& o) const {
        return min.x <= o.max.x && max.x >= o.min.x && min.y <= o.max.y && max.y >= o.min.y && min.z <= o.max.z &&
               max.z >= o.min.z;
    }
};

/// The colliders' boxes for one step in a hashed uniform grid, so that a query costs what is near
/// it rather than the number of colliders. Boxes too big for the grid (a floor) sit in a short
/// list of their own and are tested one by one.
class ParticleBroadphase {
public:
    /// Takes the boxes of this step; `boxes` must outlive the queries.
    void Build(const std::vector<ParticleBox>& boxes);
    /// Appends the indices of the boxes that overlap `box`, in increasing order.
    void Query(const ParticleBox& box, std::vector<int>& out);

private:
    struct CellRange {
        int lo[3], hi[3];
        long long count() const;
    };
    CellRange Cells(const ParticleBox& box) const;
    size_t Bucket(int x, int y, int z) const;
    void TestAll(const ParticleBox& box, std::vector<int>& out) const;

    const std::vector<ParticleBox>* _boxes = nullptr;
    float _invCell = 1;
    std::vector<int> _large;        ///< boxes spanning too many cells
    std::vector<int> _bucketStart;  ///< per bucket, into _entries; size buckets + 1
    std::vector<int> _entries;
    std::vector<unsigned> _seen;    ///< per box, the query that last reported it
    unsigned _query = 0;
};

} // namespace engine
