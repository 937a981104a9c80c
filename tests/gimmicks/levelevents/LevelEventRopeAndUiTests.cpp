/*
 * Checks the level events for space, pachinko and the heart screen, and an umbrella that brakes a
 * fall. The fixtures build ropes, bodies and screens and set the event's fields first, because
 * StartLevel is where the event takes them up or reports the one it lacks. After that, frames,
 * single scheduler runs or direct ManualUpdate calls drive the event. An event that could not
 * start must stay harmless when it is driven anyway, so the failure tests go on calling it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/canvas/Image.h"
#include "engine/canvas/Text.h"
#include "engine/particles/ParticleAttachment.h"
#include "engine/particles/ParticleRope.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/resources/Resources.h"
#include "gimmicks/GimmickRig.h"
#include "gimmicks/levelevents/LevelEventHart.h"
#include "gimmicks/levelevents/LevelEventPachinko.h"
#include "gimmicks/levelevents/LevelEventUniverse.h"
#include "gimmicks/levelevents/LevelUiHart.h"
#include "gimmicks/levelevents/Umbrella.h"
#include "support/TempDir.h"
#include "ui/LevelUi.h"
#include "ui/UiButton.h"

using engine::Vector3;

namespace {

class RopeEventTest : public gimmick_rig::GimmickRig {
protected:
    void SetUp() override {
        GimmickRig::SetUp();
        // Without gravity, a change of velocity comes from the gimmick under test. Tests that
        // measure a fall set gravity again after this.
        engine::Physics::gravity = {};
    }
    /// A ragdoll whose parts fly apart freely (no joints), so each part shows its own forces.
    ActiveRagdoll* AddLooseRagdoll(Vector3 position) {
        ActiveRagdoll* doll = AddRagdoll("Doll", position);
        for (auto& part : doll->joints) engine::Object::Destroy(part->joint.get());
        // Destroy only marks the joints, so they are removed here. Otherwise the caller would get
        // a ragdoll whose parts still hold each other.
        scene.FlushDestroys();
        return doll;
    }
    /// A solver holding a rope of `particles` particles laid from `from` to `to`, its first
    /// particle pinned to an anchor at `from`.
    engine::ParticleRope* AddRope(engine::Transform& parent, int particles, float tearResistance, Vector3 from, Vector3 to) {
        engine::GameObject& solver = scene.CreateGameObject("Ropes", &parent);
        solver.AddComponent<engine::ParticleSolver>();
        engine::GameObject& anchor = scene.CreateGameObject("Anchor", &solver.transform());
        anchor.transform().SetPosition(from);
        engine::GameObject& object = scene.CreateGameObject("Rope", &solver.transform());
        auto* rope = object.AddComponent<engine::ParticleRope>();
        rope->particleCount = particles;
        rope->start = from;
        rope->end = to;
        rope->tearResistance = tearResistance;
        // The attachment sits on the rope's own object, which is where PachinkoTest fetches it
        // with GetComponent.
        auto* pin = object.AddComponent<engine::ParticleAttachment>();
        pin->target = &anchor;
        return rope;
    }
};

TEST_F(RopeEventTest, UniverseLetsOnlyTheMiddleElementTearPushesOnceAndCancelsGravity) {
    engine::Physics::gravity = {0, -9.81f, 0};
    ActiveRagdoll* doll = AddLooseRagdoll({0, 2, 0});
    auto* universe = AddGimmick<LevelEventUniverse>("Universe");
    engine::ParticleRope* rope = AddRope(universe->transform(), 8, 500, {-2, 4, 0}, {-2, 1, 0});
    StartLevel();
    ASSERT_EQ(rope->elementCount(), 7);
    // Eight particles make seven elements, so the middle one has index 3. It keeps the 500 given
    // to the rope and the others get infinity, which leaves one place where the rope can tear.
    for (int e = 0; e < 7; ++e) {
        const float expected = e == 3 ? 500 : std::numeric_limits<float>::infinity();
        EXPECT_EQ(rope->GetTearResistance(e), expected) << e;
    }
    Frame();
    const Vector3 pushed = doll->joints[1]->rigidbody->velocity();  // 600 N for one step on 1 kg
    EXPECT_NEAR(pushed.x, 600 * kStep, 0.5f);
    EXPECT_NEAR(pushed.y, pushed.x, 0.5f);
    // Half a second of free fall would take about 4.9 off the upward speed, and a push repeated
    // each step would add far more. Staying within 0.05 therefore shows both that gravity is
    // cancelled and that the push came once.
    Run(0.5f);
    EXPECT_NEAR(doll->joints[1]->rigidbody->velocity().y, pushed.y, 0.05f) << "no fall while weightless";
}

TEST_F(RopeEventTest, UniverseBobsTheRocketAndTurnsTheEarthWithTheClock) {
    AddRagdoll("Doll", {});
    auto* universe = AddGimmick<LevelEventUniverse>("Universe");
    // The rope's numbers do not matter here, but the event needs one to start, as the next test
    // shows.
    AddRope(universe->transform(), 4, 0, {0, 3, 0}, {0, 1, 0});
    engine::GameObject& rocket = scene.CreateGameObject("Rocket", &level->transform());
    rocket.transform().SetPosition({1, 2, 0});
    engine::GameObject& earth = scene.CreateGameObject("Earth", &level->transform());
    universe->rocket = &rocket.transform();
    universe->earth = &earth.transform();
    StartLevel();
    // The clock is set by hand and no frame runs, so the poses must follow from the time itself
    // and not from a sum over frames. At 10 s the rocket stands at 2 + 0.5 * sin(3), about 2.07,
    // and the earth has turned 10 * 1.5 = 15 degrees.
    engine::Time::time = 10;
    universe->ManualUpdate();
    EXPECT_NEAR(rocket.transform().position().y, 2 + 0.5f * std::sin(3.0f), 1e-4f);
    const engine::Quaternion sway = engine::Quaternion::Euler(8 * std::sin(1.5f), 8 * std::cos(1.5f), 0);
    // The angle between the two rotations is compared, since different Euler angles can describe
    // the same rotation.
    EXPECT_NEAR(engine::Quaternion::Angle(rocket.transform().rotation(), sway), 0, 0.05f);
    EXPECT_NEAR(earth.transform().eulerAngles().y, 15, 0.05f);
    engine::Time::time = 250;  // 375 degrees: one whole turn and 15
    universe->ManualUpdate();
    EXPECT_NEAR(earth.transform().eulerAngles().y, 15, 0.05f);
}

TEST_F(RopeEventTest, UniverseWithoutARopeNamesItAndLeavesTheRagdollToGravity) {
    engine::Physics::gravity = {0, -9.81f, 0};
    ActiveRagdoll* doll = AddLooseRagdoll({0, 2, 0});
    auto* universe = AddGimmick<LevelEventUniverse>("Space");
    StartLevel();
    EXPECT_TRUE(ErrorMentions({"LevelEventUniverse", "Level", "Space", "rope"}));
    Run(0.2f);
    EXPECT_NEAR(doll->joints[1]->rigidbody->velocity().x, 0, 1e-4f) << "no push";
    EXPECT_LT(doll->joints[1]->rigidbody->velocity().y, -1) << "no weightlessness";
    // An event that did not start must also bear an update, here with neither rocket nor earth
    // set.
    universe->ManualUpdate();
}

// Sets up a rope, a hand and a root body whose grip and speed are chosen for each frame, so a test
// can lead the event through grabbing and releasing step by step.
class PachinkoTest : public RopeEventTest {
protected:
    LevelEventPachinko* pachinko = nullptr;
    engine::ParticleAttachment* end = nullptr;
    engine::Rigidbody* root = nullptr;
    PlayerHandTarget* grabbed = nullptr;

    void SetUp() override {
        RopeEventTest::SetUp();
        root = AddBody("Root", {0, 1, 0}, true, false);
        grabbed = root->GetComponent<PlayerHandTarget>();
        pachinko = AddGimmick<LevelEventPachinko>("Pachinko");
        engine::ParticleRope* rope = AddRope(pachinko->transform(), 6, 0, {0, 4, 0}, {0, 1, 0});
        end = rope->GetComponent<engine::ParticleAttachment>();
        // Differs from both thresholds the event sets, 30000 and 10000, so an untouched attachment
        // can be recognised.
        end->breakThreshold = 5;
        pachinko->rope = &rope->gameObject();
        pachinko->playerHand = hand;
        pachinko->ragdoleRootRb = root;
        pachinko->breakSpeed = 3;
    }
    /// One frame with the hand holding the root body or not, and the root moving at `speed`.
    void FrameWith(bool held, float speed) {
        hand->target = held ? grabbed : nullptr;
        root->SetVelocity({speed, 0, 0});
        // Only the clock and the scheduler advance here, with no physics step, so the routine
        // reads exactly the velocity set above.
        engine::Time::BeginFrame(kStep);
        scene.scheduler().RunFrame();
    }
};

TEST_F(PachinkoTest, RopeHoldsHardWhileHeldAndSoftensOnlyOnceTheReleasedRagdollFliesFast) {
    StartLevel();
    ASSERT_EQ(pachinko->attachment(), end);
    struct Case { bool held; float speed; float threshold; const char* why; };
    // The rows build on each other and cannot be reordered. Not held at speed 0 gives 5 before the
    // first grab but 10000 after a fast release, so the result depends on what came before. The
    // speeds 1 and 10 lie on either side of breakSpeed, which is 3.
    const Case cases[] = {
        {false, 0, 5, "nothing happens before the first grab"},
        {true, 0, 30000, "grabbed"},
        {true, 10, 30000, "fast but held"},
        {false, 1, 30000, "released, slower than breakSpeed: keeps the grabbing threshold"},
        {false, 10, 10000, "released and fast"},
        {false, 0, 10000, "slow again, not held"},
        {true, 0, 30000, "grabbed again"},
    };
    for (const Case& c : cases) {
        FrameWith(c.held, c.speed);
        EXPECT_EQ(end->breakThreshold, c.threshold) << c.why;
    }
    EXPECT_TRUE(log.Contains("Grab"));
    EXPECT_TRUE(log.Contains("Release"));
}

TEST_F(PachinkoTest, ARopeWithoutAnAttachmentIsNamedAndTheEventStaysOff) {
    engine::Object::Destroy(end);
    scene.FlushDestroys();
    StartLevel();
    EXPECT_TRUE(ErrorMentions({"LevelEventPachinko", "Pachinko", "attachment"}));
    EXPECT_EQ(pachinko->attachment(), nullptr);
    // With no attachment to change, a grab and a fast release must both pass without touching one.
    FrameWith(true, 0);
    FrameWith(false, 10);
}

TEST_F(PachinkoTest, TheRoutineEndsQuietlyWhenTheAttachmentGoes) {
    StartLevel();
    FrameWith(true, 0);
    // The attachment goes between the grab and the release, while the routine still has the
    // release ahead of it. A fast release would otherwise log its message, so the missing message
    // shows that the routine has ended.
    engine::Object::Destroy(end);
    scene.FlushDestroys();
    FrameWith(false, 10);
    FrameWith(true, 0);
    EXPECT_FALSE(log.Contains("Release"));
}

class HartTest : public gimmick_rig::GimmickRig {
protected:
    testing_support::TempDir assets;
    LevelEventHart* event = nullptr;
    engine::GameObject* heart = nullptr;
    engine::Transform* uiRoot = nullptr;
    ActiveRagdoll* doll = nullptr;

    // Builds the screen template as JSON. Without text only the likeText reference is left out and
    // the Text child stays, so the incomplete screen lacks one field and nothing else.
    static std::string Screen(bool withText) {
        return std::string(R"({ "name": "LikeScreen",
            "components": [{ "type": "LevelUiHart", "likeButton": {"ref": "Like", "component": "UiButton"},
                             "likeImage": {"ref": "Like", "component": "Image"})") +
               (withText ? R"(, "likeText": {"ref": "Like/Text", "component": "Text"})" : "") + R"( }],
            "children": [{ "name": "Like", "components": [{ "type": "RectTransform" }, { "type": "Image" }, { "type": "UiButton" }],
                           "children": [{ "name": "Text", "components": [{ "type": "RectTransform" }, { "type": "Text", "text": "Like" }] }] }] })";
    }

    void SetUp() override {
        GimmickRig::SetUp();
        assets.Write("Ui/LikeScreen.json", Screen(true));
        assets.Write("Ui/LikeScreenNoText.json", Screen(false));
        // Both roots are needed: the screens are written to the temporary folder, while the
        // animation test loads its controller from the project's assets.
        engine::Resources::SetRoots({assets.path(), std::filesystem::path(RAGDOLL_SOURCE_DIR) / "assets"});
        engine::GameObject& levelUi = scene.CreateGameObject("LevelUi");
        uiRoot = &scene.CreateGameObject("UiRoot", &levelUi.transform()).transform();
        // The root starts switched off, so finding it active later shows that the event opened it.
        uiRoot->gameObject().SetActive(false);
        level->ui = levelUi.AddComponent<LevelUi>();
        level->ui->uiRoot = uiRoot;
        doll = AddRagdoll("Doll", {1.5f, 1, 0});
        event = AddGimmick<LevelEventHart>("Hart");
        heart = &scene.CreateGameObject("Heart", &level->transform());
        heart->transform().SetPosition({0, 4, 0});
        event->hart = heart;
    }
};

TEST_F(HartTest, ShowsAGreyLikeAndEachClickTurnsItRedAndPutsTheHeartOverTheHead) {
    event->uiPrefab = "Ui/LikeScreen";
    StartLevel();
    ASSERT_TRUE(event->ui);
    EXPECT_TRUE(uiRoot->gameObject().activeSelf());
    EXPECT_EQ(&event->ui->transform().parent()->gameObject(), &uiRoot->gameObject());
    EXPECT_EQ(event->ui->likeImage->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_FALSE(heart->activeSelf());
    event->ManualUpdate();
    EXPECT_FALSE(heart->activeSelf()) << "no click, no heart";

    // The head is at height 2 and the heart stays at 4, so only x is taken from the head. The text
    // is still "1 Like" after the second click, so clicks are not added up.
    for (float headX : {1.5f, -0.7f}) {  // a second click follows the head again
        doll->head->transform().SetPosition({headX, 2, 0});
        event->ui->likeButton->justClicked = true;
        event->ManualUpdate();
        // No input runs in this test, so the flag is cleared by hand to make it last for a single
        // update, like one click.
        event->ui->likeButton->justClicked = false;
        EXPECT_EQ(event->ui->likeImage->color, (engine::Color{1, 0, 0, 1}));
        EXPECT_EQ(event->ui->likeText->text, "1 Like");
        EXPECT_TRUE(heart->activeSelf());
        EXPECT_NEAR(heart->transform().position().x, headX, 1e-5f);
        EXPECT_NEAR(heart->transform().position().y, 4, 1e-5f);
    }
}

TEST_F(HartTest, TheRagdollWavesFromTheFrameAfterTheStart) {
    auto* animator = scene.CreateGameObject("VirtualBody", &level->transform()).AddComponent<engine::Animator>();
    animator->controller = engine::Resources::Load<engine::AnimatorController>("Animations/RagdollController");
    ASSERT_TRUE(animator->controller);
    doll->virtualAnimator = animator;
    event->uiPrefab = "Ui/LikeScreen";
    StartLevel();
    // StartLevel alone must leave the animator in another state, so that the change can only come
    // from the frame that follows.
    EXPECT_NE(animator->currentStateName(), "Animation");
    Frame();
    EXPECT_EQ(animator->currentStateName(), "Animation");
}

TEST_F(HartTest, AMissingOrIncompleteScreenIsNamedAndTheEventStaysOff) {
    struct Case { const char* prefab; const char* missing; };
    // The three cases fail at different stages: no path is set, the path leads to no screen, and
    // the screen loads but lacks a reference. The error must name the field or the path in
    // question.
    for (Case c : {Case{"", "uiPrefab"}, Case{"Ui/NoSuchScreen", "Ui/NoSuchScreen"},
                   Case{"Ui/LikeScreenNoText", "likeText"}}) {
        // The same event is started again in each round, so an error left from the round before
        // must not satisfy the check.
        log.Clear();
        event->uiPrefab = c.prefab;
        StartLevel();
        EXPECT_TRUE(ErrorMentions({"LevelEventHart", "Hart", c.missing})) << c.prefab;
        EXPECT_FALSE(event->ui) << c.prefab;
        // A screen that was created and then rejected is removed only when destroys are flushed.
        // Without this it could still be counted as a child of the root.
        scene.FlushDestroys();
        EXPECT_EQ(uiRoot->childCount(), 0) << c.prefab;
        event->ManualUpdate();
        EXPECT_TRUE(heart->activeSelf()) << "the heart is left as the template has it";
    }
}

TEST_F(RopeEventTest, AnOpenUmbrellaSlowsTheFallOfWhatItCarriesAndAClosedOneDoesNot) {
    engine::Physics::gravity = {0, -9.81f, 0};
    // Both bodies start at height 50. The free one falls about 20 in the first 2 s and about 31 by
    // the end, so neither test value is disturbed by a landing.
    engine::Rigidbody* free = AddBody("Free", {-1, 50, 0}, false);
    engine::Rigidbody* carried = AddBody("Carried", {1, 50, 0}, false);
    auto* umbrella = carried->gameObject().AddComponent<Umbrella>();
    umbrella->drag = 5;
    // The brake is drag times the falling speed, 5 * 2 = 10 upwards, and it is 0 while the body
    // rises.
    EXPECT_FLOAT_EQ(umbrella->Brake(-2), 10);
    EXPECT_FLOAT_EQ(umbrella->Brake(0.5f), 0) << "no brake while rising";
    Run(2);
    EXPECT_LT(free->velocity().y, -15);
    // At mass 1 the brake balances the weight when 5 * v = 9.81, so v is about 1.96. The speed
    // settles in a few tenths of a second, and 2 s is ample.
    EXPECT_NEAR(carried->velocity().y, -9.81f / 5, 0.2f) << "falls at the speed where the brake meets its weight";
    // Closed, it falls freely again: 0.5 s adds about 4.9 to the 1.96 and gives about 6.9, clearly
    // beyond the 5 asked for below.
    umbrella->Close();
    Run(0.5f);
    EXPECT_LT(carried->velocity().y, -5);
}

}  // namespace
