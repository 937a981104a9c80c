/*
 * Tests the tweens and tap-driven machines that move level objects. Tweens share StartTween,
 * ReverseTween and a finished flag, and TweensHandler plays a list of them by waiting for that
 * flag before going on to the next; the recording tween below makes that order visible. The
 * machines are operated by pointing at a button, pressing the mouse for one frame and releasing
 * it. Missing references are expected to appear in the log with the object and field.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gimmicks/GimmickRig.h"
#include "engine/core/NotSupportedError.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Input.h"
#include "gimmicks/movers/DirectMovers.h"
#include "gimmicks/movers/SimpleMove.h"
#include "gimmicks/movers/SimplePathFollowTween.h"
#include "gimmicks/movers/SimpleShake.h"
#include "gimmicks/movers/TapMachines.h"
#include "gimmicks/movers/TweensHandler.h"

using engine::Vector3;

namespace {

void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

/// A tween that finishes at once and writes down how it was played.
class RecordingTween : public TweenBase {
public:
    // Points to a list owned by the test. It has to be set before the tween is played, since
    // Record writes through it without a check.
    std::vector<std::string>* calls = nullptr;
    std::string name;
    void StartTween() override { Record("start"); }
    void ReverseTween() override { Record("reverse"); }
    void KillTweenBehavior() override { Record("kill"); }

private:
    void Record(const std::string& what) {
        calls->push_back(what + " " + name);
        // Start and reverse count as finished at once, so the handler can go on without waiting. A
        // kill leaves the tween unfinished.
        _isBehaviorFinished = what != "kill";
    }
};

class MoverTest : public gimmick_rig::GimmickRig {};

TEST_F(MoverTest, SimpleMoveGoesToOrByItsVectorAndReversesThroughTheOrigin) {
    // Both movers start at (1, 0, 0). The absolute one goes to (1, 2, 3) and reverses to the
    // negated vector. The relative one goes to (1, 0, 0) + (1, 2, 3) = (2, 2, 3) and reverses by
    // the same amount, back to its start.
    struct Case { bool relative; Vector3 forward, back; } cases[] = {
        {false, {1, 2, 3}, {-1, -2, -3}},
        {true, {2, 2, 3}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.relative);
        auto* move = AddGimmick<SimpleMove>("Mover", {1, 0, 0});
        move->isUseDefaultValue = c.relative;
        move->targetVector = {1, 2, 3};
        move->behaveDuration = 0.5f;
        move->StartTween();
        EXPECT_FALSE(move->isBehaviorFinished());
        // Slightly longer than the 0.5 s duration, so the tween has ended whatever the frame
        // rounding.
        Run(0.6f);
        ExpectNear(move->transform().position(), c.forward);
        EXPECT_TRUE(move->isBehaviorFinished());
        move->ReverseTween();
        Run(0.6f);
        ExpectNear(move->transform().position(), c.back);
    }
}

TEST_F(MoverTest, TweensHandlerPlaysForwardsThenBackwardsWhenLooping) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop);
        std::vector<std::string> calls;
        auto* handler = AddGimmick<TweensHandler>("Handler");
        for (const char* name : {"0", "1", "2"}) {
            auto* tween = handler->gameObject().AddComponent<RecordingTween>();
            tween->calls = &calls;
            tween->name = name;
            handler->Tweens.emplace_back(tween);
        }
        handler->isLoop = loop;
        Run(0.3f);
        std::vector<std::string> expected = {"start 0", "start 1", "start 2"};
        if (loop) {
            // At each turn the same tween plays twice in a row, first one way and then the other:
            // start 2 is followed by reverse 2, and reverse 0 by start 0.
            for (const char* s : {"reverse 2", "reverse 1", "reverse 0", "start 0", "start 1", "start 2"}) expected.push_back(s);
            // A looping handler goes on for the whole run, so the record is cut to the part that
            // is compared. A record that is too short stays short and fails the comparison.
            calls.resize(std::min(calls.size(), expected.size()));
        } else {
            // One past the last of the three tweens, which marks a list played to its end.
            EXPECT_EQ(handler->index, 3);
        }
        EXPECT_EQ(calls, expected);
        handler->killTween = true;
        calls.clear();
        Frame();
        // The kill request reaches all three tweens in one frame, and the handler then resets the
        // flag itself.
        EXPECT_EQ(calls.size(), 3u);
        EXPECT_FALSE(handler->killTween);
    }
}

TEST_F(MoverTest, PathTweenCannotReverseSoALoopingHandlerStopsThere) {
    engine::GameObject& path = scene.CreateGameObject("Path", &level->transform());
    for (Vector3 p : {Vector3(1, 0, 0), Vector3(1, 1, 0)})
        scene.CreateGameObject("Point", &path.transform()).transform().SetPosition(p);
    engine::GameObject& mover = scene.CreateGameObject("Follower", &level->transform());
    // Awake is held back until pathParent is set, because the path points are collected from its
    // children at that moment. The size check after ResumeAwake relies on this.
    scene.SuspendAwake();
    auto* follow = mover.AddComponent<SimplePathFollowTween>();
    follow->pathParent = &path.transform();
    follow->behaveDuration = 0.2f;
    scene.ResumeAwake();
    ASSERT_EQ(follow->_pathes.size(), 2u);
    EXPECT_THROW(follow->ReverseTween(), engine::NotSupportedError);
    auto* handler = mover.AddComponent<TweensHandler>();
    handler->Tweens.emplace_back(follow);
    handler->isLoop = true;
    Run(0.5f);
    ExpectNear(mover.transform().position(), {1, 1, 0});
    // The exception from ReverseTween ends up as a logged error and does not escape from Run. The
    // handler stays at index 0 and the follower at the last path point.
    EXPECT_EQ(handler->index, 0);
    EXPECT_TRUE(ErrorMentions({"not implemented"}));
}

TEST_F(MoverTest, ShakeOfAnUnknownTargetStartsNothing) {
    auto* shake = AddGimmick<SimpleShake>("Shaker", {0, 1, 0});
    // A value outside the known targets selects no shake. The tween then never reports itself
    // finished, so a handler waiting for it would not move on.
    shake->_shakeTarget = SimpleShake::ShakeTarget(7);
    shake->StartTween();
    Run(0.2f);
    EXPECT_FALSE(shake->isBehaviorFinished());
    ExpectNear(shake->transform().position(), {0, 1, 0});
}

TEST_F(MoverTest, MissingReferencesAreLoggedWithTemplateObjectAndField) {
    // One object carries two components without references, so each has to log its own missing
    // field.
    engine::GameObject& object = scene.CreateGameObject("Lonely", &level->transform());
    object.AddComponent<SimplePathFollowTween>();
    object.AddComponent<LoopPanel>();
    Run(0.1f);
    EXPECT_TRUE(ErrorMentions({"Level", "Lonely", "pathParent"}));
    EXPECT_TRUE(ErrorMentions({"Level", "Lonely", "StartPanel"}));
}

TEST_F(MoverTest, LoopPanelScrollsAndWrapsAndRefusesAZeroLoopTime) {
    auto* loop = AddGimmick<LoopPanel>("Conveyor");
    engine::GameObject& a = AddBox("PanelA", {0, 0, 0}, {1, 0.2f, 1});
    engine::GameObject& b = AddBox("PanelB", {2, 0, 0}, {1, 0.2f, 1});
    engine::GameObject& far = AddBox("PanelFar", {17.9f, 0, 0}, {1, 0.2f, 1});
    // The speed fits the gap between the start and end panels divided by LoopTime: 2 units in 1 s,
    // so 0.2 in the 0.1 s run.
    loop->StartPanel = &a;
    loop->EndPanel = &b;
    loop->PanelList = {&a, &b, &far};
    loop->LoopTime = 1;
    Run(0.1f);  // 2 units per second
    EXPECT_NEAR(a.transform().position().x, 0.2f, 1e-3f);
    EXPECT_NEAR(far.transform().position().x, 18.1f - 18 + 0, 1e-3f);  // past 18: back to the start

    auto* broken = AddGimmick<LoopPanel>("Broken");
    broken->StartPanel = &a;
    broken->EndPanel = &b;
    // With no loop time there is no speed to derive, so the panel must log the field and not
    // divide by zero.
    broken->LoopTime = 0;
    Run(0.04f);
    EXPECT_TRUE(ErrorMentions({"Broken", "LoopTime"}));
}

TEST_F(MoverTest, CraneMoverRunsForThreeSecondsAfterATapOnItsButtonOnly) {
    AddBox("Button", {0, 0, 0}, {1, 1, 1});
    engine::GameObject& top = AddBox("Top", {0, 0.6f, 0}, {1, 0.2f, 1});
    engine::GameObject& crane = scene.CreateGameObject("Crane", &level->transform());
    crane.transform().SetPosition({3, 0, 0});
    engine::GameObject& end = scene.CreateGameObject("End", &level->transform());
    end.transform().SetPosition({3, 2, 0});
    auto* mover = AddGimmick<CraneMover>("CraneMover");
    mover->buttonTop = &top.transform();
    mover->crane = &crane.transform();
    mover->end = &end.transform();
    mover->speed = 1;
    // The mover removes itself when its time is up, so the test watches it through a Ref and does
    // not read the raw pointer after that.
    engine::Ref<CraneMover> ref(mover);

    PointAt({3, 3, 0});  // a miss
    Frame();
    engine::Input::SetMouseButton(0, true);
    Frame();
    // Released before the second try, so that the press on the button counts as a new one and not
    // as the first still being held.
    engine::Input::SetMouseButton(0, false);
    EXPECT_FALSE(mover->enabled);
    PointAt({0, 0, 0});
    engine::Input::SetMouseButton(0, true);
    Frame();
    engine::Input::SetMouseButton(0, false);
    EXPECT_TRUE(mover->enabled);
    Run(0.5f);
    EXPECT_NEAR(crane.transform().position().y, 1, 0.1f);  // half way up to the end's height
    EXPECT_NEAR(top.transform().position().y, -0.19f, 1e-3f);
    // Together with the 0.5 s before, this makes 3.2 s since the tap, just past the running time.
    Run(2.7f);
    EXPECT_FALSE(ref);  // removed after 3 s
    const float frozen = crane.transform().position().y;
    Run(0.5f);
    EXPECT_EQ(crane.transform().position().y, frozen);
}

TEST_F(MoverTest, CraneSwingStopsWhenItsRagdollDies) {
    ActiveRagdoll* ragdoll = AddRagdoll("Doll", {5, 0, 0});
    engine::GameObject& arm = scene.CreateGameObject("Arm", &level->transform());
    auto* swing = AddGimmick<CraneSwing>("Swing");
    swing->body = &arm.transform();
    swing->activeRagdoll = ragdoll;
    Run(0.2f);
    // The doll is on the +x side of the arm, which corresponds to a turn of 90° about y.
    EXPECT_NEAR(arm.transform().eulerAngles().y, 90, 1);
    ragdoll->killed = true;
    // Gives the swing time to notice the death before the reference angle is taken. From then on
    // the angle must be exactly equal.
    Run(0.1f);
    const float stopped = arm.transform().eulerAngles().y;
    Run(0.2f);
    EXPECT_EQ(arm.transform().eulerAngles().y, stopped);
}

}  // namespace

namespace {

TEST_F(MoverTest, BrickDropperLetsItsBricksFallAtTheTap) {
    AddBox("Button", {0, 0, 0}, {1, 1, 1});
    engine::Rigidbody* bricks = AddBody("Bricks", {3, 3, 0}, false);
    // A kinematic body ignores gravity, so the bricks hang in place until the tap sets them free.
    bricks->isKinematic = true;
    auto* dropper = AddGimmick<BrickDropper>("Dropper");
    dropper->bricks = bricks;
    Run(0.2f);
    EXPECT_NEAR(bricks->position().y, 3, 1e-4f);
    PointAt({0, 0, 0});
    engine::Input::SetMouseButton(0, true);
    Frame();
    engine::Input::SetMouseButton(0, false);
    Run(0.5f);
    EXPECT_LT(bricks->position().y, 2.5f);
    // The dropper was given no buttonTop. That is logged, but it does not keep the tap from
    // releasing the bricks.
    EXPECT_TRUE(ErrorMentions({"Dropper", "buttonTop"}));
}

}  // namespace
