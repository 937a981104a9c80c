/*
 * Checks how JSON templates turn into object trees, and how resource names, roots and the cache
 * behave. Most template tests write files under a temporary root, load one with Resources::Load
 * and pass the result to Instantiate, then follow the references between the finished components.
 * The local component types exist to be named in that JSON, so each is registered under its own
 * name before any load. Loads that should fail are watched through LogCapture, which must be alive
 * before the load starts. A failed load is remembered until the cache is cleared, so a test that
 * rewrites one file under the same name clears it between loads.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/reflect/Template.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

// A plain value type, not a component: its static Reflect lets Probe register a whole nested JSON
// object as one field, so {"count": 4, "label": "x"} fills both members.
struct Settings {
    int count = 0;
    std::string label;
    static void Reflect(FieldList<Settings>& f) { f.Field("count", &Settings::count).Field("label", &Settings::label); }
};

// Carries one field for each kind of value the reader handles. The defaults differ from what the
// Bomb template writes (speed 1 against 2.5, lives 3 against 7), so a field that was skipped
// cannot pass by luck.
struct Probe : Component {
    enum class Mode { Idle = 0, Run = 1 };
    float speed = 1;
    int lives = 3;
    bool armed = false;
    std::string label;
    Vector3 offset{};
    Quaternion turn = Quaternion::identity;
    Color tint = Color::white;
    Mode mode = Mode::Idle;
    Ref<GameObject> target;
    Ref<Probe> partner;
    std::vector<Ref<Transform>> points;
    Settings settings;
    // Not registered as a field, so no template can set it; only Awake writes it.
    bool awokeWithTarget = false;
    // Records the order of work: were Awake run before the references are resolved, target would
    // still be null here and the flag would stay false.
    void Awake() override { awokeWithTarget = target != nullptr; }
};

// Serves two purposes: a template entry of this type must also accept the fields of Probe, and a
// Ref<Probe> must be able to hold it.
struct ProbeChild : Probe {
    float extra = 0;
};

// The strings are the keys a template may use. A key outside this list is an error, as the
// "speeed" case below shows.
REFLECT_LOCAL_COMPONENT(Probe) {
    type.Field("speed", &Probe::speed)
        .Field("lives", &Probe::lives)
        .Field("armed", &Probe::armed)
        .Field("label", &Probe::label)
        .Field("offset", &Probe::offset)
        .Field("turn", &Probe::turn)
        .Field("tint", &Probe::tint)
        .Field("mode", &Probe::mode)
        .Field("target", &Probe::target)
        .Field("partner", &Probe::partner)
        .Field("points", &Probe::points)
        .Field("settings", &Probe::settings);
}

// Base<Probe>() brings in the inherited fields; without it "speed" on a ProbeChild entry would be
// an unknown key.
REFLECT_LOCAL_COMPONENT(ProbeChild) { type.Base<Probe>().Field("extra", &ProbeChild::extra); }

// Global because Awake also has to be counted on objects a test never gets hold of. It lasts for
// the whole process, so a test resets it before the load it measures.
int g_wakeCount = 0;
struct WakeCounter : Component {
    int type = 0; // a field named like the entry's own "type" key
    void Awake() override { ++g_wakeCount; }
};
REFLECT_LOCAL_COMPONENT(WakeCounter) { type.Field("type", &WakeCounter::type); }

// A transform of its own kind, as the canvas adds: it replaces the plain one when added.
struct WideTransform : Transform {};
// Has no fields of its own, but must be registered so that a template can name it as a component
// type.
REFLECT_LOCAL_COMPONENT(WideTransform) {}

// Members are destroyed in reverse order, so the scene and its objects go before the directory
// their templates came from.
struct TemplateTest : ::testing::Test, testing_support::EngineGlobalsReset {
    testing_support::TempDir assets;
    Scene scene;
    // The temporary directory is the only root, so "Things/Bomb" can only mean Things/Bomb.json
    // written by the test itself.
    void SetUp() override { Resources::SetRoots({assets.path()}); }
};

} // namespace

TEST_F(TemplateTest, FieldsPlacementAndReferencesAreRead) {
    // References are slash paths from the template's root: "Fuse/Spark" is the grandchild and an
    // empty path is Bomb itself. They point down to children listed later in the file, so they can
    // only be resolved once the whole tree is built. The partner entry asks for a ProbeChild and
    // stores it in a Ref<Probe>.
    assets.Write("Things/Bomb.json", R"({
        "name": "Bomb", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2], "layer": 5, "tag": "Enemy",
        "components": [{ "type": "Probe", "speed": 2.5, "lives": 7, "armed": true, "label": "boom",
                         "offset": [1, 0, 0], "tint": "#FF000080", "mode": 1,
                         "target": {"ref": "Fuse/Spark"}, "partner": {"ref": "Fuse", "component": "ProbeChild"},
                         "points": [{"ref": ""}, {"ref": "Fuse"}],
                         "settings": {"count": 4, "label": "x"} }],
        "children": [{ "name": "Fuse", "active": false,
                       "components": [{ "type": "ProbeChild", "extra": 9, "speed": 4 }],
                       "children": [{ "name": "Spark" }] }]
    })");
    auto bomb = Resources::Load<Template>("Things/Bomb");
    ASSERT_NE(bomb, nullptr);
    Transform& parent = scene.CreateGameObject("parent").transform();
    // Moved off the origin so that local and world placement differ: local x stays 1 while world x
    // becomes 10 + 1 = 11.
    parent.SetPosition({10, 0, 0});
    GameObject* go = Instantiate(*bomb, &parent);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name, "Bomb");
    EXPECT_EQ(go->layer, 5);
    EXPECT_EQ(go->tag, "Enemy");
    EXPECT_EQ(go->transform().parent(), &parent);
    EXPECT_FLOAT_EQ(go->transform().localPosition().x, 1); // the template's local placement is kept
    EXPECT_FLOAT_EQ(go->transform().position().x, 11);

    Probe* p = go->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_EQ(p->lives, 7);
    EXPECT_TRUE(p->armed);
    EXPECT_EQ(p->label, "boom");
    // The last two hex digits are alpha: 0x80 is 128, so a is 128 / 255, about 0.502.
    EXPECT_NEAR(p->tint.a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(p->mode, Probe::Mode::Run);
    EXPECT_EQ(p->settings.count, 4);
    Transform* fuse = go->transform().Find("Fuse");
    ASSERT_NE(fuse, nullptr);
    // Fuse is inactive, yet Find and the references below must still reach it and its child.
    EXPECT_FALSE(fuse->gameObject().activeSelf());
    EXPECT_EQ(p->target.get(), &fuse->Find("Spark")->gameObject());
    EXPECT_EQ(p->partner.get(), fuse->gameObject().GetComponent<ProbeChild>());
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[0].get(), &go->transform());
    EXPECT_EQ(p->points[1].get(), fuse);
    EXPECT_TRUE(p->awokeWithTarget); // Awake sees every field and reference set
    auto* child = fuse->gameObject().GetComponent<ProbeChild>();
    EXPECT_FLOAT_EQ(child->extra, 9);
    EXPECT_FLOAT_EQ(child->speed, 4); // a field of the base type
}

TEST_F(TemplateTest, NestedTemplatesWithOverridesAndOuterReferences) {
    // Body's own reference says "Hips", not "Player/Hips": it has to hold wherever Body is placed.
    assets.Write("Player/Body.json", R"({ "name": "Body",
        "components": [{ "type": "Probe", "target": {"ref": "Hips"} }],
        "children": [{ "name": "Hips", "components": [{ "type": "Probe", "speed": 1 }] }] })");
    // Two path origins meet here. The partner reference starts at Level, and since the instance is
    // renamed from Body to Player it reads "Player/Hips"; the override's path starts at the
    // instance, so it is just "Hips".
    assets.Write("Levels/Level_1.json", R"({ "name": "Level",
        "components": [{ "type": "Probe", "partner": {"ref": "Player/Hips"} }],
        "children": [{ "template": "Player/Body", "name": "Player", "position": [0, 5, 0],
                       "overrides": [{ "path": "Hips", "component": "Probe", "speed": 8 }] }] })");
    auto level = Resources::Load<Template>("Levels/Level_1");
    ASSERT_NE(level, nullptr);
    GameObject* go = Instantiate(*level);
    ASSERT_NE(go, nullptr);
    Transform* player = go->transform().Find("Player");
    ASSERT_NE(player, nullptr);
    EXPECT_FLOAT_EQ(player->localPosition().y, 5);
    Transform* hips = player->Find("Hips");
    // The nested template's reference is relative to its own root.
    EXPECT_EQ(player->gameObject().GetComponent<Probe>()->target.get(), &hips->gameObject());
    // Body.json gives Hips a speed of 1; the override in the outer file wins.
    EXPECT_FLOAT_EQ(hips->gameObject().GetComponent<Probe>()->speed, 8);
    EXPECT_EQ(go->GetComponent<Probe>()->partner.get(), hips->gameObject().GetComponent<Probe>());
}

// An override replaces what the instance's own template set: a switch, a reference (also with null),
// a list of references (written from the outer file's root); the instance's other references still arrive.
TEST_F(TemplateTest, OverridesReplaceSwitchesReferencesAndLists) {
    // The starting point for each case: the root's Probe is on, Arm's is off, and target, partner
    // and points all lead to Arm. The table rows differ from this only where their overrides say
    // so.
    assets.Write("Parts/Rig.json", R"({ "name": "Rig",
        "components": [{ "type": "Probe", "target": {"ref": "Arm"}, "partner": {"ref": "Arm"}, "points": [{"ref": "Arm"}] }],
        "children": [{ "name": "Arm", "components": [{ "type": "Probe", "enabled": false }] }] })");
    // Expected objects are given by name rather than pointer, because each case instantiates a
    // fresh tree.
    struct Case {
        const char* overrides;
        bool rootEnabled, armEnabled;
        const char* target;  // "" = null
        bool partnerSet;
        // One entry per list element; "" stands for a null element, while an empty vector means an
        // empty list.
        std::vector<const char*> points;
    };
    // A list is replaced whole, not merged by index. The points row [{"ref": ""}, null, {"ref":
    // "Rig/Arm"}] turns the single Arm into three elements: Level, because an empty path now means
    // the outer root, then null, then Arm.
    const Case cases[] = {
        {R"([])", true, false, "Arm", true, {"Arm"}},
        {R"([{ "component": "Probe", "enabled": false }, { "path": "Arm", "component": "Probe", "enabled": true }])",
         false, true, "Arm", true, {"Arm"}},
        {R"([{ "component": "Probe", "target": null }])", true, false, "", true, {"Arm"}},
        {R"([{ "component": "Probe", "target": null, "partner": null }])", true, false, "", false, {"Arm"}},
        {R"([{ "component": "Probe", "target": {"ref": ""} }])", true, false, "Level", true, {"Arm"}},
        {R"([{ "component": "Probe", "points": [] }])", true, false, "Arm", true, {}},
        {R"([{ "component": "Probe", "points": [{"ref": ""}, null, {"ref": "Rig/Arm"}] }])", true, false, "Arm", true, {"Level", "", "Arm"}},
        // A later override wins over an earlier one of the same field.
        {R"([{ "component": "Probe", "target": null }, { "component": "Probe", "target": {"ref": ""} }])", true, false, "Level", true, {"Arm"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overrides);
        // The same file name is rewritten for each case, so the load must not be answered from the
        // previous one.
        Resources::ClearCache();
        assets.Write("Levels/Level_2.json", std::string(R"({ "name": "Level", "children": [{ "template": "Parts/Rig", "overrides": )") +
                                                c.overrides + "}] }");
        auto level = Resources::Load<Template>("Levels/Level_2");
        ASSERT_NE(level, nullptr);
        GameObject* go = Instantiate(*level);
        ASSERT_NE(go, nullptr);
        Transform* rig = go->transform().Find("Rig");
        ASSERT_NE(rig, nullptr);
        // Null becomes "", which is how the table writes a null reference.
        auto name = [](GameObject* o) { return std::string(o ? o->name : ""); };
        Probe* probe = rig->gameObject().GetComponent<Probe>();
        EXPECT_EQ(probe->enabled(), c.rootEnabled);
        EXPECT_EQ(rig->Find("Arm")->gameObject().GetComponent<Probe>()->enabled(), c.armEnabled);
        EXPECT_EQ(name(probe->target.get()), c.target);
        EXPECT_EQ(probe->partner != nullptr, c.partnerSet);
        // Must stop the test on a mismatch, as the loop below indexes both lists by the same i.
        ASSERT_EQ(probe->points.size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_EQ(name(probe->points[i] ? &probe->points[i]->gameObject() : nullptr), c.points[i]);
        // SetUp ran once for all cases, so each case removes its own tree before the next is
        // built.
        Object::DestroyImmediate(go);
    }
}

// Each case must return null and log exactly one error holding both the file's path and the
// expected text. Exactly one matters: a bad entry must not set off a chain of follow-up messages.
TEST_F(TemplateTest, BadTemplatesGiveOneErrorNamingFileAndPath) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Paths count array entries from zero, so /components/0/speed is a field of the first
    // component. The two large speeds fail at different stages: 1e400 is too big even for a double
    // and is refused while parsing, whereas 1e39 parses but exceeds the float maximum of about
    // 3.4e38 and is refused at its field.
    const Case cases[] = {
        {R"({ "name": )", "not valid JSON"},
        {R"({ "components": [{ "type": "Nope" }] })", "/components/0/type: unknown component type \"Nope\""},
        {R"({ "components": [{ "type": "Probe", "speeed": 1 }] })", "/components/0/speeed: unknown field \"speeed\" of Probe"},
        {R"({ "components": [{ "type": "Probe", "speed": "fast" }] })", "/components/0/speed: expected a number, got a string"},
        {R"({ "components": [{ "type": "Probe", "offset": [1, 2] }] })", "/components/0/offset: expected [x, y, z]"},
        {R"({ "components": [{ "type": "Probe", "target": {"ref": "Nowhere"} }] })", "the reference \"Nowhere\" names no object"},
        {R"({ "components": [{ "type": "Probe", "partner": {"ref": ""} , "speed": 1}], "children": [{"name": 3}] })",
         "/children/0/name: expected a string"},
        {R"({ "children": [{ "template": "Bad/Self" }] })", "contains itself"},
        {R"({ "colour": 1 })", "unknown key \"colour\""},
        {R"({ "children": [{ "template": "Bad/Part", "overrides": [{ "component": "Probe", "enabled": 1 }] }] })",
         "/children/0/overrides/0/enabled: "},
        {R"({ "children": [{ "template": "Bad/Part", "overrides": [{ "component": "Probe", "type": 1 }] }] })",
         "/children/0/overrides/0/type: unknown key \"type\""},
        // Numbers the library or a float cannot hold, and absurd placements.
        {R"({ "components": [{ "type": "Probe", "speed": 1e400 }] })", "not valid JSON"},
        {R"({ "components": [{ "type": "Probe", "speed": 1e39 }] })", "/components/0/speed: the number 1e+39 is beyond the range of a float"},
        {R"({ "components": [{ "type": "Probe", "lives": 1e12 }] })", "/components/0/lives: expected a whole number from"},
        {R"({ "components": [{ "type": "Probe", "lives": 18446744073709551615 }] })", "/components/0/lives: expected a whole number"},
        {R"({ "components": [{ "type": "Probe", "offset": [0, -1e39, 0] }] })", "/components/0/offset: expected [x, y, z]: the number"},
        {R"({ "scale": [1, 1e6, 1] })", "/scale: each value must lie within"},
        {R"({ "position": [0, 0, -3e5] })", "/position: each value must lie within"},
    };
    // Valid by itself, so the cases that nest it can fail only because of their overrides.
    assets.Write("Bad/Part.json", R"({ "components": [{ "type": "Probe" }] })");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        Resources::ClearCache();
        // The name matters: the "contains itself" case nests "Bad/Self", which is this very file.
        // Write returns the path the error has to mention.
        std::string file = assets.Write("Bad/Self.json", c.json).string();
        // A new capture for each case keeps the count to that case's errors alone.
        LogCapture logs;
        EXPECT_EQ(Resources::Load<Template>("Bad/Self"), nullptr);
        // Ends the test when nothing was logged, since the lines below read the first message.
        ASSERT_EQ(logs.Count(Log::Level::Error), 1);
        EXPECT_NE(logs.messages()[0].text.find(file), std::string::npos) << logs.messages()[0].text;
        EXPECT_NE(logs.messages()[0].text.find(c.expected), std::string::npos) << logs.messages()[0].text;
    }
    EXPECT_EQ(scene.objectCount(), 0u); // failed checks leave nothing behind
}

// Two limits are at work, one on the nesting of the JSON text and a lower one on the depth of the
// object tree. The first gives a message about levels, the second an error with the path of the
// object.
TEST_F(TemplateTest, NestingIsCappedWithAnErrorNamingTheFile) {
    // Far past the cap: the reader must refuse it without running off its stack.
    std::string deepValue = R"({ "components": [{ "type": "Probe", "points": )" + std::string(30000, '[') + std::string(30000, ']') + "}] }";
    // Each step adds an object and an array around the innermost {}, so tower(n) nests 2n + 1
    // deep: 401 for 200, 601 for 300 and 40001 for 20000. Only the last passes 1024, so tower(300)
    // gets through the text limit and is stopped by the tree limit.
    auto tower = [](int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += R"({ "children": [)";
        text += "{}";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text;
    };
    std::string modestObjects = tower(200);
    std::string deepObjects = tower(20000);

    for (const auto& [text, expected] : std::vector<std::pair<std::string, const char*>>{
             {deepObjects, "nested more than 1024 levels deep"},
             {deepValue, "nested more than 1024 levels deep"},
             {tower(300), "/children/0/children/0/children/0"}}) {
        // Traces the expected message instead of the text, which is far too long to print; the
        // failure output below is cut to 300 characters for the same reason.
        SCOPED_TRACE(expected);
        Resources::ClearCache();
        std::string file = assets.Write("Deep/Tower.json", text).string();
        LogCapture logs;
        EXPECT_EQ(Resources::Load<Template>("Deep/Tower"), nullptr);
        ASSERT_EQ(logs.Count(Log::Level::Error), 1);
        EXPECT_NE(logs.messages()[0].text.find(file), std::string::npos);
        EXPECT_NE(logs.messages()[0].text.find(expected), std::string::npos) << logs.messages()[0].text.substr(0, 300);
    }
    // The loop ended with a failed load of this same name, which would otherwise be remembered.
    Resources::ClearCache();
    assets.Write("Deep/Tower.json", modestObjects);
    EXPECT_NE(Resources::Load<Template>("Deep/Tower"), nullptr) << "a deep but sane tree still loads";
}

TEST_F(TemplateTest, LoadingChecksWithoutWakingAndReferencesSurviveAReplacedTransform) {
    // WakeCounter's field shares its name with the key that selects the component type, so its
    // value sits in a "fields" object. The WideTransform entries replace transforms that the
    // references lead to.
    assets.Write("Ui/Panel.json", R"({ "name": "Panel",
        "components": [{ "type": "WideTransform" },
                       { "type": "WakeCounter", "fields": { "type": 2 } },
                       { "type": "Probe", "target": {"ref": ""}, "points": [{"ref": "Label"}] }],
        "children": [{ "name": "Label", "components": [{ "type": "WideTransform" }] }] })");
    g_wakeCount = 0;
    auto panel = Resources::Load<Template>("Ui/Panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(g_wakeCount, 0); // the load-time check builds the tree but wakes nothing
    GameObject* go = Instantiate(*panel);
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(g_wakeCount, 1);
    EXPECT_EQ(go->GetComponent<WakeCounter>()->type, 2);
    ASSERT_NE(dynamic_cast<WideTransform*>(&go->transform()), nullptr);
    Probe* p = go->GetComponent<Probe>();
    EXPECT_EQ(p->target.get(), go);
    ASSERT_EQ(p->points.size(), 1u);
    // The reference must lead to Label's present transform, not to the plain one that its
    // WideTransform replaced.
    EXPECT_EQ(p->points[0].get(), go->transform().Find("Label"));
}

// Copies a live tree instead of a loaded template. References to objects within the tree must move
// to their copies, and those leading outside must stay as they are.
TEST_F(TemplateTest, CloneRemapsReferencesInsideTheCopy) {
    GameObject& original = scene.CreateGameObject("orig");
    GameObject& inner = scene.CreateGameObject("inner", &original.transform());
    GameObject& outside = scene.CreateGameObject("outside");
    Probe* p = original.AddComponent<Probe>();
    p->speed = 6;
    p->target = &inner;
    // One reference of each sort in the same list, so the choice has to be made per element.
    p->points = {&outside.transform(), &inner.transform()};
    GameObject* copy = Instantiate(original);
    ASSERT_NE(copy, nullptr);
    Probe* q = copy->GetComponent<Probe>();
    ASSERT_NE(q, nullptr);
    EXPECT_FLOAT_EQ(q->speed, 6);
    EXPECT_EQ(q->target.get(), &copy->transform().Find("inner")->gameObject());
    EXPECT_EQ(q->points[0].get(), &outside.transform()); // outside the tree: unchanged
    EXPECT_EQ(q->points[1].get(), copy->transform().Find("inner"));
}

TEST(ResourcesTests, UnsafePathsAreRefusedAndExtraRootsComeFirst) {
    testing_support::TempDir first, second;
    first.Write("LevelTables/T.txt", "from first");
    second.Write("LevelTables/T.txt", "from second");
    second.Write("LevelTables/Other.txt", "other");
    // Order is priority: T exists in both roots and is read from the first, while Other is found
    // by falling through to the second.
    Resources::SetRoots({first.path(), second.path()});
    EXPECT_EQ(Resources::LoadText("LevelTables/T"), "from first");
    EXPECT_EQ(Resources::LoadText("LevelTables/Other"), "other");
    EXPECT_EQ(Resources::LoadText("LevelTables/Missing"), std::nullopt);
    // T counts once although both roots hold it, hence two entries. Other comes first even though
    // it lies in the later root, so the result does not follow root order.
    auto all = Resources::LoadAll<TextAsset>("LevelTables");
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].first, "LevelTables/Other");

    // A leading parent step, an absolute path, a parent step in the middle and a backslash. Each
    // must give no text and one logged error.
    for (const char* bad : {"../secret", "/etc/passwd", "LevelTables/../../x", "a\\b"}) {
        SCOPED_TRACE(bad);
        LogCapture logs;
        EXPECT_EQ(Resources::LoadText(bad), std::nullopt);
        EXPECT_EQ(logs.Count(Log::Level::Error), 1);
    }
    // The roots are global state and this test has no fixture, so it takes its own directories out
    // again.
    Resources::SetRoots({});
}

TEST(ResourcesTests, AFileBeyondItsKindsBoundIsRefusedAndAFailedLoadIsReportedOnce) {
    testing_support::TempDir root;
    Resources::SetRoots({root.path()});
    // One byte over the bound, the smallest size that must be refused. The bound depends on the
    // kind of file, hence the name passed to MaxBytes.
    std::string huge = root.Write("LevelTables/Huge.txt", std::string(size_t(Resources::MaxBytes("Huge.txt")) + 1, 'a')).string();
    std::string broken = root.Write("Bad/Broken.json", "{ \"name\": ").string();
    {
        LogCapture logs;
        EXPECT_EQ(Resources::LoadText("LevelTables/Huge"), std::nullopt);
        ASSERT_EQ(logs.Count(Log::Level::Error), 1);
        EXPECT_NE(logs.messages()[0].text.find(huge), std::string::npos);
        EXPECT_NE(logs.messages()[0].text.find("bytes a .txt resource may have"), std::string::npos) << logs.messages()[0].text;
    }
    {
        // Asked for every frame, a broken file is read and reported once.
        LogCapture logs;
        // 300 requests give one error because the failure itself is cached; without that, each
        // request would read and report the file again.
        for (int frame = 0; frame < 300; ++frame) EXPECT_EQ(Resources::Load<Template>("Bad/Broken"), nullptr);
        EXPECT_EQ(logs.Count(Log::Level::Error), 1);
        EXPECT_NE(logs.messages()[0].text.find(broken), std::string::npos);
        // A cleared cache (new roots, a reload) tries again: the file may have been mended.
        root.Write("Bad/Broken.json", "{ \"name\": \"Mended\" }");
        Resources::ClearCache();
        EXPECT_NE(Resources::Load<Template>("Bad/Broken"), nullptr);
    }
    Resources::SetRoots({});
}
