/*
 * Checks object lifetime: when destroyed objects really go, and that Ref handles read null from
 * then on. Destroy() only marks or schedules an object, and FlushDestroys() removes what is due,
 * while DestroyImmediate() acts at once. Destruction spreads from a game object to its components,
 * its transform and its children.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {
struct Marker : Component {
    int value = 0;
};
} // namespace

TEST(RefTests, ReadsNullAfterDestroyAndStaysNullWhenTheSlotIsReused) {
    Scene scene;
    GameObject& a = scene.CreateGameObject("a");
    Marker* marker = a.AddComponent<Marker>();
    Ref<GameObject> objectRef = &a;
    Ref<Marker> markerRef = marker;
    ASSERT_EQ(objectRef.get(), &a);
    ASSERT_EQ(markerRef.get(), marker);

    Object::Destroy(&a);
    // Deferred: still there until the end of the frame.
    EXPECT_NE(objectRef, nullptr);
    EXPECT_TRUE(a.destroyPending());
    scene.FlushDestroys();
    EXPECT_EQ(objectRef, nullptr);
    EXPECT_EQ(markerRef, nullptr);

    // New objects may take the freed slots; the old handles must not see them.
    for (int i = 0; i < 8; ++i) scene.CreateGameObject("reuse").AddComponent<Marker>();
    EXPECT_EQ(objectRef.get(), nullptr);
    EXPECT_EQ(markerRef.get(), nullptr);
}

TEST(RefTests, DestroyImmediateAndComponentDestroy) {
    Scene scene;
    GameObject& a = scene.CreateGameObject("a");
    Ref<Marker> m = a.AddComponent<Marker>();
    // No flush follows: the handle and the component lookup must both come up empty straight away.
    Object::DestroyImmediate(m.get());
    EXPECT_EQ(m, nullptr);
    EXPECT_EQ(a.GetComponent<Marker>(), nullptr);

    Ref<Transform> t = &a.transform();
    Object::DestroyImmediate(&a);
    EXPECT_EQ(t, nullptr);
}

TEST(RefTests, DestroyingAParentTakesItsChildren) {
    Scene scene;
    GameObject& parent = scene.CreateGameObject("parent");
    GameObject& child = scene.CreateGameObject("child", &parent.transform());
    GameObject& grandChild = scene.CreateGameObject("grand", &child.transform());
    Ref<GameObject> c = &child, g = &grandChild;
    // The count covers all live objects, so the test compares a difference rather than a fixed
    // total.
    size_t before = Object::LiveCount();
    Object::Destroy(&parent);
    scene.FlushDestroys();
    EXPECT_EQ(c, nullptr);
    EXPECT_EQ(g, nullptr);
    EXPECT_EQ(Object::LiveCount(), before - 6); // three objects and their transforms
    EXPECT_TRUE(scene.roots().empty());
}

TEST(RefTests, DelayedDestroyWaitsForTheTime) {
    Scene scene;
    // Time is global state, so it is reset here and again at the end to keep the tests
    // independent.
    Time::Reset();
    Ref<GameObject> a = &scene.CreateGameObject("a");
    Object::Destroy(a.get(), 1.0f);
    EXPECT_FALSE(a->destroyPending());
    Time::BeginFrame(0.3f);
    scene.FlushDestroys();
    EXPECT_NE(a, nullptr);
    // Together with the first frame this makes 4 * 0.3 = 1.2 seconds, past the delay of 1; three
    // frames would reach only 0.9.
    Time::BeginFrame(0.3f);
    Time::BeginFrame(0.3f);
    Time::BeginFrame(0.3f);
    scene.FlushDestroys();
    EXPECT_EQ(a, nullptr);
    Time::Reset();
}
