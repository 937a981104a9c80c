#include "engine/particles/ParticleBroadphase.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

/// Boxes below this count are cheaper to test one by one than to grid.
constexpr size_t kGridFrom = 12;
/// A box covering more cells than this goes to the short list instead of the grid.
constexpr long long kMaxCellsPerBox = 64;
/// A query covering more cells than this tests every box instead.
constexpr long long kMaxCellsPerQuery = 512;

int CellOf(float v, float invCell) {
    return int(std::clamp(std::floor(v * invCell), -1e8f, 1e8f));
}

} // namespace

long long ParticleBroadphase::CellRange::count() const {
    return (long long)(hi[0] - lo[0] + 1) * (hi[1] - lo[1] + 1) * (hi[2] - lo[2] + 1);
}

ParticleBroadphase::CellRange ParticleBroadphase::Cells(const ParticleBox& box) const {
    CellRange r;
    for (int a = 0; a < 3; ++a) {
        r.lo[a] = CellOf(box.min[a], _invCell);
        r.hi[a] = std::max(r.lo[a], CellOf(box.max[a], _invCell));
    }
    return r;
}

size_t ParticleBroadphase::Bucket(int x, int y, int z) const {
    const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(z) * 83492791u;
    return size_t(h) & (_bucketStart.size() - 2);
}

void ParticleBroadphase::Build(const std::vector<ParticleBox>& boxes) {
    _boxes = &boxes;
    _large.clear();
    _entries.clear();
    _bucketStart.clear();
    _seen.assign(boxes.size(), 0);
    _query = 0;
    if (boxes.size() < kGridFrom) return;

    // Cells twice the size of a typical box: most boxes land in one to eight cells, and a query
    // the size of a few boxes looks at a few cells.
    std::vector<float> sizes;
    sizes.reserve(boxes.size());
    for (const ParticleBox& b : boxes) {
        Vector3 e = b.max - b.min;
        float s = std::max({e.x, e.y, e.z});
        if (std::isfinite(s)) sizes.push_back(s);
    }
    if (sizes.empty()) return;
    std::nth_element(sizes.begin(), sizes.begin() + long(sizes.size() / 2), sizes.end());
    _invCell = 1 / std::clamp(2 * sizes[sizes.size() / 2], 0.25f, 8.0f);

    std::vector<CellRange> ranges(boxes.size());
    size_t gridded = 0;
    for (size_t b = 0; b < boxes.size(); ++b) {
        ranges[b] = Cells(boxes[b]);
        long long n = ranges[b].count();
        if (n > kMaxCellsPerBox) {
            _large.push_back(int(b));
            ranges[b].lo[0] = 1, ranges[b].hi[0] = 0;  // empty: not gridded
        } else {
            gridded += size_t(n);
        }
    }
    size_t buckets = 64;
    while (buckets < gridded * 2) buckets *= 2;
    _bucketStart.assign(buckets + 1, 0);
    auto each = [&](auto&& f) {
        for (size_t b = 0; b < boxes.size(); ++b) {
            const CellRange& r = ranges[b];
            for (int x = r.lo[0]; x <= r.hi[0]; ++x)
                for (int y = r.lo[1]; y <= r.hi[1]; ++y)
                    for (int z = r.lo[2]; z <= r.hi[2]; ++z) f(Bucket(x, y, z), int(b));
        }
    };
    // Counting sort of (bucket, box) pairs: each bucket's boxes in one run, in box order.
    each([&](size_t bucket, int) { ++_bucketStart[bucket + 1]; });
    for (size_t i = 1; i < _bucketStart.size(); ++i) _bucketStart[i] += _bucketStart[i - 1];
    _entries.resize(size_t(_bucketStart.back()));
    std::vector<int> fill(_bucketStart.begin(), _bucketStart.end() - 1);
    each([&](size_t bucket, int b) { _entries[size_t(fill[bucket]++)] = b; });
}

void ParticleBroadphase::TestAll(const ParticleBox& box, std::vector<int>& out) const {
    const auto& boxes = *_boxes;
    for (size_t b = 0; b < boxes.size(); ++b)
        if (boxes[b].Overlaps(box)) out.push_back(int(b));
}

void ParticleBroadphase::Query(const ParticleBox& box, std::vector<int>& out) {
    if (!_boxes) return;
    if (_bucketStart.empty()) return TestAll(box, out);
    const CellRange r = Cells(box);
    if (r.count() > kMaxCellsPerQuery) return TestAll(box, out);
    const auto& boxes = *_boxes;
    const size_t first = out.size();
    if (++_query == 0) std::fill(_seen.begin(), _seen.end(), 0), _query = 1;
    auto consider = [&](int b) {
        if (_seen[size_t(b)] == _query) return;
        _seen[size_t(b)] = _query;
        if (boxes[size_t(b)].Overlaps(box)) out.push_back(b);
    };
    for (int b : _large) consider(b);
    for (int x = r.lo[0]; x <= r.hi[0]; ++x)
        for (int y = r.lo[1]; y <= r.hi[1]; ++y)
            for (int z = r.lo[2]; z <= r.hi[2]; ++z) {
                const size_t bucket = Bucket(x, y, z);
                for (int e = _bucketStart[bucket]; e < _bucketStart[bucket + 1]; ++e) consider(_entries[size_t(e)]);
            }
    std::sort(out.begin() + long(first), out.end());
}

} // namespace engine
