/*
 * Checks the ragdoll as a whole: standing up, losing that ability, being killed, its set-up, and
 * the building of its virtual body. FixedUpdate reads the ground flags of the parts, runs the air
 * and ground timers, sets the upward pull on head and feet and decides whether the ragdoll is
 * killed. Some tests run the full world through Step, while others call only the ragdoll's own
 * step with the ground flags set by hand, which gives exact timings. The last group builds a small
 * rig by hand and passes it to SetComponent.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/PhysicMaterial.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/player/PlayerHandTarget.h"
#include "tests/game/player/RagdollFixture.h"

namespace ragdoll_test {
namespace {

using engine::ConfigurableJoint;
using engine::Vector3;

class ActiveRagdollTest : public RagdollFixture {
protected:
    /// Sets every part's ground contact, as contact events would.
    static void SetGrounded(ActiveRagdoll& ragdoll, bool grounded) {
        for (auto& joint : ragdoll.joints) joint->ground = grounded;
    }
    /// The ragdoll's own physics step alone, without the world: the timers see only `grounded`.
    static void RagdollSteps(ActiveRagdoll& ragdoll, bool grounded, int steps) {
        // The flags are set again before each step, so every step sees the same contact whatever
        // the one before left in them.
        for (int i = 0; i < steps; ++i) {
            SetGrounded(ragdoll, grounded);
            ragdoll.FixedUpdate();
        }
    }
    static float HeadForce(ActiveRagdoll& ragdoll) { return ragdoll.head->constantForce->force.y; }
    // Reads the left foot only; a test that needs the right foot has to read it separately.
    static float FootForce(ActiveRagdoll& ragdoll) { return ragdoll.leftFoot->constantForce->force.y; }
};

TEST_F(ActiveRagdollTest, StandsByItselfOnThePlayPlane) {
    ActiveRagdoll& ragdoll = Spawn();
    const Vector3 start = ragdoll.hips->transform().position();
    // The extremes are gathered at each step and not just at the end, so a wobble that later
    // settles still fails the test.
    float lowest = start.y, highest = start.y, widest = 0, deepest = 0;
    for (int i = 0; i < 500; ++i) {  // 10 s at 50 Hz
        Step();
        const Vector3 hips = ragdoll.hips->transform().position();
        lowest = std::min(lowest, hips.y);
        highest = std::max(highest, hips.y);
        widest = std::max(widest, std::fabs(hips.x - start.x));
        // Measured from z = 0, the play plane, and not from the start, unlike the sideways drift
        // in x.
        deepest = std::max(deepest, std::fabs(hips.z));
    }
    EXPECT_GT(lowest, start.y - 0.04f);
    EXPECT_LT(highest, start.y + 0.04f);
    EXPECT_LT(widest, 0.05f);
    EXPECT_LT(deepest, 0.001f);
    EXPECT_GT(ragdoll.head->transform().position().y, start.y + 0.5f) << "upright";
    EXPECT_TRUE(ragdoll.standUp);
    EXPECT_FALSE(ragdoll.killed);
    EXPECT_NEAR(HeadForce(ragdoll), ragdoll.headForce, 1e-3f) << "a grounded, unbroken ragdoll pulls with full force";
}

TEST_F(ActiveRagdollTest, StandUpForcesGrowFromLevelStartOnTheGround) {
    ActiveRagdoll& ragdoll = Spawn();
    RagdollSteps(ragdoll, true, 1);
    // The pull grows with the time on the ground: one step of 0.02 s gives 2% of 500, or 10, to
    // the head, and 2% of 100 split over two feet, or 1, to each foot.
    EXPECT_NEAR(HeadForce(ragdoll), 0.02f * 500, 1e-3f);
    EXPECT_NEAR(FootForce(ragdoll), 0.02f * 100 * 0.5f, 1e-3f) << "each foot takes half";
    RagdollSteps(ragdoll, true, 24);
    EXPECT_NEAR(HeadForce(ragdoll), 0.5f * 500, 0.01f);
    RagdollSteps(ragdoll, true, 30);
    // 55 steps make 1.1 s, but the growth stops at the full value, so the head has 500 and each
    // foot 50.
    EXPECT_FLOAT_EQ(HeadForce(ragdoll), 500);
    EXPECT_FLOAT_EQ(ragdoll.rightFoot->constantForce->force.y, 50);
}

TEST_F(ActiveRagdollTest, AirAndGroundTimersSwitchTheStandUpPhase) {
    ActiveRagdoll& ragdoll = Spawn();
    // 60 steps are 1.2 s, enough to reach the full pull, so the drop to zero below comes from
    // leaving the ground.
    RagdollSteps(ragdoll, true, 60);
    ASSERT_FLOAT_EQ(HeadForce(ragdoll), 500);

    RagdollSteps(ragdoll, false, 1);
    EXPECT_TRUE(ragdoll.standUp);
    // The pull stops with the first step in the air, while the stand-up phase itself stays on
    // until the air timer passes 1 s.
    EXPECT_EQ(HeadForce(ragdoll), 0) << "no pull in the air";
    RagdollSteps(ragdoll, false, 48);
    EXPECT_TRUE(ragdoll.standUp) << "0.98 s in the air";
    // Starts at 49 because 1 + 48 air steps have already run. The bound of 100 ends the loop if
    // the phase does not switch.
    int steps = 49;
    while (ragdoll.standUp && steps < 100) RagdollSteps(ragdoll, false, 1), ++steps;
    // Fifty steps of 0.02 s add up to 1 s only within float rounding, so the switch may fall on
    // step 50 or 51.
    EXPECT_NEAR(steps, 51, 1) << "off once more than 1 s in the air";
    EXPECT_EQ(ragdoll.airTime, 0) << "timers reset at the switch";

    RagdollSteps(ragdoll, true, 49);
    EXPECT_FALSE(ragdoll.standUp);
    EXPECT_EQ(HeadForce(ragdoll), 0) << "no pull while the phase is off";
    // Again 49 steps have run, this time on the ground, and the same 1 s rule applies in the other
    // direction.
    steps = 49;
    while (!ragdoll.standUp && steps < 100) RagdollSteps(ragdoll, true, 1), ++steps;
    EXPECT_NEAR(steps, 51, 1) << "on once more than 1 s on the ground";
    EXPECT_EQ(HeadForce(ragdoll), 0) << "and the pull starts again from zero";
    RagdollSteps(ragdoll, true, 25);
    EXPECT_NEAR(HeadForce(ragdoll), 250, 0.01f);
    RagdollSteps(ragdoll, true, 24);
    // 25 + 24 steps are 0.98 s since the phase came back, so the pull is about 490. The two steps
    // after this take it past 1 s and to the full 500.
    EXPECT_LT(HeadForce(ragdoll), 500);
    RagdollSteps(ragdoll, true, 2);
    EXPECT_FLOAT_EQ(HeadForce(ragdoll), 500) << "full one second later";
}

TEST_F(ActiveRagdollTest, DroppedFromAHeightStopsAndStartsStandingAgain) {
    ActiveRagdoll& ragdoll = Spawn({0, 9, 0});
    int steps = 0;
    while (ragdoll.standUp && steps < 100) Step(), ++steps;
    // A fall of 9 m takes about 1.35 s, some 68 steps, so the phase switches off around step 51
    // while the doll is still falling.
    EXPECT_FALSE(ragdoll.standUp);
    EXPECT_NEAR(steps, 51, 1) << "off just after 1 s in the air";
    while (!ragdoll.standUp && steps < 400) Step(), ++steps;
    ASSERT_TRUE(ragdoll.standUp) << "back on after more than 1 s on the ground";
    // The pull starts from zero when the phase returns and needs 1 s to grow, so 75 steps, or 1.5
    // s, give the body time to rise.
    Step(75);
    EXPECT_GT(ragdoll.head->transform().position().y, 1.3f) << "stood up again (the neck is at 1.47 m standing)";
}

TEST_F(ActiveRagdollTest, KilledAtItsBrokenJointCount) {
    struct Case { int killedCount; int breaks; bool killed; };
    for (Case c : {Case{1, 1, true}, Case{3, 2, false}, Case{3, 3, true}}) {
        SCOPED_TRACE(testing::Message() << c.killedCount << " " << c.breaks);
        ActiveRagdoll& ragdoll = Spawn({float(ragdolls.size()) * 3, 0, 0}, [&](ActiveRagdoll& r) { r.killedCount = c.killedCount; });
        // Brings the pull to its full value first, so the zeros checked at the end are caused by
        // the breaks.
        RagdollSteps(ragdoll, true, 60);
        const HumanBodyBones parts[] = {HumanBodyBones::LeftHand, HumanBodyBones::RightHand, HumanBodyBones::LeftLowerArm};
        for (int i = 0; i < c.breaks; ++i) Part(ragdoll, parts[i]).BreakJoint();
        EXPECT_FALSE(ragdoll.killed) << "decided in the next physics step";
        RagdollSteps(ragdoll, true, 1);
        EXPECT_EQ(ragdoll.killed, c.killed);
        // This holds for the case with 2 breaks and a killedCount of 3 as well: one broken part is
        // enough to end the pull, even when the ragdoll is not killed.
        EXPECT_EQ(HeadForce(ragdoll), 0) << "a broken ragdoll does not stand up";
        EXPECT_EQ(FootForce(ragdoll), 0);
    }
}

TEST_F(ActiveRagdollTest, JustRunBreakTakesTheWholeBodyApartAtTheNextStep) {
    ActiveRagdoll& ragdoll = Spawn();
    Step(10);
    ragdoll.justRunBreak = true;
    Step();
    // The flag is a request that the step uses up, so the break is not run again in the following
    // step.
    EXPECT_FALSE(ragdoll.justRunBreak);
    EXPECT_TRUE(ragdoll.killed);
    EXPECT_FALSE(ragdoll.standUp);
    for (auto& joint : ragdoll.joints) {
        EXPECT_EQ(joint->joint, nullptr);
        EXPECT_EQ(joint->GetComponent<ConfigurableJoint>(), nullptr) << joint->name();
        EXPECT_FLOAT_EQ(joint->collider->material.staticFriction, 0.6f);
        // A break changes the combine mode as well as the friction value. Until then the parts use
        // Minimum, with 0 on the body and 1 on the feet.
        EXPECT_EQ(joint->collider->material.frictionCombine, engine::PhysicMaterial::Combine::Average);
    }
    EXPECT_EQ(HeadForce(ragdoll), 0);
}

TEST_F(ActiveRagdollTest, InitializationSetsUpEveryPart) {
    // The scaled mass checked below shows that the callback runs before initialization; a
    // massScale set later would come too late for this.
    ActiveRagdoll& ragdoll = Spawn({}, [](ActiveRagdoll& r) { r.massScale = 2; });
    ASSERT_EQ(ragdoll.joints.size(), 16u);
    EXPECT_EQ(ragdoll.hips->bone, HumanBodyBones::Hips);
    EXPECT_EQ(ragdoll.head->bone, HumanBodyBones::Head);
    EXPECT_EQ(ragdoll.leftFoot->bone, HumanBodyBones::LeftFoot);
    EXPECT_EQ(ragdoll.rightFoot->bone, HumanBodyBones::RightFoot);
    EXPECT_FLOAT_EQ(ragdoll.head->rigidbody->mass, 12) << "6 kg, scaled by 2";

    for (auto& joint : ragdoll.joints) {
        SCOPED_TRACE(joint->name());
        EXPECT_EQ(joint->activeRagdoll.get(), &ragdoll);
        const bool isHips = joint->bone == HumanBodyBones::Hips;
        EXPECT_EQ(joint->GetComponent<PlayerHandTarget>() != nullptr, !isHips) << "every part but the hips is grabbable";
        ConfigurableJoint& cj = *joint->joint;
        EXPECT_EQ(cj.zMotion, ConfigurableJoint::Motion::Locked);
        EXPECT_EQ(cj.projectionMode, ConfigurableJoint::ProjectionMode::PositionAndRotation);
        EXPECT_EQ(cj.rotationDriveMode, ConfigurableJoint::RotationDriveMode::Slerp);
        // The hips have a fixed drive limit of 40, while the other parts take the ragdoll's force.
        EXPECT_FLOAT_EQ(cj.slerpDrive.maximumForce, isHips ? 40.0f : ragdoll.force);
        const bool foot = joint == ragdoll.leftFoot || joint == ragdoll.rightFoot;
        EXPECT_FLOAT_EQ(joint->collider->material.staticFriction, foot ? 1.0f : 0.0f);
        EXPECT_EQ(joint->collider->material.frictionCombine, engine::PhysicMaterial::Combine::Minimum);
        EXPECT_FALSE(joint->materials.empty()) << "every part shows on the mesh";
        // Goes through the pairs in both orders and includes each collider with itself, so the
        // ignore query has to hold for those too.
        for (auto& other : ragdoll.joints)
            EXPECT_TRUE(engine::Physics::GetIgnoreCollision(*joint->collider, *other->collider));
    }
    ConfigurableJoint& hips = *ragdoll.hips->joint;
    EXPECT_EQ(hips.angularXMotion, ConfigurableJoint::Motion::Free) << "overrideHips";
    ConfigurableJoint& spine = *Part(ragdoll, HumanBodyBones::Spine).joint;
    EXPECT_FLOAT_EQ(spine.lowAngularXLimit.limit, -50);
    // The spine may bend about x only, down to the low limit of -50; its y and z axes are locked.
    EXPECT_EQ(spine.angularXMotion, ConfigurableJoint::Motion::Limited);
    EXPECT_EQ(spine.angularYMotion, ConfigurableJoint::Motion::Locked);
    EXPECT_EQ(spine.angularZMotion, ConfigurableJoint::Motion::Locked);
    EXPECT_EQ(ragdoll.head->joint->angularYMotion, ConfigurableJoint::Motion::Locked);
    EXPECT_EQ(Part(ragdoll, HumanBodyBones::LeftUpperArm).joint->angularYMotion, ConfigurableJoint::Motion::Limited);
}

TEST_F(ActiveRagdollTest, ARagdollWithoutPartsOrWithAPartWithoutAJointStillStarts) {
    engine::GameObject& empty = scene.CreateGameObject("Empty");
    auto* bare = empty.AddComponent<ActiveRagdoll>();
    // This ragdoll is not made by Spawn, so the test starts its level itself.
    bare->StartLevel();
    Step();
    EXPECT_TRUE(bare->initialized());
    EXPECT_EQ(empty.GetComponentInChildren<PlayerHandTarget>(), nullptr);
    EXPECT_FALSE(bare->killed) << "0 broken joints is below killedCount 1";

    ActiveRagdoll& ragdoll = Spawn({3, 0, 0}, [](ActiveRagdoll& r) {
        ActiveRagdollJoint& hand = *r.joints[6];
        // Removed in the callback, before initialization, so set-up meets a part whose joint is
        // missing. It must log that part by name and carry on.
        engine::Object::DestroyImmediate(hand.joint.get());
    });
    EXPECT_TRUE(log.Contains("[ActiveRagdoll.Initialize] Ragdoll: the part hand_L has no ConfigurableJoint"));
    Step(5);
    EXPECT_FALSE(ragdoll.killed);
}

TEST_F(ActiveRagdollTest, ManualUpdateHoldsHipsAndBrokenEndsOnThePlayPlane) {
    ActiveRagdoll& ragdoll = Spawn();
    Step(5);
    auto push = [](ActiveRagdollJoint& part, float dz) {
        part.transform().SetPosition(part.transform().position() + Vector3{0, 0, dz});
    };
    // The bones are nested, so moving the hips back onto the plane carries every part with it.
    push(*ragdoll.hips, 0.3f);
    // ManualUpdate corrects the position directly, so no physics step is needed before the check.
    ragdoll.ManualUpdate();
    EXPECT_NEAR(ragdoll.hips->transform().position().z, 0, 1e-5f);

    ActiveRagdollJoint& hand = Part(ragdoll, HumanBodyBones::RightHand);
    ragdoll.head->BreakJoint();
    push(*ragdoll.head, -0.4f);
    push(hand, 0.2f);
    // Taken after the push, so the exact comparison below shows that the hand stays off the plane
    // where it was left. The correction applies to a broken end, and this hand is still attached.
    const float handZ = hand.transform().position().z;
    ragdoll.ManualUpdate();
    EXPECT_NEAR(ragdoll.head->transform().position().z, 0, 1e-5f) << "a broken head";
    EXPECT_EQ(hand.transform().position().z, handZ) << "an unbroken hand is left alone";
}

TEST_F(ActiveRagdollTest, PlayAnimationCrossFadesTheVirtualBody) {
    ActiveRagdoll& ragdoll = Spawn();
    Step();
    ragdoll.PlayAnimation("Animation", 0.2f);
    Step();
    // One step of 0.02 s is well inside the 0.2 s fade, so the new state is still the next one and
    // not yet the current one.
    EXPECT_EQ(ragdoll.virtualAnimator->nextStateName(), "Animation");
}

class SetComponentTest : public RagdollFixture {};

// The rig is Doll, Real, Pelvis, Skull and Tip, each nested in the one before, with joints on
// Pelvis and Skull only. The offset of Real and the 10 degree tilt of Skull are there to be found
// again in the mirrored body, since default values would match even if nothing was copied.
TEST_F(SetComponentTest, BuildsTheVirtualBodyAndTheJointList) {
    engine::GameObject& root = scene.CreateGameObject("Doll");
    auto* ragdoll = root.AddComponent<ActiveRagdoll>();
    engine::GameObject& real = scene.CreateGameObject("Real", &root.transform());
    real.transform().SetLocalPosition({0, 0.1f, 0});
    auto* animator = real.AddComponent<engine::Animator>();
    engine::GameObject& hips = scene.CreateGameObject("Pelvis", &real.transform());
    hips.transform().SetLocalPosition({0, 1, 0});
    hips.AddComponent<engine::Rigidbody>();
    hips.AddComponent<engine::SphereCollider>();
    hips.AddComponent<ConfigurableJoint>();
    engine::GameObject& head = scene.CreateGameObject("Skull", &hips.transform());
    head.transform().SetLocalPosition({0, 0.6f, 0});
    head.transform().SetLocalEulerAngles({0, 0, 10});
    head.AddComponent<engine::Rigidbody>();
    head.AddComponent<engine::SphereCollider>();
    head.AddComponent<ConfigurableJoint>()->connectedBody = hips.GetComponent<engine::Rigidbody>();
    scene.CreateGameObject("Tip", &head.transform());  // no joint: mirrored, not a part
    // The bone paths start below the object that carries the animator, so "Real" is not part of
    // them.
    animator->avatar.SetBone(HumanBodyBones::Hips, "Pelvis");
    animator->avatar.SetBone(HumanBodyBones::Head, "Pelvis/Skull");

    // Called without a realBody: it must only log a request to set one. The log is then cleared,
    // so the next message belongs to the second call.
    ragdoll->SetComponent();
    EXPECT_TRUE(log.Contains("realBody に値をセットしてください"));
    log.Clear();
    ragdoll->realBody = &real;
    ragdoll->SetComponent();
    ASSERT_NE(ragdoll->virtualBody, nullptr);
    EXPECT_TRUE(log.Contains("VirtualBodyを作成します"));

    engine::Transform& mirror = ragdoll->virtualBody->transform();
    EXPECT_EQ(ragdoll->virtualBody->name, "VirtualBody");
    // The virtual body becomes a sibling of Real under the root and not a child of it.
    EXPECT_EQ(mirror.parent(), &root.transform());
    EXPECT_EQ(mirror.localPosition(), Vector3(0, 0.1f, 0));
    ASSERT_NE(mirror.Find("Pelvis/Skull/Tip"), nullptr);
    EXPECT_LT(engine::Quaternion::Angle(mirror.Find("Pelvis/Skull")->localRotation(), head.transform().localRotation()), 1e-3f);
    auto* capsule = ragdoll->virtualBody->GetComponent<engine::CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->center, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(capsule->height, 2.1f);
    ASSERT_NE(ragdoll->virtualAnimator, nullptr);
    EXPECT_EQ(ragdoll->virtualAnimator->avatar, animator->avatar);
    EXPECT_EQ(ragdoll->virtualAnimator->cullingMode, engine::Animator::CullingMode::AlwaysAnimate);

    // Two parts for three mirrored bones, since Tip has no joint.
    ASSERT_EQ(ragdoll->joints.size(), 2u);
    ActiveRagdollJoint& skull = *ragdoll->joints[1];
    EXPECT_EQ(skull.bone, HumanBodyBones::Head);
    EXPECT_EQ(skull.target.get(), mirror.Find("Pelvis/Skull"));
    EXPECT_EQ(skull.joint.get(), head.GetComponent<ConfigurableJoint>());
    // The test gave the head no ConstantForce, so SetComponent must have added it.
    EXPECT_NE(skull.constantForce, nullptr);
    EXPECT_TRUE(skull.initialized);
    EXPECT_LT(engine::Quaternion::Angle(skull.startLocalRotation, head.transform().localRotation()), 1e-3f);

    // Built again: the same virtual body, no second force carrier.
    ragdoll->SetComponent();
    // The two children are Real and VirtualBody; a second virtual body would make three.
    EXPECT_EQ(root.transform().childCount(), 2);
    EXPECT_EQ(head.GetComponents<engine::ConstantForce>().size(), 1u);
}

TEST_F(SetComponentTest, RefusesARealBodyWithoutAHumanRig) {
    engine::GameObject& root = scene.CreateGameObject("Doll");
    auto* ragdoll = root.AddComponent<ActiveRagdoll>();
    engine::GameObject& real = scene.CreateGameObject("Real", &root.transform());
    ragdoll->realBody = &real;
    ragdoll->SetComponent();
    EXPECT_TRUE(log.Contains("realBody のAnimatorが不正です"));
    // The first call failed for lack of an Animator. This one has an Animator but no bones set in
    // its avatar, and must be refused with the same message.
    real.AddComponent<engine::Animator>();
    log.Clear();
    ragdoll->SetComponent();
    EXPECT_TRUE(log.Contains("realBody のAnimatorが不正です"));
    // Neither refusal may leave a half-built virtual body behind.
    EXPECT_EQ(ragdoll->virtualBody, nullptr);
}

}  // namespace
}  // namespace ragdoll_test
