/*
 * Tests for the component and game object helpers, which offer much the same operations from
 * either starting point. LookupTest builds a small tree of labelled objects, one branch of it
 * inactive, and checks searching, adding, tagging and destroying. PlacementTest uses a parent and
 * child with simple offsets to check that position, scale and rotation setters touch the intended
 * axes. The expected values rest on those fixture trees, so a change to either SetUp() changes the
 * results below.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/MathTestUtil.h"
#include "util/ComponentExtension.h"
#include "util/GameObjectExtension.h"

using engine::Component;
using engine::GameObject;
using engine::Log;
using engine::Quaternion;
using engine::Vector3;
using engine::test::Near;
using engine::test::SameAngles;

namespace {

// The label repeats the object's name, so a list of found markers can be compared as plain
// strings.
struct Marker : Component {
    std::string label;
};
// Sits on B1 alone, below the inactive B, so finding it or not shows whether a search enters
// inactive branches.
struct Rare : Component {};

/// Root
///   A (Marker)
///     A1 (Marker)
///   B (Marker, inactive)
///     B1 (Marker, Rare)
///   C (Marker)
///     C1 (Marker)
///       Bare
struct LookupTest : ::testing::Test {
    // Must stay declared before `root`: members are initialised in declaration order, and `root`
    // is created from the scene.
    engine::Scene scene;
    GameObject& root = scene.CreateGameObject("Root");
    engine::LogCapture log;

    GameObject& Child(GameObject& parent, const std::string& name, bool marked = true) {
        GameObject& go = scene.CreateGameObject(name, &parent.transform());
        if (marked) go.AddComponent<Marker>()->label = name;
        return go;
    }
    void SetUp() override {
        GameObject& a = Child(root, "A");
        Child(a, "A1");
        GameObject& b = Child(root, "B");
        Child(b, "B1").AddComponent<Rare>();
        // Switches off B alone. B1 keeps its own active flag and is inactive only through its
        // parent, which is the case the searches have to handle.
        b.SetActive(false);
        GameObject& c = Child(root, "C");
        Child(Child(c, "C1"), "Bare", false);
    }
    static std::vector<std::string> Labels(const std::vector<Marker*>& markers) {
        std::vector<std::string> out;
        for (Marker* m : markers) out.push_back(m->label);
        return out;
    }
};

} // namespace

TEST_F(LookupTest, FindFollowsAChildPath) {
    Marker* grandchild = ComponentExtension::Find<Marker>(root.transform(), "C/C1");
    ASSERT_NE(grandchild, nullptr);
    EXPECT_EQ(grandchild->label, "C1");
    EXPECT_EQ(GameObjectExtension::Find<Marker>(root, "A/A1")->label, "A1");
    // Asking for GameObject returns the object at the path itself, so it works for Bare, which has
    // no Marker.
    EXPECT_EQ(ComponentExtension::Find<GameObject>(root.transform(), "C/C1/Bare")->name, "Bare");
    // A successful lookup logs nothing.
    EXPECT_EQ(log.messages().size(), 0u);
}

TEST_F(LookupTest, FindLogsAMissingChildOrComponentAndGivesNull) {
    EXPECT_EQ(ComponentExtension::Find<Marker>(root.transform(), "C/Nope"), nullptr);
    // The object exists but has no Marker. This gives the same kind of result and message as a
    // missing child.
    EXPECT_EQ(ComponentExtension::Find<Marker>(root.transform(), "C/C1/Bare"), nullptr);
    EXPECT_EQ(GameObjectExtension::Find<Marker>(root, "A/Nope"), nullptr);

    // One message per failed call, in call order. The two helpers word theirs differently: the
    // component version puts type and path into a call form, the object version lists them after a
    // tag.
    ASSERT_EQ(log.messages().size(), 3u);
    EXPECT_EQ(log.messages()[0].level, Log::Level::Error);
    EXPECT_EQ(log.messages()[0].text, "[component.Find<Marker>(C/Nope)]");
    EXPECT_EQ(log.messages()[1].text, "[component.Find<Marker>(C/C1/Bare)]");
    EXPECT_EQ(log.messages()[2].text, "[Transform.FindComponent] Marker A/Nope");
}

TEST_F(LookupTest, GetsSkipsInactiveSubtreesInHierarchyOrder) {
    // A parent comes before its children, and siblings keep their order. B is inactive, so B1 is
    // skipped along with it; the root has no Marker and does not appear.
    EXPECT_EQ(Labels(ComponentExtension::Gets<Marker>(root.transform())), (std::vector<std::string>{"A", "A1", "C", "C1"}));
    EXPECT_EQ(Labels(GameObjectExtension::Gets<Marker>(root)), (std::vector<std::string>{"A", "A1", "C", "C1"}));

    std::vector<std::string> visited;
    ComponentExtension::ForEach<Marker>(root.transform(), [&](Marker& m) { visited.push_back(m.label); });
    EXPECT_EQ(visited, (std::vector<std::string>{"A", "A1", "C", "C1"}));

    // Inactive objects are left out by default; passing true includes them, and Rare on B1 is then
    // found.
    EXPECT_EQ(ComponentExtension::Get<Rare>(root.transform()), nullptr);
    EXPECT_NE(ComponentExtension::Get<Rare>(root.transform(), true), nullptr);
    EXPECT_EQ(ComponentExtension::Get<Marker>(root.transform())->label, "A");
}

TEST_F(LookupTest, AddTryAddAndHas) {
    Component& t = root.transform();
    // Has() looks at the object itself: the children carry markers, yet the root does not count as
    // having one.
    EXPECT_FALSE(ComponentExtension::Has<Marker>(t));
    Marker* first = ComponentExtension::TryAdd<Marker>(t);
    // TryAdd() returns the existing component, whereas Add() below creates another one each time.
    // That makes two in total: one from the first TryAdd() and one from Add().
    EXPECT_EQ(ComponentExtension::TryAdd<Marker>(t), first);
    EXPECT_NE(ComponentExtension::Add<Marker>(t), first);
    EXPECT_EQ(root.GetComponents<Marker>().size(), 2u);
    EXPECT_TRUE(GameObjectExtension::Has<Marker>(root));
}

TEST_F(LookupTest, TagAndLayerReachEveryObjectBelowIncludingInactiveOnes) {
    // The path lookup finds B although it is inactive, unlike the searches by type.
    GameObject& b = *ComponentExtension::Find<GameObject>(root.transform(), "B");
    ComponentExtension::SetTagRecursive(root.transform(), "Enemy");
    GameObjectExtension::SetLayerRecursive(b, 7);

    GameObject* b1 = ComponentExtension::Find<GameObject>(root.transform(), "B/B1");
    EXPECT_EQ(root.tag, "Enemy");
    EXPECT_EQ(b1->tag, "Enemy");
    EXPECT_EQ(ComponentExtension::Find<GameObject>(root.transform(), "C/C1/Bare")->tag, "Enemy");
    EXPECT_EQ(b.layer, 7);
    EXPECT_EQ(b1->layer, 7);
    // The layer was set from B downwards, so the root above it keeps 0, while the tag was set from
    // the root and reaches Bare three levels down.
    EXPECT_EQ(root.layer, 0);
}

TEST_F(LookupTest, ChildrenGoAtTheEndOfTheFrame) {
    GameObject& c = *ComponentExtension::Find<GameObject>(root.transform(), "C");
    engine::Ref<GameObject> c1 = ComponentExtension::Find<GameObject>(c.transform(), "C1");
    // C is made inactive before the children are destroyed, so this also covers removing inactive
    // objects.
    ComponentExtension::SetActive(c.transform(), false);
    EXPECT_FALSE(c.activeSelf());

    // Destruction is deferred: A, B and C still count as children until the flush. Afterwards C1
    // is gone too, since destroying C takes its descendants with it.
    ComponentExtension::DestroyAllChildren(root.transform());
    EXPECT_EQ(root.transform().childCount(), 3) << "deferred";
    scene.FlushDestroys();
    EXPECT_EQ(root.transform().childCount(), 0);
    EXPECT_EQ(c1, nullptr);
}

// ---- placement ----

namespace {

struct PlacementTest : ::testing::Test {
    engine::Scene scene;
    GameObject& parent = scene.CreateGameObject("Parent");
    GameObject& child = scene.CreateGameObject("Child", &parent.transform());
    // The parent is neither rotated nor scaled, so a world position is the local one plus (10, 20,
    // 30), and the child starts at (11, 22, 33).
    void SetUp() override {
        parent.transform().SetPosition({10, 20, 30});
        child.transform().SetLocalPosition({1, 2, 3});
        child.transform().SetLocalScale({4, 5, 6});
    }
};

} // namespace

TEST_F(PlacementTest, SettersReplaceOnlyTheNamedAxes) {
    using CE = ComponentExtension;
    using GE = GameObjectExtension;
    // One setter call and the child's expected local position and scale after it. `apply` receives
    // both the component and the object, and each row uses the one its helper takes.
    struct Case {
        const char* name;
        std::function<void(Component&, GameObject&)> apply;
        Vector3 localPosition;
        Vector3 localScale;
    };
    const Vector3 p{1, 2, 3}, s{4, 5, 6};
    // World setters are checked through the local position, so the parent's offset is subtracted:
    // SetPosXY to 5 and 6 gives 5 - 10 = -5 and 6 - 20 = -14, with z left at 3. World additions
    // change the local values by the same amount, because the parent has no rotation or scale.
    const Case cases[] = {
        {"SetPosZ(0) keeps x and y", [](Component& c, GameObject&) { CE::SetPosZ(c, 0); }, {1, 2, -30}, s},
        {"SetPosXY(vector) ignores z", [](Component& c, GameObject&) { CE::SetPosXY(c, Vector3{5, 6, 99}); }, {-5, -14, 3}, s},
        {"SetPosXZ", [](Component& c, GameObject&) { CE::SetPosXZ(c, 10, 30); }, {0, 2, 0}, s},
        {"AddPosXY", [](Component& c, GameObject&) { CE::AddPosXY(c, 1, -1); }, {2, 1, 3}, s},
        {"AddPos", [](Component& c, GameObject&) { CE::AddPos(c, 1, 1, 1); }, {2, 3, 4}, s},
        {"ResetPos", [](Component& c, GameObject&) { CE::ResetPos(c); }, {-10, -20, -30}, s},
        {"SetLPosX", [](Component& c, GameObject&) { CE::SetLPosX(c, 0); }, {0, 2, 3}, s},
        {"SetLPosYZ", [](Component& c, GameObject&) { CE::SetLPosYZ(c, 8, 9); }, {1, 8, 9}, s},
        {"AddLPosXY(vector) ignores z", [](Component& c, GameObject&) { CE::AddLPosXY(c, Vector3{1, 1, 100}); }, {2, 3, 3}, s},
        {"AddLPosZ", [](Component& c, GameObject&) { CE::AddLPosZ(c, -3); }, {1, 2, 0}, s},
        {"ResetLPos", [](Component& c, GameObject&) { CE::ResetLPos(c); }, {0, 0, 0}, s},
        {"SetLScaleXY keeps z", [](Component& c, GameObject&) { CE::SetLScaleXY(c, 2, 3); }, p, {2, 3, 6}},
        {"SetLScaleY(vector)", [](Component& c, GameObject&) { CE::SetLScaleY(c, Vector3{7, 8, 9}); }, p, {4, 8, 6}},
        {"ResetLScale", [](Component& c, GameObject&) { CE::ResetLScale(c); }, p, {1, 1, 1}},
        {"object SetPositionX", [](Component&, GameObject& o) { GE::SetPositionX(o, 0); }, {-10, 2, 3}, s},
        {"object AddLocalPositionXY", [](Component&, GameObject& o) { GE::AddLocalPositionXY(o, 1, 1); }, {2, 3, 3}, s},
        {"object SetLocalScaleZ", [](Component&, GameObject& o) { GE::SetLocalScaleZ(o, 1); }, p, {4, 5, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the child back to its starting values for each row; without it the changes of
        // earlier rows would add up.
        SetUp();
        c.apply(child.transform(), child);
        EXPECT_TRUE(Near(child.transform().localPosition(), c.localPosition, 1e-4f));
        EXPECT_TRUE(Near(child.transform().localScale(), c.localScale, 1e-4f));
    }
}

TEST_F(PlacementTest, RotationSettersWorkOnNormalizedEulerAngles) {
    using CE = ComponentExtension;
    Component& t = child.transform();
    CE::SetRot(t, Vector3{30, 0, 0});
    // Replaces z and keeps the 30 degrees already set on x.
    CE::SetRotZ(t, 90);
    EXPECT_TRUE(SameAngles(child.transform().eulerAngles(), {30, 0, 90}, 1e-3f));

    // The parent is unrotated, so local and world angles agree and the earlier 30 and 90 are still
    // there. Setting -90 reads back as 360 - 90 = 270.
    CE::SetLRotY(t, -90);
    EXPECT_NEAR(child.transform().localEulerAngles().y, 270, 1e-3f) << "read back in 0..360";
    EXPECT_TRUE(SameAngles(child.transform().localEulerAngles(), {30, 270, 90}, 1e-3f));

    CE::SetLRotX(t, Vector3{0, 45, 45});  // only x is taken from the vector
    EXPECT_TRUE(SameAngles(child.transform().localEulerAngles(), {0, 270, 90}, 1e-3f));

    // Turns the child so that its forward axis points along the given direction, replacing the
    // angles set above.
    GameObjectExtension::SetLookRotation(child, Vector3::right);
    EXPECT_TRUE(Near(child.transform().forward(), Vector3::right, 1e-5f));
    CE::ResetRot(t);
    EXPECT_TRUE(engine::test::SameRotation(child.transform().rotation(), Quaternion::identity));
}
