/*
 * Writes a small template into a temporary asset folder and instantiates it through ResourcesUtil,
 * by path alone and by path plus component type. The fixture points Resources at that folder,
 * loads the template once and zeroes the probe's counter, so each test counts only the copies it
 * makes itself. Success is judged by parent, local placement and Awake calls, failure by the
 * logged text and an unchanged scene.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/math/MathTestUtil.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"
#include "util/ResourcesUtil.h"

using engine::GameObject;
using engine::Vector3;

namespace {

// The counter is static, so it outlives each fixture and has to be set back in SetUp.
struct ResourcesUtilProbe : engine::Component {
    static inline int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};
struct ResourcesUtilAbsent : engine::Component {};

REFLECT_LOCAL_COMPONENT(ResourcesUtilProbe) {}
REFLECT_LOCAL_COMPONENT(ResourcesUtilAbsent) {}

// Members are built in declaration order: scene must stay above parent, whose initializer creates
// an object in it.
struct ResourcesUtilTest : ::testing::Test, testing_support::EngineGlobalsReset {
    testing_support::TempDir assets;
    engine::Scene scene;
    GameObject& parent = scene.CreateGameObject("Parent");
    engine::LogCapture log;

    void SetUp() override {
        // The roots have to be set before the Load below, which names the file relative to them
        // and without ".json".
        engine::Resources::SetRoots({assets.path()});
        assets.Write("Ui/Box.json", R"({"name": "Box", "position": [1, 2, 3], "scale": [2, 2, 2],
                                        "components": [{"type": "ResourcesUtilProbe"}],
                                        "children": [{"name": "Lid"}]})");
        // Moves the parent off the origin so that local and world positions differ: a box kept at
        // local x = 1 stands at world x = 101.
        parent.transform().SetPosition({100, 0, 0});
        // Loading checks the template by building it once elsewhere; count only what we make.
        ASSERT_NE(engine::Resources::Load<engine::Template>("Ui/Box"), nullptr);
        ResourcesUtilProbe::awakeCount = 0;
    }
};

} // namespace

TEST_F(ResourcesUtilTest, InstantiatesUnderTheParentWithTheTemplatesLocalPlacement) {
    GameObject* box = ResourcesUtil::Instantiate("Ui/Box", &parent.transform());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->transform().parent(), &parent.transform());
    EXPECT_TRUE(engine::test::Near(box->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(engine::test::Near(box->transform().localScale(), {2, 2, 2}));

    ResourcesUtilProbe* probe = ResourcesUtil::Instantiate<ResourcesUtilProbe>("Ui/Box", &parent.transform());
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->transform().parent(), &parent.transform());
    // Both calls above build a copy carrying the probe, so the first one counts too although it
    // only returned a GameObject.
    EXPECT_EQ(ResourcesUtilProbe::awakeCount, 2);
    EXPECT_EQ(log.messages().size(), 0u);
}

TEST_F(ResourcesUtilTest, MissingTemplateOrComponentIsLoggedAndLeavesNoObject) {
    const size_t before = scene.objectCount();

    EXPECT_EQ(ResourcesUtil::Instantiate("Ui/Nothing", &parent.transform()), nullptr);
    EXPECT_EQ(ResourcesUtil::Instantiate<ResourcesUtilProbe>("Ui/Nothing", &parent.transform()), nullptr);
    // Unlike the two calls before it, this one names a template that exists but lacks the
    // component, so the whole copy has to be given up.
    EXPECT_EQ(ResourcesUtil::Instantiate<ResourcesUtilAbsent>("Ui/Box", &parent.transform()), nullptr);

    ASSERT_EQ(log.messages().size(), 3u);
    EXPECT_EQ(log.messages()[0].text, "[ResourcesUtil.Instantiate] Ui/Nothing にファイルが存在しません");
    EXPECT_EQ(log.messages()[1].text,
              "[ResourcesUtil.Instantiate] Ui/Nothing にファイルが存在しないか、ResourcesUtilProbe が存在しません");
    EXPECT_EQ(log.messages()[2].text,
              "[ResourcesUtil.Instantiate] Ui/Box にファイルが存在しないか、ResourcesUtilAbsent が存在しません");
    EXPECT_EQ(scene.objectCount(), before);
    EXPECT_EQ(parent.transform().childCount(), 0);
    EXPECT_EQ(ResourcesUtilProbe::awakeCount, 0) << "the rejected copy never woke";

    // The scene takes new objects normally afterwards.
    EXPECT_NE(ResourcesUtil::Instantiate<ResourcesUtilProbe>("Ui/Box", &parent.transform()), nullptr);
    EXPECT_EQ(ResourcesUtilProbe::awakeCount, 1);
}
