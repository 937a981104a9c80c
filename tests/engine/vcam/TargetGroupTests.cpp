/*
 * Checks the bounding sphere a target group computes from its weighted members, and how the member
 * list copes with duplicates, nulls and destroyed objects. Members are real scene objects, so
 * destroying one shows what the group does when a target disappears without being removed.
 */
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/math/MathTestUtil.h"
#include "engine/vcam/TargetGroup.h"

using namespace engine;
using engine::test::Near;

namespace {
struct TargetGroupTest : ::testing::Test {
    Scene scene;
    TargetGroup* group = scene.CreateGameObject("Group").AddComponent<TargetGroup>();
    // The scene owns the object, so the pointer stays valid until that object is destroyed or the
    // fixture ends.
    Transform* At(Vector3 p) {
        Transform& t = scene.CreateGameObject("Member").transform();
        t.SetPosition(p);
        return &t;
    }
};
} // namespace

TEST_F(TargetGroupTest, BoundingSphereWeighsMembersAndHoldsTheirRadii) {
    struct Member { Vector3 position; float weight; float radius; };
    struct Case { const char* name; std::vector<Member> members; Vector3 center; float radius; };
    // The centre is the weighted average, and the radius is the largest reach from it, distance
    // plus member radius. For two equal members the reaches are 2.5 and 3, so 3 wins. Weights
    // below 1 shrink the reach: in the last case the centre is 3 · 0.5 / 1.5 = 1, and the far
    // member reaches (2 + 1) · 0.5 = 1.5. A weight above 1 pulls the centre but does not enlarge
    // the reach.
    const Case cases[] = {
        {"one member", {{{1, 2, 0}, 1, 0.6f}}, {1, 2, 0}, 0.6f},
        {"two equal", {{{-2, 0, 0}, 1, 0.5f}, {{2, 0, 0}, 1, 1}}, {0, 0, 0}, 3},
        {"heavier pulls the centre", {{{0, 0, 0}, 3, 0}, {{4, 0, 0}, 1, 0}}, {1, 0, 0}, 3},
        {"weight 0 ignored", {{{0, 0, 0}, 1, 0.5f}, {{100, 0, 0}, 0, 5}}, {0, 0, 0}, 0.5f},
        {"half weight reaches half", {{{0, 0, 0}, 1, 0}, {{0, 3, 0}, 0.5f, 1}}, {0, 1, 0}, 1.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        group->members.clear();
        for (const Member& m : c.members) group->AddMember(At(m.position), m.weight, m.radius);
        TargetGroup::Sphere sphere = group->boundingSphere();
        EXPECT_TRUE(Near(sphere.center, c.center, 1e-4f));
        EXPECT_NEAR(sphere.radius, c.radius, 1e-4f);
    }
}

TEST_F(TargetGroupTest, MembersAreAddedOnceFoundRemovedAndDroppedWhenGone) {
    Transform* a = At({-1, 0, 0});
    Transform* b = At({5, 0, 0});
    group->transform().SetPosition({7, 7, 7});
    EXPECT_TRUE(group->isEmpty());
    // With no members the centre falls back to the group's own position.
    EXPECT_TRUE(Near(group->boundingSphere().center, {7, 7, 7}));

    group->AddMember(a, 1, 0.6f);
    group->AddMember(b, 1, 0.6f);
    group->AddMember(a, 2, 9);  // already there: unchanged
    group->AddMember(nullptr, 1, 1);
    ASSERT_EQ(group->members.size(), 2u);
    EXPECT_EQ(group->FindMember(a), 0);
    EXPECT_EQ(group->FindMember(b), 1);
    EXPECT_FLOAT_EQ(group->members[0].radius, 0.6f);

    Object::DestroyImmediate(&b->gameObject());
    // The destroyed member no longer counts, so the centre is that of the remaining one.
    EXPECT_TRUE(Near(group->boundingSphere().center, {-1, 0, 0}));
    // A member whose target is gone must not be matched by a search for null.
    EXPECT_EQ(group->FindMember(nullptr), -1);
    group->RemoveMember(a);
    EXPECT_EQ(group->FindMember(a), -1);
    // The group counts as empty although the destroyed member was never removed by hand.
    EXPECT_TRUE(group->isEmpty());
}
