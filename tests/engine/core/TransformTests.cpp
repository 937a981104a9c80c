#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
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
    child.SetLocalPosition({0, 0, 1});
    // Turned 90 degrees about y, forward becomes right; scaled by 2.
    ExpectNear(child.position(), {3, 2, 3});
    ExpectNear(child.forward(), {1, 0, 0});
    ExpectNear(child.lossyScale(), {2, 2, 2});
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
    b.SetParent(&a);
    ExpectNear(b.position(), {1, 1, 1});
    b.SetParent(nullptr, false);
    ExpectNear(b.position(), b.localPosition());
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

    head.SetAsFirstSibling();
    EXPECT_EQ(body.GetChild(0), &head);
    EXPECT_EQ(hips.GetSiblingIndex(), 1);
}

TEST(TransformTests, ParentingIntoOwnSubtreeIsRefused) {
    Scene scene;
    Transform& a = scene.CreateGameObject("a").transform();
    Transform& b = scene.CreateGameObject("b", &a).transform();
    a.SetParent(&b);
    EXPECT_EQ(a.parent(), nullptr);
    EXPECT_EQ(b.parent(), &a);
}

TEST(TransformTests, DeactivatingAParentDeactivatesTheSubtree) {
    Scene scene;
    GameObject& a = scene.CreateGameObject("a");
    GameObject& b = scene.CreateGameObject("b", &a.transform());
    a.SetActive(false);
    EXPECT_TRUE(b.activeSelf());
    EXPECT_FALSE(b.activeInHierarchy());
    b.transform().SetParent(nullptr);
    EXPECT_TRUE(b.activeInHierarchy());
}
