/*
 * Drives an Animator over a small skeleton and checks which bones it finds, what pose it writes
 * and how it moves between states. Most tests build a controller in code from one-key clips, call
 * Advance with chosen seconds and read the chest's local rotation, so the expected angles can be
 * worked out by hand. The last two load the shipped controller through Resources, one running it
 * by way of the scene's Update and one taking it from a JSON template.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/MathTestUtil.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"

using namespace engine;
using engine::test::Near;
using engine::test::SameRotation;

namespace {

/// A clip that holds `bone` at `euler` degrees (and `offset`) from rest.
std::shared_ptr<AnimationClip> Hold(HumanBodyBones bone, Vector3 euler, float length = 1, bool loop = true,
                                    std::optional<Vector3> offset = std::nullopt) {
    auto clip = std::make_shared<AnimationClip>();
    clip->length = length;
    clip->loop = loop;
    AnimationClip::Track track;
    track.bone = bone;
    // A single key at time 0 gives the same value at every time, so a test's angles depend on
    // blending and not on how far the clip has played.
    track.rotations.push_back({0, Quaternion::Euler(euler)});
    if (offset) track.positions.push_back({0, *offset});
    clip->tracks.push_back(track);
    return clip;
}

/// Character / Armature / Hips / Spine / Chest / Head, with an avatar that names bones both by
/// path and by bare name.
struct AnimatorTest : ::testing::Test, testing_support::EngineGlobalsReset {
    // The order of these members matters. They are initialised from top to bottom and each one
    // uses those above it: Child needs scene, and every bone needs its parent. Scene comes first,
    // so it is also destroyed last, after the references and the pointer into it.
    Scene scene;
    GameObject& root = scene.CreateGameObject("Character");
    Transform& hips = Child("Hips", Child("Armature", root.transform()));
    Transform& spine = Child("Spine", hips);
    Transform& chest = Child("Chest", spine);
    Transform& head = Child("Head", chest);
    Animator* animator = root.AddComponent<Animator>();

    void SetUp() override {
        animator->avatar.SetBone(HumanBodyBones::Hips, "Armature/Hips");
        animator->avatar.SetBone(HumanBodyBones::Spine, "Armature/Hips/Spine");
        animator->avatar.SetBone(HumanBodyBones::Chest, "Chest");
        animator->avatar.SetBone(HumanBodyBones::Head, "Head");
        // No object of this name exists in the fixture. The entry is there for the test that adds
        // the hand later.
        animator->avatar.SetBone(HumanBodyBones::LeftHand, "LeftHand");
    }

    Transform& Child(const char* name, Transform& parent) { return scene.CreateGameObject(name, &parent).transform(); }

    /// Controller with states "A" (chest at rest) and "B" (chest turned 90 degrees about y).
    void UseTwoStates() {
        auto c = std::make_shared<AnimatorController>();
        // The first state added is the one a fresh controller starts in, so tests begin in "A"
        // without calling Play.
        c->AddState("A", Hold(HumanBodyBones::Chest, {0, 0, 0}));
        c->AddState("B", Hold(HumanBodyBones::Chest, {0, 90, 0}));
        animator->controller = c;
    }
    // Angle gives the size of the whole rotation from identity, without a sign. It equals the yaw
    // only while the chest is turned about y alone, as the two-state clips do.
    float ChestYaw() const { return Quaternion::Angle(Quaternion::identity, chest.localRotation()); }
};

} // namespace

TEST_F(AnimatorTest, BonesAreFoundByHumanoidIdThroughTheAvatar) {
    EXPECT_TRUE(animator->isHuman());
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Hips), &hips);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Spine), &spine);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Chest), &chest);  // bare name, found below
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), &head);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::LeftEye), nullptr);  // not in the rig
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::LastBone), nullptr);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::LeftHand), nullptr);  // in the rig, not built yet
    // The lookup that just came back null must not be remembered: once the object exists, the same
    // call has to find it.
    Transform& hand = Child("LeftHand", chest);
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::LeftHand), &hand);

    // Without any bone set in its avatar an Animator is not human, and a lookup answers null.
    Animator* bare = scene.CreateGameObject("Prop").AddComponent<Animator>();
    EXPECT_FALSE(bare->isHuman());
    EXPECT_EQ(bare->GetBoneTransform(HumanBodyBones::Hips), nullptr);
}

TEST_F(AnimatorTest, PoseIsWrittenAsOffsetsFromRestAndOnlyForAnimatedBones) {
    // The chest gets a pose of its own before the controller is assigned and before the first
    // Advance. This is the rest pose that the clip's values are laid over.
    chest.SetLocalRotation(Quaternion::Euler(0, 0, 10));
    chest.SetLocalPosition({0, 0.5f, 0});
    Quaternion spineTurn = Quaternion::Euler(5, 0, 0);
    auto c = std::make_shared<AnimatorController>();
    // The clip carries both a rotation and a position for the chest, and nothing for the spine.
    c->AddState("Lean", Hold(HumanBodyBones::Chest, {20, 0, 0}, 1, true, Vector3{0, 0.1f, 0}));
    animator->controller = c;
    spine.SetLocalRotation(spineTurn);

    animator->Advance(0.1f);
    // The clip's rotation is multiplied on the left of the rest rotation. Swapping the two would
    // give another result, as the turns are about different axes.
    EXPECT_TRUE(SameRotation(chest.localRotation(), Quaternion::Euler(20, 0, 0) * Quaternion::Euler(0, 0, 10)));
    // The position offset is added to rest: 0.5 + 0.1 = 0.6. If the second Advance below started
    // from the written pose instead of from rest, it would give 0.7.
    EXPECT_TRUE(Near(chest.localPosition(), {0, 0.6f, 0}));
    EXPECT_TRUE(SameRotation(spine.localRotation(), spineTurn));  // no clip touches it
    animator->Advance(0.1f);  // offsets do not accumulate frame after frame
    EXPECT_TRUE(Near(chest.localPosition(), {0, 0.6f, 0}));
}

TEST_F(AnimatorTest, CrossFadeBlendsOverItsDurationInSecondsAndEndsInTheTarget) {
    UseTwoStates();
    animator->Advance(0.1f);
    EXPECT_EQ(animator->currentStateName(), "A");
    animator->CrossFade("B", 1.0f);
    for (int i = 1; i <= 3; ++i) {
        // Each step is a quarter of the 1 s fade, so the weight goes 0.25, 0.5, 0.75 and the yaw
        // 22.5, 45, 67.5. The fourth step, after the loop, completes the fade and makes "B" the
        // current state.
        animator->Advance(0.25f);
        SCOPED_TRACE(i);
        EXPECT_TRUE(animator->IsInTransition());
        EXPECT_EQ(animator->nextStateName(), "B");
        EXPECT_NEAR(animator->transitionWeight(), 0.25f * i, 1e-5f);
        EXPECT_NEAR(ChestYaw(), 90 * 0.25f * i, 1e-2f);
    }
    animator->Advance(0.25f);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->currentStateName(), "B");
    EXPECT_NEAR(ChestYaw(), 90, 1e-2f);

    animator->speed = 2;  // the fade runs on the animator's clock
    animator->CrossFade("A", 1.0f);
    animator->Advance(0.25f);
    // At speed 2, an Advance of 0.25 s counts as 0.5 s, half of the 1 s fade.
    EXPECT_NEAR(animator->transitionWeight(), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, InterruptedCrossFadeStartsFromThePoseOfTheMoment) {
    UseTwoStates();
    // No Advance has run yet, so the fade starts straight from the default state "A".
    animator->CrossFade("B", 1.0f);
    animator->Advance(0.5f);
    ASSERT_NEAR(ChestYaw(), 45, 1e-2f);
    // Restarting the fade here would drop the weight back to 0, and code that asks for the same
    // state every frame would never arrive in it.
    animator->CrossFade("B", 1.0f);  // already blending into B: ignored
    EXPECT_NEAR(animator->transitionWeight(), 0.5f, 1e-5f);

    // The new fade starts from the blended 45 degrees. A quarter of the way to A's 0 leaves 45 *
    // 0.75 = 33.75; starting from B's own pose would give 67.5.
    animator->CrossFade("A", 1.0f);
    animator->Advance(0.25f);
    EXPECT_NEAR(ChestYaw(), 45 * 0.75f, 1e-2f);  // no jump back to A's or B's own pose
    // 0.25 + 1.0 s runs past the end of the fade. The excess must leave the chest exactly in A's
    // pose and not beyond it.
    animator->Advance(1.0f);
    EXPECT_EQ(animator->currentStateName(), "A");
    EXPECT_NEAR(ChestYaw(), 0, 1e-2f);

    animator->CrossFade("B", 0);  // no duration: a cut
    EXPECT_FALSE(animator->IsInTransition());
    // The cut changes the state at once, but the pose is checked only after an Advance, which is
    // what writes the bones.
    animator->Advance(0.01f);
    EXPECT_NEAR(ChestYaw(), 90, 1e-2f);

    LogCapture log;
    // An unknown state is reported and leaves the animator where it was.
    animator->CrossFade("Missing", 1.0f);
    EXPECT_TRUE(log.Contains("no state \"Missing\""));
    EXPECT_EQ(animator->currentStateName(), "B");
}

TEST_F(AnimatorTest, TriggersAndConditionsFollowTheControllersTransitions) {
    auto c = std::make_shared<AnimatorController>();
    int idle = c->AddState("Idle", Hold(HumanBodyBones::Chest, {0, 0, 0}));
    int wave = c->AddState("Wave", Hold(HumanBodyBones::Chest, {0, 30, 0}, 1, false));
    // A state may have no clip at all. "Sit" is used only for its name here.
    int sit = c->AddState("Sit", nullptr);
    int go = c->AddParameter("Go", AnimatorController::ParameterType::Trigger);
    int seated = c->AddParameter("Seated", AnimatorController::ParameterType::Bool);
    using Mode = AnimatorController::Condition::Mode;
    // A transition kept on the controller itself can fire from whichever state is current, so
    // "Wave" needs no transition listed under "Idle".
    c->anyStateTransitions.push_back({wave, {{go, Mode::If, 0}}, false, 1, 0, 0});
    // This one has no condition: reaching the exit time is enough to leave "Wave". The clip lasts
    // 1 s, so an exit time of 1.0 is its end.
    c->states[size_t(wave)].transitions.push_back({idle, {}, true, 1.0f, 0, 0});
    c->states[size_t(idle)].transitions.push_back({sit, {{seated, Mode::If, 0}}, false, 1, 0, 0});
    animator->controller = c;

    animator->SetTrigger("Go");
    // Taking the trigger back before an Advance has looked at it must leave no trace, hence still
    // "Idle" below.
    animator->ResetTrigger("Go");
    animator->Advance(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Idle");

    animator->SetTrigger("Go");
    animator->Advance(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Wave");
    // At most 0.6 s of the 1 s clip have played by now, so the exit time is not reached. The next
    // 0.5 s reach it.
    animator->Advance(0.5f);
    EXPECT_EQ(animator->currentStateName(), "Wave");
    animator->Advance(0.5f);  // past its exit time
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // A trigger that stayed set would send "Idle" back to "Wave" here through the any-state
    // transition.
    animator->Advance(0.1f);  // the trigger was used up
    EXPECT_EQ(animator->currentStateName(), "Idle");

    animator->SetBool("Seated", true);
    EXPECT_TRUE(animator->GetBool("Seated"));
    animator->Advance(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Sit");

    LogCapture log;
    animator->SetTrigger("Nope");
    // "Seated" was added as a Bool. Setting it as a float is reported with the names of the
    // parameter and the object.
    animator->SetFloat("Seated", 1);
    EXPECT_TRUE(log.Contains("no parameter \"Nope\""));
    EXPECT_TRUE(log.Contains("\"Seated\" of Character is of another type"));
}

TEST_F(AnimatorTest, CullingModesDecideWhatRunsOffScreen) {
    struct Case { Animator::CullingMode mode; bool timeRuns; bool poseWritten; };
    const Case cases[] = {
        {Animator::CullingMode::AlwaysAnimate, true, true},
        {Animator::CullingMode::CullUpdateTransforms, true, false},
        {Animator::CullingMode::CullCompletely, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.mode));
        UseTwoStates();
        animator->controller = std::make_shared<AnimatorController>(*animator->controller);  // a fresh run
        // The round before left the chest at 90 degrees. Without this reset, a mode that writes no
        // pose would still read 90.
        chest.SetLocalRotation(Quaternion::identity);
        animator->cullingMode = c.mode;
        animator->Play("B");
        animator->SetVisible(false);
        animator->Advance(0.5f);
        // The clip is 1 s long, so 0.5 s of running time is a normalized time of 0.5. With
        // CullCompletely the clock stays at 0.
        EXPECT_NEAR(animator->normalizedTime(), c.timeRuns ? 0.5f : 0.0f, 1e-5f);
        EXPECT_NEAR(ChestYaw(), c.poseWritten ? 90 : 0, 1e-2f);
        // Once visible again, every mode writes the pose on the next Advance, including the two
        // that held it back.
        animator->SetVisible(true);
        animator->Advance(0.5f);
        EXPECT_NEAR(ChestYaw(), 90, 1e-2f);
    }
}

TEST_F(AnimatorTest, ShippedRagdollControllerBreathesAndReturnsFromTheGesture) {
    Resources::SetRoots({});
    auto controller = Resources::Load<AnimatorController>("Animations/RagdollController");
    ASSERT_TRUE(controller);
    ASSERT_GE(controller->FindState("Idle"), 0);
    ASSERT_GE(controller->FindState("Animation"), 0);
    const auto& idleClip = controller->states[size_t(controller->FindState("Idle"))].clip;
    const auto& gestureClip = controller->states[size_t(controller->FindState("Animation"))].clip;
    ASSERT_TRUE(idleClip && gestureClip);
    EXPECT_TRUE(idleClip->loop);
    EXPECT_FALSE(gestureClip->loop);
    animator->controller = controller;

    // Through the scene's own Update, as in the game.
    auto frames = [&](float seconds) {
        // Adding 0.5 rounds to the nearest whole frame, where a plain cast could lose one to float
        // error. For 1.3 s this gives 78 frames.
        for (int i = 0; i < int(seconds * 60 + 0.5f); ++i) {
            Time::BeginFrame(1.0f / 60);
            scene.Update();
        }
    };
    frames(0.1f);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    Quaternion early = chest.localRotation();
    frames(1.3f);
    EXPECT_GT(Quaternion::Angle(early, chest.localRotation()), 1.0f);  // the chest breathes
    EXPECT_LT(Quaternion::Angle(Quaternion::identity, chest.localRotation()), 10.0f);  // gently

    animator->CrossFade("Animation", 0.2f);
    // One second covers the 0.2 s fade. The gesture does not loop, and running its full length on
    // top takes it to its end and back to "Idle" without a call from the test.
    frames(1.0f);
    EXPECT_EQ(animator->currentStateName(), "Animation");
    frames(gestureClip->length);
    EXPECT_EQ(animator->currentStateName(), "Idle");
}

TEST(AnimatorTemplateTest, ControllerAndAvatarComeFromTemplatesAndBadBonesAreNamed) {
    testing_support::TempDir assets;
    // Two roots are needed: the templates written below lie in the temporary directory, while the
    // controller they name comes from the source tree's assets.
    Resources::SetRoots({assets.path(), std::filesystem::path(RAGDOLL_SOURCE_DIR) / "assets"});
    assets.Write("Things/Dummy.json", R"({
        "name": "Dummy",
        "components": [{ "type": "Animator", "controller": "Animations/RagdollController", "cullingMode": 0,
                         "avatar": { "Hips": "Hips", "Head": "Hips/Head" } }],
        "children": [{ "name": "Hips", "children": [{ "name": "Head" }] }]
    })");
    assets.Write("Things/BadRig.json", R"({
        "name": "BadRig",
        "components": [{ "type": "Animator", "avatar": { "Tail": "Hips/Tail" } }]
    })");
    Scene scene;
    Scene::SetActive(&scene);
    auto dummy = Resources::Load<Template>("Things/Dummy");
    ASSERT_TRUE(dummy);
    GameObject* copy = Instantiate(*dummy, nullptr, &scene);
    ASSERT_TRUE(copy);
    Animator* animator = copy->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->controller);
    EXPECT_EQ(animator->controller->resourcePath, "Animations/RagdollController");
    // The avatar in the template holds paths, which have to resolve inside the new copy, starting
    // from the object that carries the Animator.
    EXPECT_EQ(animator->GetBoneTransform(HumanBodyBones::Head), copy->transform().Find("Hips/Head"));

    LogCapture log;
    // One unknown bone name refuses the whole template, and the log names both the file and the
    // bone.
    EXPECT_FALSE(Resources::Load<Template>("Things/BadRig"));
    EXPECT_TRUE(log.Contains("BadRig.json"));
    EXPECT_TRUE(log.Contains("unknown humanoid bone \"Tail\""));
    // The active scene is a global pointer to a local object, so it is cleared before the scene
    // goes out of scope. The roots are global as well.
    Scene::SetActive(nullptr);
    Resources::SetRoots({});
}
