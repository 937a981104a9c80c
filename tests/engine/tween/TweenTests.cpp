/*
 * Exercises the easing curves, then the tween factories, handles, sequences, paths, shakes and
 * rigidbody moves, by running real frames and comparing positions with values worked out by hand.
 * Most tests follow one path: a factory call creates a tween, its handle is configured by
 * chaining, and the fixture's frame stepper advances the clock and then the scene's tween manager.
 * Linear easing is set wherever a halfway position is checked, so that time and distance stay
 * proportional. Local variables are captured by reference in callbacks, so frames may be stepped
 * only while those locals are alive.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/tween/RigidbodyTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/Tweens.h"
#include "support/EngineGlobals.h"

namespace {

using namespace engine;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

/// A scene of its own, active while the test runs, stepped one frame at a time.
class TweenTest : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    // Tweens::Sequence and Tweens::DelayedCall are handed no object to find a scene through, so
    // this scene is made the active one before a test body creates anything.
    TweenTest() {
        Scene::SetActive(&scene);
    }
    // The destructor body runs before the scene member is destroyed, so the active pointer is
    // cleared while the scene still exists.
    ~TweenTest() override {
        Scene::SetActive(nullptr);
    }

    Transform& Make(Vector3 position = {}) {
        GameObject& go = scene.CreateGameObject("Tweened");
        go.transform().SetPosition(position);
        return go.transform();
    }

    /// `frames` frames of `dt` seconds: per-frame tweens, then late ones.
    void Frames(int frames, float dt = 0.1f) {
        // The clock has to advance before the two manager passes, which would otherwise work with
        // the previous frame's step. Destroys wait until both passes are over. Fixed and manual
        // tweens are not driven from here; their test steps them itself.
        for (int i = 0; i < frames; ++i) {
            Time::BeginFrame(dt);
            manager().PostUpdate();
            manager().PostLateUpdate();
            scene.FlushDestroys();
        }
    }

    TweenManager& manager() { return scene.Service<TweenManager>(); }

    Scene scene;
};

TEST(EaseTests, EveryCurveRunsFromZeroToOne) {
    // Casting each number back to Ease relies on the enumerators from Unset up to Count being
    // contiguous. Unset is included because it has to evaluate as a usable curve too.
    for (int e = int(Ease::Unset); e < int(Ease::Count); ++e) {
        SCOPED_TRACE(e);
        EXPECT_NEAR(EaseFunctions::Evaluate(Ease(e), 0), 0, 1e-5f);
        EXPECT_NEAR(EaseFunctions::Evaluate(Ease(e), 1), 1, 1e-5f);
    }
}

TEST(EaseTests, CurvesHaveTheirKnownShapes) {
    // The values come from the curve formulas. InOutCubic at 0.25 is 4 · 0.25³ = 0.0625, InExpo at
    // 0.5 is 2^(10 · (0.5 − 1)) = 1/32, and OutSine at 1/3 is sin(30°) = 0.5. Unset shares
    // OutQuad's 0.75, which pins the default ease.
    struct Case { Ease ease; float t, expected; } cases[] = {
        {Ease::Linear, 0.3f, 0.3f},         {Ease::InQuad, 0.5f, 0.25f},     {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::Unset, 0.5f, 0.75f},         {Ease::InCubic, 0.5f, 0.125f},   {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InOutSine, 0.5f, 0.5f},      {Ease::OutSine, 1.0f / 3, 0.5f}, {Ease::InExpo, 0.5f, 1.0f / 32},
        {Ease::OutBounce, 1 / 2.75f, 1.0f}, {Ease::InOutQuint, 0.5f, 0.5f},  {Ease::OutCirc, 0.5f, std::sqrt(0.75f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.ease));
        EXPECT_NEAR(EaseFunctions::Evaluate(c.ease, c.t), c.expected, 1e-4f);
    }
    // Back overshoots past the end before settling; elastic swings both ways.
    EXPECT_GT(EaseFunctions::Evaluate(Ease::OutBack, 0.6f), 1.05f);
    // InBack pulls back below the start before it sets off, the mirror of OutBack's overshoot.
    EXPECT_LT(EaseFunctions::Evaluate(Ease::InBack, 0.3f), 0);
    EXPECT_GT(EaseFunctions::Evaluate(Ease::OutElastic, 0.1f), 1);
}

TEST_F(TweenTest, MoveArrivesAtItsDurationAndCompletesOnce) {
    Transform& t = Make({1, 0, 0});
    int completions = 0;
    // Five frames of 0.1 s are half the duration, so the point is midway between (1, 0, 0) and (3,
    // 2, 0), which is (2, 1, 0).
    TweenHandle tween = Tweens::Move(t, {3, 2, 0}, 1.0f).SetEase(Ease::Linear).OnComplete([&] { ++completions; });
    Frames(5);
    ExpectNear(t.position(), {2, 1, 0});
    EXPECT_TRUE(tween.IsPlaying());
    Frames(5);
    ExpectNear(t.position(), {3, 2, 0});
    // Stepping on past the end shows that completion does not fire again and that the manager has
    // let the tween go.
    Frames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(manager().liveCount(), 0);
}

TEST_F(TweenTest, LoopTypesPlayEachPassTheirWay) {
    // At 1.5 s the second pass is half done. Restart runs 0 to 2 again and reads 1, Yoyo runs 2
    // back to 0 and also reads 1, and Incremental carries on from 2 to 4 and reads 3. The end
    // values are what tell Restart from Yoyo.
    struct Case { LoopType type; float atOnePointFive, atEnd; } cases[] = {
        {LoopType::Restart, 1, 2},
        {LoopType::Yoyo, 1, 0},
        {LoopType::Incremental, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        Transform& t = Make();
        int steps = 0;
        // The captured counter lives for one iteration. The two passes take 2 s and the iteration
        // steps 2.5 s, so the tween is over before the counter goes out of scope.
        Tweens::MoveX(t, 2, 1.0f).SetEase(Ease::Linear).SetLoops(2, c.type).OnStepComplete([&] { ++steps; });
        Frames(15);
        EXPECT_NEAR(t.position().x, c.atOnePointFive, 1e-4f);
        Frames(10);
        EXPECT_NEAR(t.position().x, c.atEnd, 1e-4f);
        EXPECT_EQ(steps, 2);
    }
}

TEST_F(TweenTest, DelayRelativeAndFromChooseWhereTheTweenRuns) {
    Transform& delayed = Make({1, 0, 0});
    Transform& relative = Make({1, 0, 0});
    Transform& from = Make({1, 0, 0});
    // Half a second of delay plus one second of movement ends at 1.5 s, exactly the 15 frames
    // stepped below.
    Tweens::Move(delayed, {2, 0, 0}, 1).SetDelay(0.5f).SetEase(Ease::Linear);
    // Relative adds the value to the start: 1 + 2 ends at 3, and half time reads 2.
    Tweens::Move(relative, {2, 0, 0}, 1).SetRelative().SetEase(Ease::Linear);
    // From swaps the direction: the tween starts at 5 and returns to the object's own 1, so half
    // time reads 3.
    Tweens::Move(from, {5, 0, 0}, 1).From().SetEase(Ease::Linear);
    Frames(5);
    ExpectNear(delayed.position(), {1, 0, 0});  // the delay takes the first half second
    ExpectNear(relative.position(), {2, 0, 0});
    ExpectNear(from.position(), {3, 0, 0});
    Frames(10);
    ExpectNear(delayed.position(), {2, 0, 0});
    ExpectNear(relative.position(), {3, 0, 0});
    ExpectNear(from.position(), {1, 0, 0});
}

TEST_F(TweenTest, FastRotationTakesTheShortWayAndBeyond360TurnsFully) {
    Transform& fast = Make();
    Transform& full = Make();
    Tweens::Rotate(fast, {0, 270, 0}, 1).SetEase(Ease::Linear);
    Tweens::Rotate(full, {0, 720, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Frames(5);
    EXPECT_NEAR(fast.eulerAngles().y, 315, 1e-2f);  // −45°: the short way to −90°
    EXPECT_NEAR(full.eulerAngles().y, 0, 1e-2f);    // half of two full turns
    // Half of 720° reads as 0, the same as no turn at all, so a second sample is needed. At 0.8 s
    // the turn is 576°, which is 216° after one full turn.
    Frames(3);
    EXPECT_NEAR(full.eulerAngles().y, 216, 1e-2f);
}

TEST_F(TweenTest, SequencePlaysItsItemsInTimeOrder) {
    Transform& a = Make();
    Transform& b = Make();
    std::vector<std::string> calls;
    TweenHandle sequence = Tweens::Sequence();
    // Append starts an item at the current end, and Join starts it together with the item appended
    // before. So a moves from 0 to 1 s, b rises from 0 to 0.5 s, the interval fills 1 to 1.5 s,
    // the callback sits at 1.5 s and b moves from 1.5 to 2.5 s. InsertCallback takes an absolute
    // time, so "early" fires first although it is added late.
    sequence.Append(Tweens::MoveX(a, 1, 1).SetEase(Ease::Linear))
        .Join(Tweens::MoveY(b, 1, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([&] { calls.push_back("after interval"); })
        .Append(Tweens::MoveX(b, 2, 1).SetEase(Ease::Linear))
        .InsertCallback(0.25f, [&] { calls.push_back("early"); })
        .OnComplete([&] { calls.push_back("done"); });
    EXPECT_NEAR(sequence.Duration(), 2.5f, 1e-5f);
    Frames(5);
    EXPECT_NEAR(a.position().x, 0.5f, 1e-4f);
    EXPECT_NEAR(b.position().y, 1, 1e-4f);
    EXPECT_EQ(calls, std::vector<std::string>{"early"});
    // This reaches 1.5 s, the very moment of the appended callback. It must have fired by now,
    // while the move that starts at the same time has not shifted b yet.
    Frames(10);
    EXPECT_NEAR(a.position().x, 1, 1e-4f);
    EXPECT_NEAR(b.position().x, 0, 1e-4f);  // its move waits for the interval
    EXPECT_EQ(calls.size(), 2u);
    Frames(10);
    EXPECT_NEAR(b.position().x, 2, 1e-4f);
    EXPECT_EQ(calls, (std::vector<std::string>{"early", "after interval", "done"}));
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_EQ(manager().liveCount(), 0);
}

TEST_F(TweenTest, YoyoSequenceRunsItsItemsBackwards) {
    Transform& a = Make();
    TweenHandle sequence = Tweens::Sequence();
    sequence.Append(Tweens::MoveX(a, 1, 1).SetEase(Ease::Linear)).Append(Tweens::MoveY(a, 1, 1).SetEase(Ease::Linear));
    sequence.SetLoops(2, LoopType::Yoyo);
    // One pass lasts 2 s, so 2.5 s is half a second into the way back and matches 1.5 s of the
    // forward pass: x is finished at 1 and y is half undone.
    Frames(25);
    ExpectNear(a.position(), {1, 0.5f, 0});
    // At 3.5 s the backward pass stands at 0.5 s of the timeline. The y move is fully undone and
    // the x move is halfway back, so the items unwind in reverse order.
    Frames(10);
    ExpectNear(a.position(), {0.5f, 0, 0});
}

TEST_F(TweenTest, KillByTargetAndDestroyedTargetsEndTweensQuietly) {
    Transform& killed = Make();
    Transform& destroyed = Make();
    int completions = 0;
    Tweens::MoveX(killed, 5, 1).OnComplete([&] { ++completions; });
    Tweens::Scale(killed, {2, 2, 2}, 1);
    TweenHandle doomed = Tweens::Move(destroyed, {5, 0, 0}, 1);
    Frames(2);
    EXPECT_TRUE(Tweens::IsTweening(killed));
    // Kill returns how many tweens it ended, here the move and the scale on the same transform.
    // Without the complete flag it must not run OnComplete.
    EXPECT_EQ(Tweens::Kill(killed), 2);
    EXPECT_FALSE(Tweens::IsTweening(killed));
    // The reference to the destroyed transform must not be used after this, so the outcome is read
    // through the handle. The 2 s stepped next go well past the tween's end, giving a wrong
    // completion time to show up.
    engine::Object::DestroyImmediate(&destroyed.gameObject());
    Frames(20);
    EXPECT_EQ(completions, 0);
    EXPECT_FALSE(doomed.IsActive());
    EXPECT_EQ(manager().liveCount(), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    Transform& t = Make();
    int completions = 0;
    // With -1 the loops never run out, so only a kill can end this tween.
    Tweens::MoveX(t, 4, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { ++completions; });
    Frames(3);
    // Completing an endless yoyo lands on the end of the forward pass, 4, and not back at 0, and
    // it still reports completion once.
    Tweens::Kill(t, true);
    EXPECT_NEAR(t.position().x, 4, 1e-4f);
    EXPECT_EQ(completions, 1);
}

TEST_F(TweenTest, StaleHandleNeverReachesTheTweenInItsSlot) {
    Transform& t = Make();
    TweenHandle first = Tweens::MoveX(t, 1, 0.1f);
    Frames(2);
    EXPECT_FALSE(first.IsActive());
    TweenHandle second = Tweens::MoveY(t, 1, 1);  // reuses the first one's slot
    // The equal index proves the slot was reused. Without that the calls on the old handle would
    // show nothing.
    EXPECT_EQ(second.id().index, first.id().index);
    first.Kill();
    first.Pause();
    EXPECT_TRUE(second.IsPlaying());
    Frames(10);
    EXPECT_NEAR(t.position().y, 1, 1e-4f);
}

TEST_F(TweenTest, HandleOfAGoneSceneIsDead) {
    TweenHandle tween;
    {
        Scene other;
        GameObject& go = other.CreateGameObject();
        // The handle is declared outside the block so that it outlives the scene holding its
        // tween. Asking it or killing through it afterwards must find nothing and do nothing.
        tween = Tweens::Move(go.transform(), {1, 0, 0}, 1);
        EXPECT_TRUE(tween.IsActive());
    }
    EXPECT_FALSE(tween.IsActive());
    tween.Kill();
}

TEST_F(TweenTest, UpdateTypesAndTimeScaleDecideWhichClockDrives) {
    Transform& normal = Make();
    Transform& realTime = Make();
    Transform& fixed = Make();
    Transform& manual = Make();
    bool called = false;
    Tweens::MoveX(normal, 1, 1).SetEase(Ease::Linear);
    Tweens::MoveX(realTime, 1, 1).SetEase(Ease::Linear).SetIgnoreTimeScale();
    Tweens::MoveX(fixed, 1, 1).SetEase(Ease::Linear).SetUpdate(UpdateType::Fixed);
    Tweens::MoveX(manual, 1, 1).SetEase(Ease::Linear).SetUpdate(UpdateType::Manual);
    Tweens::DelayedCall(0.25f, [&] { called = true; });
    // With the scale at 0 the scaled step is 0 while real time still advances 0.1 s a frame. Three
    // frames therefore take the real-time tween to 0.3 and pass the 0.25 s of the delayed call,
    // while the normal one stays at 0.
    Time::timeScale = 0;
    Frames(3);
    EXPECT_NEAR(normal.position().x, 0, 1e-5f);
    EXPECT_NEAR(realTime.position().x, 0.3f, 1e-5f);
    EXPECT_TRUE(called);  // delayed calls ignore the time scale by default
    EXPECT_NEAR(fixed.position().x, 0, 1e-5f);
    // Fixed and manual tweens did not react to the frames above. Each moves by just the step
    // passed to its own update: 0.02 s here and 0.5 s below.
    manager().FixedStep(0.02f);
    EXPECT_NEAR(fixed.position().x, 0.02f, 1e-5f);
    manager().ManualUpdate(0.5f, 0.5f);
    EXPECT_NEAR(manual.position().x, 0.5f, 1e-5f);
}

TEST_F(TweenTest, CallbacksMayKillTheirOwnTween) {
    Transform& t = Make();
    int updates = 0;
    // Declared before the assignment because the callback captures the handle by reference and
    // needs the finished one when it runs in a later frame. The kill happens in the middle of the
    // tween's own update, and no third update may follow.
    TweenHandle tween;
    tween = Tweens::MoveX(t, 1, 1).OnUpdate([&] {
        if (++updates == 2) tween.Kill();
    });
    Frames(5);
    EXPECT_EQ(updates, 2);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(TweenTest, CustomCurveReplacesTheEase) {
    Transform& t = Make();
    // A step at half time makes the custom curve unmistakable. The samples at 0.4 and 0.6 s keep
    // clear of the jump, where a rounding error in the summed frame time could decide the side.
    Tweens::MoveX(t, 1, 1).SetEase([](float x) { return x < 0.5f ? 0.0f : 1.0f; });
    Frames(4);
    EXPECT_NEAR(t.position().x, 0, 1e-5f);
    Frames(2);
    EXPECT_NEAR(t.position().x, 1, 1e-5f);
}

TEST_F(TweenTest, ValueTweensDriveFloatsVectorsAndColours) {
    float f = 0;
    Vector3 v;
    Color c(0, 0, 0, 0);
    // The getter supplies the start value and the setter receives each new one, so any variable
    // can be tweened without a target object.
    Tweens::To([&] { return f; }, [&](float x) { f = x; }, 10, 1).SetEase(Ease::Linear);
    Tweens::To([&] { return v; }, [&](Vector3 x) { v = x; }, {2, 4, 6}, 1).SetEase(Ease::Linear);
    Tweens::To([&] { return c; }, [&](Color x) { c = x; }, Color(1, 1, 1, 1), 1).SetEase(Ease::Linear);
    Frames(5);
    EXPECT_NEAR(f, 5, 1e-4f);
    ExpectNear(v, {1, 2, 3});
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

TEST_F(TweenTest, PathsPassTheirWaypointsAtEvenSpeed) {
    struct Case { PathType type; bool closed; } cases[] = {
        {PathType::Linear, false}, {PathType::CatmullRom, false}, {PathType::CatmullRom, true}};
    for (const Case& c : cases) {
        // Doubling the type and adding the closed flag gives each case its own trace number.
        SCOPED_TRACE(int(c.type) * 2 + c.closed);
        Transform& t = Make();
        Tweens::Path(t, {{2, 0, 0}, {2, 2, 0}}, 1, c.type, 20).SetEase(Ease::Linear).SetClosed(c.closed);
        Frames(10);
        // The path starts from the transform's own position, which is not in the waypoint list. A
        // closed path therefore ends at the origin and an open one at the last waypoint.
        ExpectNear(t.position(), c.closed ? Vector3{0, 0, 0} : Vector3{2, 2, 0}, 1e-3f);
    }
    // A linear path of two equal legs reaches the corner at half time, facing along its leg.
    Transform& t = Make();
    // Both legs are 2 long, 4 in all. At 0.3 s the object has covered 1.2, still on the first leg;
    // at 0.7 s it has covered 2.8, which is the whole first leg and 0.8 of the second.
    Tweens::Path(t, {{2, 0, 0}, {2, 2, 0}}, 1).SetEase(Ease::Linear).SetLookAhead(0.01f, Vector3::forward);
    Frames(3);
    ExpectNear(t.position(), {1.2f, 0, 0}, 1e-3f);
    ExpectNear(t.forward(), {1, 0, 0}, 1e-3f);
    Frames(4);
    ExpectNear(t.position(), {2, 0.8f, 0}, 1e-3f);
    ExpectNear(t.forward(), {0, 1, 0}, 1e-3f);
}

TEST_F(TweenTest, ShakesStayWithinTheirStrengthAndComeBackToRest) {
    Transform& t = Make({1, 1, 1});
    Tweens::ShakePosition(t, 1, {0.5f, 0.5f, 0.5f}, 20, 90, true);
    float furthest = 0;
    for (int i = 0; i < 9; ++i) {
        Frames(1);
        float d = Vector3::Distance(t.position(), {1, 1, 1});
        // Strength limits each axis to 0.5, so the farthest possible point is a corner of that
        // box, 0.5 · √3 ≈ 0.866 away.
        EXPECT_LE(d, 0.5f * std::sqrt(3.0f) + 1e-4f);
        furthest = std::max(furthest, d);
    }
    // Guards against a shake that never moves, which would pass the upper limit without effort.
    EXPECT_GT(furthest, 0.05f);
    Frames(2);
    ExpectNear(t.position(), {1, 1, 1});
}

TEST_F(TweenTest, RigidbodyTweenPushesWhatIsInItsWay) {
    // Gravity is shared static state, so it is put back at the end. The checks are EXPECT rather
    // than ASSERT, which lets a failing one still reach that line.
    Physics::gravity = {};
    GameObject& platform = scene.CreateGameObject("Platform");
    platform.AddComponent<BoxCollider>()->size = {1, 1, 1};
    auto* body = platform.AddComponent<Rigidbody>();
    GameObject& crate = scene.CreateGameObject("Crate");
    crate.transform().SetPosition({1.2f, 0, 0});
    crate.AddComponent<BoxCollider>()->size = {1, 1, 1};
    auto* crateBody = crate.AddComponent<Rigidbody>();
    RigidbodyTweens::Move(*body, {3, 0, 0}, 1).SetEase(Ease::Linear);
    // The body must already be kinematic when the tween is created, before the first physics step.
    EXPECT_TRUE(body->isKinematic);
    // Fifty steps of 0.02 s make up the tween's one second. The manager is not stepped here, so
    // Physics::Simulate has to advance the tween as part of its own step.
    for (int i = 0; i < 50; ++i) {
        Time::BeginFrame(0.02f);
        Physics::Simulate(scene, 0.02f);
    }
    EXPECT_NEAR(body->position().x, 3, 1e-3f);
    // Both boxes are 1 wide, so with the platform at 3 a touching crate has its centre at 4. The
    // limit of 3.9 leaves room for a slight overlap.
    EXPECT_GT(crateBody->position().x, 3.9f);  // shoved ahead, not passed through
    Physics::gravity = {0, -9.81f, 0};
}

} // namespace
