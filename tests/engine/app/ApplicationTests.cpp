/*
 * Runs the Application frame by frame without a window and checks the order of its phases, its
 * physics stepping, its ways to stop, its choice of host and its task queue. Small hosts, services
 * and components record or count what the frame calls, and a fixed frame time makes the number of
 * physics steps predictable. Application, Device and Time keep process-wide state, so the fixture
 * resets part of it around each test.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/MainThread.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"

using namespace engine;

namespace {

using Trace = std::vector<std::string>;

class RecordingHost final : public FrameHost {
public:
    // Keeps only a reference, so the trace has to outlive the host and with it the Application
    // that owns the host.
    explicit RecordingHost(Trace& trace) : _trace(trace) {}
    bool PumpEvents() override {
        _trace.push_back("PumpEvents");
        return true;
    }
    void Present() override { _trace.push_back("Present"); }
    Vector2 screenSize() const override { return {540, 960}; }
    float dpi() const override { return 160; }

private:
    Trace& _trace;
};

class RecordingService final : public SceneService {
public:
    // Static because the scene builds the service itself and passes it nothing but the Scene. It
    // must point at a trace before the first frame runs.
    static inline Trace* trace = nullptr;
    explicit RecordingService(Scene&) {}
    void FixedStep(float) override { trace->push_back("FixedStep"); }
    void PreUpdate() override { trace->push_back("PreUpdate"); }
    void PostUpdate() override { trace->push_back("PostUpdate"); }
    void PostLateUpdate() override { trace->push_back("PostLateUpdate"); }
    void Render() override { trace->push_back("Render"); }
};

class Recorder final : public Component {
public:
    Trace* trace = nullptr;
    Component* destroyInUpdate = nullptr;

    void Start() override {
        StartCoroutine(CoEveryFrame());
        StartCoroutine(CoAfterEveryStep());
    }
    void FixedUpdate() override { trace->push_back("FixedUpdate"); }
    void Update() override {
        trace->push_back("Update");
        // Destroying from inside Update shows when the destruction takes effect: the request is
        // made here, while OnDestroy is expected only at the end of the frame.
        if (destroyInUpdate) Object::Destroy(destroyInUpdate);
        destroyInUpdate = nullptr;
    }
    void LateUpdate() override { trace->push_back("LateUpdate"); }

private:
    Routine CoEveryFrame() {
        for (;;) {
            // The routine yields before it records anything, so the frame that starts it only
            // brings it to this point. "Routine" first appears when it is resumed.
            co_yield nullptr;
            trace->push_back("Routine");
        }
    }
    Routine CoAfterEveryStep() {
        for (;;) {
            // Resumes after a physics step instead of once per frame, which places its entry
            // directly behind FixedStep.
            co_yield WaitForFixedUpdate{};
            trace->push_back("AfterFixedStep");
        }
    }
};

class Doomed final : public Component {
public:
    Trace* trace = nullptr;
    void OnDestroy() override { trace->push_back("OnDestroy"); }
};

/// Counts physics steps and checks the clocks a step sees.
class StepCounter final : public Component {
public:
    int steps = 0;
    bool clocksRight = true;
    void FixedUpdate() override {
        ++steps;
        // One wrong step makes the flag false for good. The comparisons are exact: during a step,
        // Time::time and Time::deltaTime must show the physics clock's own values and not ones
        // close to them.
        clocksRight = clocksRight && Time::inFixedTimeStep && Time::deltaTime == Time::fixedDeltaTime &&
                      Time::time == Time::fixedTime;
    }
};

/// Runs callbacks from Update.
class UpdateHook final : public Component {
public:
    std::function<void()> onUpdate;
    int updates = 0;
    void Update() override {
        ++updates;
        if (onUpdate) onUpdate();
    }
};

AppOptions Headless(float fixedDt) {
    AppOptions o;
    o.headless = true;
    // A given frame time takes the place of the measured one, so results do not depend on how fast
    // the machine runs the test.
    o.fixedDt = fixedDt;
    o.offline = true;
    o.dataDir = testing::TempDir();
    return o;
}

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override { Application::SetHostFactory(nullptr); }
    // Building an Application from these options changes Device for the whole process. Putting the
    // values back keeps one test's data directory and offline flag out of the next.
    void TearDown() override {
        Application::SetHostFactory(nullptr);
        Device::SetDataDirectory({});
        Device::SetOffline(false);
    }
};

} // namespace

TEST_F(ApplicationTest, OneFrameRunsItsPhasesInOrder) {
    Trace trace;
    RecordingService::trace = &trace;
    // One frame of 0.02 s owes exactly one step of the default 0.02 s.
    Application app(Headless(0.02f), std::make_unique<RecordingHost>(trace));
    app.scene().Service<RecordingService>();
    GameObject& go = app.scene().CreateGameObject("Recorder");
    Recorder* recorder = go.AddComponent<Recorder>();
    recorder->trace = &trace;
    Doomed* doomed = app.scene().CreateGameObject("Doomed").AddComponent<Doomed>();
    doomed->trace = &trace;
    Ref<Doomed> doomedRef(doomed);

    // Start and the first leg of both routines happen in this frame. Clearing the trace afterwards
    // leaves a frame in which each part is already running.
    app.RunFrame(); // starts the routines
    trace.clear();
    recorder->destroyInUpdate = doomed;
    Application::Post([&] { trace.push_back("Task"); });
    app.RunFrame();

    // Physics comes first, then Update, posted tasks and routines, then LateUpdate and drawing.
    // The object destroyed during Update still exists while the frame is drawn and goes only after
    // Present.
    const Trace expected = {"PumpEvents", "FixedUpdate", "FixedStep", "AfterFixedStep", "PreUpdate",
                            "Update", "Task", "Routine", "PostUpdate", "LateUpdate",
                            "PostLateUpdate", "Render", "Present", "OnDestroy"};
    EXPECT_EQ(trace, expected);
    EXPECT_EQ(doomedRef.get(), nullptr);
    EXPECT_EQ(Device::screenWidth(), 540);
    EXPECT_EQ(Device::screenHeight(), 960);
    EXPECT_FLOAT_EQ(Device::dpi(), 160);
    RecordingService::trace = nullptr;
}

TEST_F(ApplicationTest, PhysicsStepsFollowScaledTime) {
    Application app(Headless(1.0f / 60.0f));
    ASSERT_FLOAT_EQ(Time::fixedDeltaTime, 0.02f);
    StepCounter* counter = app.scene().CreateGameObject().AddComponent<StepCounter>();

    // 60 Hz frames against 50 Hz steps: after k frames, floor(5k/6) steps, never two in one frame.
    for (int k = 1; k <= 600; ++k) {
        app.RunFrame();
        // One frame owes (1/60) / 0.02 = 5/6 of a step, and integer division gives the floor: 4
        // steps after frame 5, 5 after frame 6. On frame 6 the sums meet exactly at 0.1 s, so
        // rounding in the clocks must not push that step into frame 7.
        ASSERT_EQ(counter->steps, 5 * k / 6) << "frame " << k;
        ASSERT_LE(app.lastFixedSteps(), 1);
    }
    EXPECT_TRUE(counter->clocksRight);
    EXPECT_NEAR(Time::fixedTime, 10.0f, 1e-3f);
    EXPECT_FALSE(Time::inFixedTimeStep);

    Time::timeScale = 0;
    const double fixedTime = Time::fixedTime;
    for (int k = 0; k < 60; ++k) app.RunFrame();
    // 600 frames made 500 steps. With time stopped, neither the count nor the physics clock may
    // move.
    EXPECT_EQ(counter->steps, 500);
    EXPECT_EQ(Time::fixedTime, fixedTime);

    // Half speed: one step every 2.4 frames.
    Time::timeScale = 0.5f;
    for (int k = 0; k < 120; ++k) app.RunFrame();
    // 120 frames of 1/60 s at half speed are 1 s of scaled time, hence 50 more steps.
    EXPECT_EQ(counter->steps, 550);
}

TEST_F(ApplicationTest, SlowFramesRunAtMostTheStepCapAndCarryNoBacklog) {
    Application app(Headless(0.3f)); // 15 steps owed per frame
    StepCounter* counter = app.scene().CreateGameObject().AddComponent<StepCounter>();
    for (int k = 0; k < 5; ++k) {
        app.RunFrame();
        // The steps beyond the cap are dropped and not saved up. The slower time below would show
        // any left over, as it brings only 0.3 * 0.05 = 0.015 s, less than one step.
        EXPECT_EQ(app.lastFixedSteps(), app.maxFixedStepsPerFrame);
    }
    // At 0.015 s of scaled time per frame nothing is owed beyond what this frame brings.
    Time::timeScale = 0.05f;
    app.RunFrame();
    EXPECT_LE(app.lastFixedSteps(), 1);
    EXPECT_EQ(counter->steps, 5 * app.maxFixedStepsPerFrame + app.lastFixedSteps());
}

TEST_F(ApplicationTest, RunStopsAfterFramesOrOnQuit) {
    {
        AppOptions o = Headless(0.01f);
        o.frames = 5;
        Application app(o);
        UpdateHook* hook = app.scene().CreateGameObject().AddComponent<UpdateHook>();
        // A run that ends by its frame limit returns 0.
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(hook->updates, 5);
        EXPECT_EQ(Time::frameCount, 5);
    }
    {
        Application app(Headless(0.01f)); // no frame limit: only Quit ends it
        UpdateHook* hook = app.scene().CreateGameObject().AddComponent<UpdateHook>();
        hook->onUpdate = [&] {
            // Quit is called from the middle of the third update. No fourth update follows, and
            // its argument becomes the result of Run.
            if (hook->updates == 3) app.Quit(3);
        };
        EXPECT_EQ(app.Run(), 3);
        EXPECT_EQ(hook->updates, 3);
    }
    {
        Application app(Headless(0.01f));
        auto* host = dynamic_cast<HeadlessHost*>(app.host());
        ASSERT_NE(host, nullptr);
        UpdateHook* hook = app.scene().CreateGameObject().AddComponent<UpdateHook>();
        hook->onUpdate = [&] {
            // A quit asked of the host, not of the application, ends the run with 0. The frame in
            // progress is still finished, as the present count of 2 shows.
            if (hook->updates == 2) host->RequestQuit();
        };
        EXPECT_EQ(app.Run(), 0);
        EXPECT_EQ(hook->updates, 2);
        EXPECT_EQ(host->presentCount(), 2);
    }
}

TEST_F(ApplicationTest, WithoutAWindowHostTheRunSaysHowToRunHeadless) {
    LogCapture log;
    AppOptions o = Headless(0.01f);
    o.headless = false;
    // The fixture has cleared the host factory, so there is nothing to make a window with.
    // Construction still succeeds, and the error comes from Run, which returns 1.
    Application app(o);
    EXPECT_EQ(app.host(), nullptr);
    EXPECT_EQ(app.Run(), 1);
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_TRUE(log.Contains("--headless"));
}

TEST_F(ApplicationTest, WindowedRunsUseTheRegisteredHost) {
    bool asked = false;
    Application::SetHostFactory([&](const AppOptions& o) -> std::unique_ptr<FrameHost> {
        asked = true;
        EXPECT_TRUE(o.offscreen);
        return std::make_unique<HeadlessHost>(Vector2{540, 960}, 160);
    });
    AppOptions o = Headless(0.01f);
    o.headless = false;
    o.offscreen = true;
    // The factory is called by the constructor, before any frame, and the host's screen size has
    // reached Device by then.
    Application app(o);
    EXPECT_TRUE(asked);
    EXPECT_EQ(Device::screenWidth(), 540);

    // Headless never asks for a window.
    asked = false;
    // The second application replaces the screen values set by the first with the headless
    // defaults.
    Application headless(Headless(0.01f));
    EXPECT_FALSE(asked);
    EXPECT_EQ(Device::screenWidth(), 1080);
    EXPECT_EQ(Device::screenHeight(), 1920);
    EXPECT_FLOAT_EQ(Device::dpi(), 440);
}

TEST_F(ApplicationTest, TasksPostedFromOtherThreadsRunOnTheMainThreadNextFrame) {
    Application app(Headless(0.01f));
    const std::thread::id mainId = std::this_thread::get_id();
    std::vector<std::thread::id> ranOn;
    int nested = 0;
    std::thread worker([&] {
        Application::Post([&] {
            ranOn.push_back(std::this_thread::get_id());
            // A task's own posts wait for the next frame.
            MainThread::Post([&] { ++nested; });
        });
    });
    // Joining first makes sure the task is queued before the frame. That the list is still empty
    // shows that posting alone runs nothing.
    worker.join();
    EXPECT_TRUE(ranOn.empty());
    app.RunFrame();
    ASSERT_EQ(ranOn.size(), 1u);
    EXPECT_EQ(ranOn[0], mainId);
    EXPECT_EQ(nested, 0);
    app.RunFrame();
    EXPECT_EQ(nested, 1);

    // Many posters racing the frames: every task runs exactly once.
    int total = 0;
    std::atomic<bool> go{false};
    std::vector<std::thread> posters;
    for (int t = 0; t < 4; ++t)
        posters.emplace_back([&] {
            while (!go) std::this_thread::yield();
            for (int i = 0; i < 1000; ++i) MainThread::Post([&] { ++total; });
        });
    go = true;
    for (int frame = 0; frame < 50; ++frame) app.RunFrame();
    for (auto& p : posters) p.join();
    // Posts made after the last of the 50 frames are still queued once the threads have joined.
    // This extra frame runs them, bringing the sum to 4 * 1000.
    app.RunFrame();
    EXPECT_EQ(total, 4000);
    EXPECT_EQ(MainThread::pendingCount(), 0u);
}

TEST_F(ApplicationTest, VerboseLogsOneLinePerFrame) {
    for (bool verbose : {false, true}) {
        SCOPED_TRACE(verbose);
        AppOptions o = Headless(0.02f);
        o.verbose = verbose;
        Application app(o);
        // The capture starts after the application is built, so lines logged by the constructor do
        // not count.
        LogCapture log;
        app.RunFrame();
        app.RunFrame();
        if (verbose) {
            ASSERT_EQ(log.messages().size(), 2u);
            EXPECT_TRUE(log.Contains("frame 2"));
            EXPECT_TRUE(log.Contains("physics steps 1"));
        } else {
            EXPECT_TRUE(log.messages().empty());
        }
    }
}

TEST_F(ApplicationTest, ClocksKeepTheirFrameAfterDaysOfPlay) {
    // Four days in, a 32-bit clock no longer advances by a 60 Hz frame (its step is 1/32 s); the
    // frame and physics clocks must still move together frame by frame.
    Application app(Headless(1.0f / 60.0f));
    StepCounter* counter = app.scene().CreateGameObject().AddComponent<StepCounter>();
    const double start = 4 * 86400.0;
    // All clocks are moved together. Moving Time::time without the physics clock would leave a gap
    // of four days between them.
    Time::time = Time::fixedTime = Time::unscaledTime = Time::realtimeSinceStartup = start;
    for (int k = 0; k < 600; ++k) app.RunFrame();
    // 600 frames of 1/60 s are 10 s, or 500 steps, the same count as from a start at zero.
    EXPECT_EQ(counter->steps, 500);
    EXPECT_NEAR(Time::time - start, 10.0, 1e-4);
    EXPECT_NEAR(Time::fixedTime - start, 10.0, 1e-4);
    EXPECT_NEAR(Time::realtimeSinceStartup - start, 10.0, 1e-4);
    EXPECT_TRUE(counter->clocksRight);
}
