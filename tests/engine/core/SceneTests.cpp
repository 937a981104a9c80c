/*
 * Drives a Scene by hand, phase by phase, and checks which component callbacks run and in what
 * order. Recorder components append strings such as "r.Awake" to the shared g_calls, which the
 * fixture clears before a test, and the test compares that list with the expected sequence. The
 * routine and Invoke tests use a Ticker with a log of its own, and the Frame helper, which
 * advances Time before it runs the scene's phases. The frame numbers in those logs hold because
 * SetUp also resets Time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

using namespace engine;

namespace {

// Kept outside the components so that entries such as "r.OnDestroy" can still be read after the
// component that wrote them is gone.
std::vector<std::string> g_calls;

struct Recorder : Component {
    // Callbacks that run inside AddComponent log under this default, because the caller can set
    // another id only after AddComponent has returned.
    std::string id = "r";
    void Awake() override { g_calls.push_back(id + ".Awake"); }
    void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
    void Start() override { g_calls.push_back(id + ".Start"); }
    void Update() override { g_calls.push_back(id + ".Update"); }
    void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
    void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
    void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};

struct Early : Recorder {
    // Lower runs earlier: at -100 an Early updates ahead of the plain Recorders, even one that was
    // added before it.
    static constexpr int executionOrder = -100;
};

// Overrides no callback, so its callback mask is expected to be 0.
struct Quiet : Component {};

struct SceneTest : ::testing::Test {
    Scene scene;
    // Both are global and would leak from one test into the next. Results such as "ping@3" need
    // frameCount to start from zero.
    void SetUp() override { g_calls.clear(); Time::Reset(); }
    // The id is set after the component has been added. On an active object Awake and OnEnable are
    // already logged as "r." by then; they carry the given id only where waking is held back, by
    // an inactive parent or by SuspendAwake.
    Recorder* Add(GameObject& go, const std::string& id) {
        auto* r = go.AddComponent<Recorder>();
        r->id = id;
        return r;
    }
};

} // namespace

TEST_F(SceneTest, LifeCycleOfAComponent) {
    GameObject& go = scene.CreateGameObject("go");
    go.AddComponent<Recorder>();
    // Start is expected ahead of this first FixedUpdate, so it does not wait for the first Update.
    scene.FixedUpdate();
    scene.Update();
    scene.LateUpdate();
    go.SetActive(false);
    scene.Update(); // inactive: nothing
    go.SetActive(true);
    // The component has just been enabled again, so its destruction logs a second OnDisable before
    // OnDestroy. Both entries must be there once FlushDestroys has returned.
    Object::Destroy(&go);
    scene.FlushDestroys();
    std::vector<std::string> expected = {"r.Awake", "r.OnEnable", "r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate",
                                         "r.OnDisable", "r.OnEnable", "r.OnDisable", "r.OnDestroy"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(SceneTest, InactiveObjectsWakeWhenActivatedAndDisabledComponentsStillAwake) {
    GameObject& parent = scene.CreateGameObject("parent");
    parent.SetActive(false);
    GameObject& child = scene.CreateGameObject("child", &parent.transform());
    Recorder* r = Add(child, "c");
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(g_calls.empty());

    // Disabled before it ever woke: activating the parent then brings Awake alone, while OnEnable
    // and Start wait for SetEnabled(true).
    r->SetEnabled(false);
    parent.SetActive(true);
    EXPECT_EQ(g_calls, std::vector<std::string>{"c.Awake"});
    scene.Update();
    EXPECT_EQ(g_calls.size(), 1u); // disabled: no Start, no Update
    r->SetEnabled(true);
    scene.Update();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable", "c.Start", "c.Update"}));
}

TEST_F(SceneTest, UpdatesRunByExecutionOrderThenCreationOrder) {
    GameObject& go = scene.CreateGameObject("go");
    Add(go, "a");
    auto* early = go.AddComponent<Early>();
    early->id = "early";
    Add(go, "b");
    // Drops what the AddComponent calls logged. The first Update logs Start entries too, which is
    // why the loop below picks out the ".Update" ones.
    g_calls.clear();
    scene.Update();
    std::vector<std::string> updates;
    for (auto& c : g_calls)
        if (c.ends_with(".Update")) updates.push_back(c);
    EXPECT_EQ(updates, (std::vector<std::string>{"early.Update", "a.Update", "b.Update"}));
}

TEST_F(SceneTest, ComponentAddedDuringUpdateStartsNextFrame) {
    struct Spawner : Component {
        // Without this flag a further Recorder would be added on each Update and the expected list
        // would not hold.
        bool spawned = false;
        void Update() override {
            if (spawned) return;
            spawned = true;
            auto* r = gameObject().AddComponent<Recorder>();
            r->id = "late";
        }
    };
    scene.CreateGameObject("go").AddComponent<Spawner>();
    scene.Update();
    // Awake and OnEnable run inside AddComponent, before the spawner names it.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
    scene.Update();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable", "late.Start", "late.Update"}));
}

TEST_F(SceneTest, DestroyDuringUpdateIsSafe) {
    struct Killer : Component {
        Ref<GameObject> victim;
        // The second scene.Update comes here again when the victim has already been destroyed, so
        // the test also covers a Ref whose target is gone. Killer was added before the Recorder on
        // b, so by creation order it runs first and b must not be updated even in that same pass.
        void Update() override { Object::DestroyImmediate(victim.get()); }
    };
    GameObject& a = scene.CreateGameObject("a");
    GameObject& b = scene.CreateGameObject("b");
    a.AddComponent<Killer>()->victim = &b;
    Add(b, "b");
    g_calls.clear();
    scene.Update();
    scene.Update();
    for (auto& c : g_calls) EXPECT_NE(c, "b.Update");
}

TEST_F(SceneTest, QuietComponentsAreNotInTheUpdateLists) {
    GameObject& go = scene.CreateGameObject("go");
    go.AddComponent<Quiet>();
    EXPECT_EQ(Component::CallbacksOf<Quiet>(), 0u);
    // The mask covers the three per-frame callbacks. Recorder's Awake, OnEnable, OnDisable, Start
    // and OnDestroy add no bits to it.
    EXPECT_EQ(Component::CallbacksOf<Recorder>(), Component::kUpdate | Component::kLateUpdate | Component::kFixedUpdate);
}

TEST_F(SceneTest, SuspendedAwakeRunsAfterTheTreeIsBuilt) {
    scene.SuspendAwake();
    GameObject& go = scene.CreateGameObject("go");
    Add(go, "a");
    Add(scene.CreateGameObject("child", &go.transform()), "b");
    EXPECT_TRUE(g_calls.empty());
    // Waking was held back until Add had set the ids, so the entries read "a." and "b.". The
    // parent's component comes first, and an Awake is followed directly by the same component's
    // OnEnable, not by the next Awake.
    scene.ResumeAwake();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

// ---- engine-scheduled routines and Invoke ----

namespace {
struct Ticker : Component {
    std::vector<std::string> log;
    void Ping() { log.push_back("ping@" + std::to_string(Time::frameCount)); }
    // Runs up to the first co_yield inside StartCoroutine, so "start" is logged before any frame
    // has run. Yielding nullptr waits for the next scheduler run.
    Routine CoRun() {
        log.push_back("start");
        co_yield nullptr;
        log.push_back("frame" + std::to_string(Time::frameCount));
        co_yield WaitForSeconds{0.5f};
        log.push_back("waited@" + std::to_string(Time::frameCount));
    }
};

// Time moves first so that Update and the routines see the new frameCount and delta. Routines
// resume between Update and LateUpdate, and pending destroys are flushed last.
void Frame(Scene& scene, float dt) {
    Time::BeginFrame(dt);
    scene.Update();
    scene.scheduler().RunFrame();
    scene.LateUpdate();
    scene.FlushDestroys();
}
} // namespace

TEST_F(SceneTest, RoutinesWaitFramesAndSeconds) {
    Ticker* t = scene.CreateGameObject("t").AddComponent<Ticker>();
    // Frame 1 is begun without running the scheduler, so the routine starts in frame 1 and its
    // first yield ends in frame 2.
    Time::BeginFrame(0.1f); // frame 1
    t->StartCoroutine(t->CoRun());
    EXPECT_EQ(t->log, std::vector<std::string>{"start"});
    Frame(scene, 0.1f); // frame 2: resumes after the yield of nothing
    EXPECT_EQ(t->log.back(), "frame2");
    // Runs frames 3 to 8. The wait begins in frame 2, and five steps of 0.1 s make up 0.5 s in
    // frame 7; frame 8 must add nothing to the log.
    for (int i = 0; i < 6; ++i) Frame(scene, 0.1f);
    EXPECT_EQ(t->log.back(), "waited@7");
    EXPECT_EQ(scene.scheduler().runningCount(), 0u);
}

TEST_F(SceneTest, RoutinesStopWithTheirObject) {
    Ticker* t = scene.CreateGameObject("t").AddComponent<Ticker>();
    t->StartCoroutine(t->CoRun());
    // Deactivating the object ends the routine for good: "start" stays the sole entry and the
    // scheduler has nothing left to run.
    t->gameObject().SetActive(false);
    Frame(scene, 0.1f);
    EXPECT_EQ(t->log.size(), 1u);
    EXPECT_EQ(scene.scheduler().runningCount(), 0u);
}

TEST_F(SceneTest, InvokeCallsARegisteredMethodAfterTheDelay) {
    // Invoke finds its target by name, so the method has to be registered for the type first.
    Scheduler::RegisterMethod<Ticker>("Ping", &Ticker::Ping);
    Ticker* t = scene.CreateGameObject("t").AddComponent<Ticker>();
    // After frames 1 and 2 just 0.2 s have passed; the 0.25 s are reached in frame 3, at 0.3 s.
    t->Invoke("Ping", 0.25f);
    EXPECT_TRUE(t->IsInvoking("Ping"));
    Frame(scene, 0.1f);
    Frame(scene, 0.1f);
    EXPECT_TRUE(t->log.empty());
    Frame(scene, 0.1f);
    EXPECT_EQ(t->log, std::vector<std::string>{"ping@3"});
    EXPECT_FALSE(t->IsInvoking("Ping"));

    // Set up before the Invoke so that the message is caught whether it is logged by the call or
    // during the frame. An unknown name is reported in the log.
    LogCapture logs;
    t->Invoke("Missing", 0);
    Frame(scene, 0.1f);
    EXPECT_TRUE(logs.Contains("no invocable method \"Missing\""));
}
