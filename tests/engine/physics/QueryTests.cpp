/*
 * Fires rays and places spheres at a row of three boxes and compares what the physics queries
 * report with distances worked out by hand. The shared setup builds the row in the fixture's
 * scene, so each test starts from the same layout and refers to boxes by index. No test here runs
 * a simulation step: a query has to pick up new or moved objects by itself.
 */
#include "PhysicsFixture.h"

#include <algorithm>

namespace physics_test {
namespace {

using Triggers = Physics::QueryTriggerInteraction;

struct QueryTest : PhysicsTest {
    // Index order matters to every test: boxes[0] is the plain box at x = 5, boxes[1] the trigger
    // at 10, boxes[2] the layer 3 box at 15.
    QueryTest() {
        // Three boxes along +x at 5, 10 and 15, the middle one a trigger, the last on layer 3.
        for (int i = 0; i < 3; ++i) {
            GameObject& go = scene.CreateGameObject("Box" + std::to_string(i));
            go.transform().SetPosition({5.0f * (i + 1), 0, 0});
            boxes.push_back(go.AddComponent<BoxCollider>());
        }
        boxes[1]->isTrigger = true;
        boxes[2]->gameObject().layer = 3;
    }
    std::vector<BoxCollider*> boxes;
};

TEST_F(QueryTest, RaycastFindsTheNearestHit) {
    RaycastHit hit;
    // The box centred at 5 reaches 0.5 to each side, so the ray enters it at x = 4.5 and the face
    // it meets points back along -x.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit));
    EXPECT_EQ(hit.collider, boxes[0]);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(Distance(hit.point, {4.5f, 0, 0}), 0, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1, 1e-3f);
    EXPECT_EQ(hit.transform, &boxes[0]->transform());
    // The boxes carry no Rigidbody, so the hit has a collider but a null body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    // From the other side, the nearest is the last box.
    ASSERT_TRUE(Physics::Raycast(Ray({20, 0, 0}, {-1, 0, 0}), hit));
    EXPECT_EQ(hit.collider, boxes[2]);
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit, 4.0f));  // too short
    EXPECT_FALSE(Physics::Raycast(Ray({0, 5, 0}, {1, 0, 0})));              // passes above
}

TEST_F(QueryTest, MasksAndTriggerRules) {
    RaycastHit hit;
    // Starting between the first and second box: the trigger counts by default, not when ignored.
    ASSERT_TRUE(Physics::Raycast(Ray({7, 0, 0}, {1, 0, 0}), hit));
    EXPECT_EQ(hit.collider, boxes[1]);
    // From x = 7 the trigger's face at 9.5 comes first; once triggers are ignored, the ray goes on
    // to the box at 15.
    ASSERT_TRUE(Physics::Raycast(Ray({7, 0, 0}, {1, 0, 0}), hit, Physics::kInfinity, Physics::AllLayers, Triggers::Ignore));
    EXPECT_EQ(hit.collider, boxes[2]);
    // The static flag decides for calls that name no trigger rule. An explicit Collide still
    // overrides it, as the second ray below shows.
    Physics::queriesHitTriggers = false;
    ASSERT_TRUE(Physics::Raycast(Ray({7, 0, 0}, {1, 0, 0}), hit));
    EXPECT_EQ(hit.collider, boxes[2]);
    ASSERT_TRUE(Physics::Raycast(Ray({7, 0, 0}, {1, 0, 0}), hit, Physics::kInfinity, Physics::AllLayers, Triggers::Collide));
    EXPECT_EQ(hit.collider, boxes[1]);
    Physics::queriesHitTriggers = true;
    // Layer 3 masked out.
    EXPECT_FALSE(Physics::Raycast(Ray({12, 0, 0}, {1, 0, 0}), hit, Physics::kInfinity, ~(1u << 3)));
}

TEST_F(QueryTest, RaycastAllReturnsEachColliderOnce) {
    std::vector<RaycastHit> hits = Physics::RaycastAll(Ray({0, 0, 0}, {1, 0, 0}));
    ASSERT_EQ(hits.size(), 3u);
    std::vector<Collider*> found;
    for (const RaycastHit& h : hits) found.push_back(h.collider);
    // Counting instead of comparing lists keeps the test independent of the order in which hits
    // come back.
    for (BoxCollider* box : boxes) EXPECT_EQ(std::count(found.begin(), found.end(), box), 1);
    for (const RaycastHit& h : hits) EXPECT_NEAR(h.distance, h.transform->position().x - 0.5f, 1e-3f);
    RaycastHit buffer[2];
    // Three colliders lie on the ray but the buffer holds two, so the returned count is what was
    // written, not what was there.
    EXPECT_EQ(Physics::RaycastNonAlloc(Ray({0, 0, 0}, {1, 0, 0}), buffer), 2);
}

TEST_F(QueryTest, OverlapSphereAndItsBufferForm) {
    // The sphere spans x = 5.4 to 9.6 and so reaches 0.1 into the boxes ending at 5.5 and starting
    // at 9.5. With radius 1.9 it spans 5.6 to 9.4 and fits between them.
    std::vector<Collider*> near = Physics::OverlapSphere({7.5f, 0, 0}, 2.1f);
    EXPECT_EQ(near.size(), 2u);  // the first two boxes, each once
    EXPECT_TRUE(std::find(near.begin(), near.end(), boxes[0]) != near.end());
    EXPECT_TRUE(std::find(near.begin(), near.end(), boxes[1]) != near.end());
    EXPECT_EQ(Physics::OverlapSphere({7.5f, 0, 0}, 2.1f, Physics::AllLayers, Triggers::Ignore).size(), 1u);
    EXPECT_TRUE(Physics::OverlapSphere({7.5f, 0, 0}, 1.9f).empty());

    Collider* buffer[1] = {};
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({10, 0, 0}, 20, buffer), 1);
    EXPECT_NE(buffer[0], nullptr);
    EXPECT_EQ(Physics::OverlapSphere({10, 0, 0}, 20).size(), 3u);
    // The sphere's lowest point is at y = 0.4, just under the box's top at 0.5.
    EXPECT_TRUE(Physics::CheckSphere({5, 0.9f, 0}, 0.5f));
}

TEST_F(QueryTest, QueriesSeeBodiesMadeSinceTheLastStepAndFollowMovedObjects) {
    Rigidbody& ball = Ball({0, 0, 3}, 0.5f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.rigidbody, &ball);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
    // No step follows the move, so the next ray hits only if the query itself takes in the new
    // transform.
    boxes[0]->transform().SetPosition({5, 10, 0});  // a static collider moved by game code
    ASSERT_TRUE(Physics::Raycast(Ray({0, 10, 0}, {1, 0, 0}), hit));
    EXPECT_EQ(hit.collider, boxes[0]);
}

} // namespace
} // namespace physics_test
