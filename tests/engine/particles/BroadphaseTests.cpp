// The collider broadphase must report exactly the boxes a brute-force overlap test finds, for
// grids of small boxes, huge ones (a floor) and queries of every size.
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "engine/particles/ParticleBroadphase.h"

namespace {

using engine::ParticleBox;
using engine::Vector3;

std::vector<int> BruteForce(const std::vector<ParticleBox>& boxes, const ParticleBox& q) {
    std::vector<int> out;
    for (size_t b = 0; b < boxes.size(); ++b)
        if (boxes[b].Overlaps(q)) out.push_back(int(b));
    return out;
}

ParticleBox Around(Vector3 c, Vector3 half) { return {c - half, c + half}; }

TEST(ParticleBroadphaseTest, ReportsWhatABruteForceTestFindsOnceEachInOrder) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-20, 20), size(0.05f, 1.5f), querySize(0.01f, 6);
    struct Case {
        const char* name;
        int boxes;
        bool floor;
    } cases[] = {{"few boxes: tested one by one", 5, false}, {"a grid of boxes", 200, false}, {"boxes and a floor", 120, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ParticleBox> boxes;
        if (c.floor) boxes.push_back(Around({0, -0.5f, 0}, {200, 0.5f, 20}));
        for (int i = 0; i < c.boxes; ++i) boxes.push_back(Around({pos(rng), pos(rng) * 0.2f, pos(rng)}, {size(rng), size(rng), size(rng)}));
        engine::ParticleBroadphase grid;
        grid.Build(boxes);
        for (int q = 0; q < 300; ++q) {
            const ParticleBox query = Around({pos(rng), pos(rng) * 0.2f, pos(rng)}, {querySize(rng), querySize(rng), querySize(rng)});
            std::vector<int> found{-1};  // results are appended after what is there
            grid.Query(query, found);
            found.erase(found.begin());
            ASSERT_EQ(found, BruteForce(boxes, query)) << "query " << q;
        }
        // A query over everything takes the brute-force path and agrees too.
        std::vector<int> all;
        grid.Query(Around({}, {500, 500, 500}), all);
        EXPECT_EQ(all.size(), boxes.size());
    }
}

} // namespace
