/*
 * Checks that local and world placement, parent links and active state stay consistent as a
 * Transform hierarchy is moved, reparented and switched on or off. Each test builds its own Scene,
 * creates objects under one another, changes one of them and then reads the effect on another. The
 * last test repeats this on a chain of 40 transforms, where a stale rotation or matrix in a
 * descendant would show.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
// Compares component by component with an absolute tolerance, since rotations built from Euler
// angles leave small rounding errors.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST(TransformTests, WorldPlacementComposesThroughParents) {
    Scene scene;
    Transform& parent = scene.CreateGameObject("p").transform();
    parent.SetPosition({1, 2, 3});
    parent.SetRotation(Quaternion::Euler(0, 90, 0));
    parent.SetLocalScale({2, 2, 2});
    Transform& child = scene.CreateGameObject("c", &parent).transform();
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned to (2, 0, 0) and moved by (1, 2, 3),
    // which gives (3, 2, 3).
    child.SetLocalPosition({0, 0, 1});
    // Turned 90 degrees about y, forward becomes right; scaled by 2.
    ExpectNear(child.position(), {3, 2, 3});
    ExpectNear(child.forward(), {1, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
    // The same steps undone in reverse: subtracting the position leaves (2, 0, 0), turning back
    // gives (0, 0, 2), and dividing by the scale gives (0, 0, 1).
    ExpectNear(parent.InverseTransformPoint(child.position()), {0, 0, 1});

    // Moving the parent moves the child and marks it changed.
    child.hasChanged = false;
    parent.SetPosition({0, 0, 0});
    EXPECT_TRUE(child.hasChanged);
    ExpectNear(child.position(), {2, 0, 0});
}

TEST(TransformTests, SetParentKeepsWorldPlacementUnlessAskedNotTo) {
    Scene scene;
    Transform& a = scene.CreateGameObject("a").transform();
    a.SetPosition({5, 0, 0});
    a.SetRotation(Quaternion::Euler(0, 0, 45));
    Transform& b = scene.CreateGameObject("b").transform();
    b.SetPosition({1, 1, 1});
    // By default the world position is kept, so the local one has to be recomputed to cancel a's
    // offset and its 45 degree turn.
    b.SetParent(&a);
    ExpectNear(b.position(), {1, 1, 1});
    // With false the local values are kept instead, so b moves in the world to wherever they place
    // it without a parent.
    b.SetParent(nullptr, false);
    ExpectNear(b.position(), b.localPosition());
    // Detaching must put b back among the scene's roots, beside a.
    EXPECT_EQ(scene.roots().size(), 2u);
}

TEST(TransformTests, FindBySlashPathAndSiblingOrder) {
    Scene scene;
    Transform& root = scene.CreateGameObject("root").transform();
    Transform& body = scene.CreateGameObject("Body", &root).transform();
    Transform& hips = scene.CreateGameObject("Hips", &body).transform();
    Transform& head = scene.CreateGameObject("Head", &body).transform();
    EXPECT_EQ(root.Find("Body/Hips"), &hips);
    EXPECT_EQ(root.Find("Body/Head"), &head);
    EXPECT_EQ(root.Find("Body/Missing"), nullptr);
    EXPECT_EQ(root.Find("Hips"), nullptr); // direct children only at each step

    // Head moves from index 1 to 0, which pushes Hips to 1.
    head.SetAsFirstSibling();
    EXPECT_EQ(body.GetChild(0), &head);
    EXPECT_EQ(hips.GetSiblingIndex(), 1);
}

TEST(TransformTests, ParentingIntoOwnSubtreeIsRefused) {
    Scene scene;
    Transform& a = scene.CreateGameObject("a").transform();
    Transform& b = scene.CreateGameObject("b", &a).transform();
    // Accepting this would close a loop of parents, and a walk up to the root would never end. The
    // call leaves both links as they were.
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

TEST(TransformTests, DeactivatingAParentDeactivatesTheSubtree) {
    Scene scene;
    GameObject& a = scene.CreateGameObject("a");
    GameObject& b = scene.CreateGameObject("b", &a.transform());
    a.SetActive(false);
    // activeSelf is the object's own flag and ignores the parent; activeInHierarchy also depends
    // on the ancestors. Moving b out from under a therefore makes it active again with no
    // SetActive call on b.
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(b.activeInHierarchy());
    b.transform().SetParent(nullptr);
    EXPECT_TRUE(b.activeInHierarchy());
}

TEST(TransformTests, WorldRotationAndMatrixFollowEveryChangeOfADeepChain) {
    // Deeper than the chain InverseTransformPoint walks in one loop, so both of its ways are taken.
    Scene scene;
    // The index in the chain equals the depth: chain[0] is the root and chain[39] has 39
    // ancestors.
    std::vector<Transform*> chain{&scene.CreateGameObject("0").transform()};
    for (int i = 1; i < 40; ++i) {
        Transform& t = scene.CreateGameObject(std::to_string(i), chain.back()).transform();
        t.SetLocalPositionAndRotation({0.1f, 0.2f, 0}, Quaternion::Euler(3, 5, 7));
        t.SetLocalScale({1.01f, 1.01f, 1.01f});
        chain.push_back(&t);
    }
    for (size_t depth : {size_t(5), size_t(39)}) {
        Transform& t = *chain[depth];
        const Vector3 point{0.3f, -0.4f, 0.5f};
        // The tolerance is wider here because rounding errors add up over as many as 39 levels.
        ExpectNear(t.InverseTransformPoint(t.TransformPoint(point)), point, 1e-3f);
        // The rotation read first, then the root turned: both the rotation and the matrix follow.
        const Quaternion before = t.rotation();
        chain[0]->SetRotation(Quaternion::Euler(0, 30, 0));
        // The root was unrotated when before was read, so its new rotation is simply multiplied on
        // from the left.
        const Quaternion expected = Quaternion::Euler(0, 30, 0) * before;
        EXPECT_LT(Quaternion::Angle(t.rotation(), expected), 0.01f);
        // MultiplyVector includes the scale, which TransformDirection leaves out, hence the
        // normalizing. The scales are uniform, so they change the length but not the direction.
        ExpectNear(t.TransformDirection(Vector3::forward), t.localToWorldMatrix().MultiplyVector(Vector3::forward).normalized(),
                   1e-3f);
        // Undone for the next depth: before would otherwise already contain the 30 degrees, and
        // expected would count them twice.
        chain[0]->SetRotation(Quaternion::identity);
    }
}
