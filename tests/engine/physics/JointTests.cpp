/*
 * Runs joints and constant forces through simulation steps and compares the resulting poses,
 * speeds and break events with values that can be worked out by hand. The tests build bodies in
 * the fixture's scene, set up a joint, step for a known time and then read the outcome.
 * Single-body cases share a hanging ball, while the chain cases share a builder and a pose
 * measure, so the sign of the bend has to agree between those two. Settings are written before the
 * first step that should feel them, and a component that may be destroyed is followed through a
 * Ref rather than its raw pointer.
 */
#include "PhysicsFixture.h"

#include "engine/core/Mathf.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/SpringJoint.h"

namespace physics_test {
namespace {

using Motion = ConfigurableJoint::Motion;

/// Counts OnJointBreak on the joint's object.
struct BreakListener : Component {
    int breaks = 0;
    float lastForce = 0;
    // The count shows that one overload reports one break, not one per step, and the force kept is
    // that of the latest call.
    void OnJointBreak(float force) override {
        ++breaks;
        lastForce = force;
    }
};

struct JointTest : PhysicsTest {
    /// A 1 kg ball hanging from the world at the origin by a joint that locks all linear motion.
    ConfigurableJoint& Hanging(Rigidbody*& body) {
        body = &Ball({0, -1, 0}, 0.2f, 1);
        // With gravity off the joint carries nothing but the load a test adds, so that load can be
        // compared directly with the break limits.
        body->useGravity = false;
        auto* joint = body->gameObject().AddComponent<ConfigurableJoint>();
        // The anchor is in the ball's own space: one unit above a centre at y = -1 is the world
        // origin. No connectedBody is set, so the world holds the other end.
        joint->anchor = {0, 1, 0};
        joint->xMotion = joint->yMotion = joint->zMotion = Motion::Locked;
        return *joint;
    }
};

TEST_F(JointTest, BreakForceOfOneHundredBreaksUnderTwoHundredNotUnderFifty) {
    for (float pull : {50.0f, 200.0f}) {
        SCOPED_TRACE(pull);
        Rigidbody* body = nullptr;
        ConfigurableJoint& joint = Hanging(body);
        joint.breakForce = 100;
        auto* listener = body->gameObject().AddComponent<BreakListener>();
        // The joint may be destroyed while stepping. The plain reference would then dangle,
        // whereas the Ref compares equal to null, so the breaking branch below reads only the
        // handle.
        Ref<ConfigurableJoint> handle = &joint;
        auto* push = body->gameObject().AddComponent<ConstantForce>();
        push->force = {0, -pull, 0};
        // Two seconds of steps. A 1 kg ball freed under 200 N accelerates at about 200 units per
        // second squared and passes y = -5 within a fraction of a second.
        Step(100);
        if (pull > 100) {
            EXPECT_EQ(listener->breaks, 1);
            EXPECT_NEAR(listener->lastForce, pull, pull * 0.05f);
            EXPECT_EQ(handle, nullptr);
            EXPECT_EQ(body->GetComponent<ConfigurableJoint>(), nullptr);
            EXPECT_LT(body->transform().position().y, -5);  // free: pulled away
        } else {
            EXPECT_EQ(listener->breaks, 0);
            EXPECT_NE(handle, nullptr);
            EXPECT_NEAR(body->transform().position().y, -1, 0.01f);
            // In equilibrium the joint has to supply exactly the applied 50 N. Reading `joint` is
            // valid here because this branch has just seen that it did not break.
            EXPECT_NEAR(joint.currentForce().magnitude(), pull, 1);
        }
        // The freed slot is reused by new objects; the old handle must stay null.
        if (pull > 100) {
            for (int i = 0; i < 4; ++i) scene.CreateGameObject("reuse").AddComponent<ConfigurableJoint>();
            EXPECT_EQ(handle, nullptr);
        }
        // Removed at once, so the second pull starts without the first ball and its joint at the
        // same spot.
        Object::DestroyImmediate(&body->gameObject());
    }
}

TEST_F(JointTest, BreakTorqueCountsTheTwistTheJointResists) {
    Rigidbody* body = nullptr;
    ConfigurableJoint& joint = Hanging(body);
    joint.angularXMotion = joint.angularYMotion = joint.angularZMotion = Motion::Locked;
    joint.breakTorque = 10;
    Ref<ConfigurableJoint> handle = &joint;
    auto* twist = body->gameObject().AddComponent<ConstantForce>();
    // The torque turns about y, the line through both the anchor and the ball's centre, so it
    // loads the angular locks without pulling on the linear ones. 5 stays under the limit of 10
    // and the later 20 exceeds it.
    twist->torque = {0, 5, 0};
    Step(20);
    EXPECT_NE(handle, nullptr);
    twist->torque = {0, 20, 0};
    Step(5);
    EXPECT_EQ(handle, nullptr);
}

/// A chain of capsules hanging from the world, each link driven toward a bend of `bendDegrees`
/// about z relative to its parent.
struct Chain {
    std::vector<Rigidbody*> links;
    std::vector<ConfigurableJoint*> joints;
};

// Link i is centred at x = 0.4 * (i + 0.5), that is 0.2, 0.6, 1.0 and so on, at height 5, which
// makes a straight chain with its free end towards +x. The returned pointers are owned by the
// scene and are valid only while it and the links live.
Chain MakeChain(Scene& scene, int count, float spring, float damper, float bendDegrees) {
    Chain chain;
    const float length = 0.4f;
    Rigidbody* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        GameObject& go = scene.CreateGameObject("Link" + std::to_string(i), previous ? &previous->transform() : nullptr);
        // Each link is a child of the one before, so the world position is set explicitly; a local
        // one would add up along the chain.
        go.transform().SetPosition({length * (i + 0.5f), 5, 0});
        auto* capsule = go.AddComponent<CapsuleCollider>();
        capsule->direction = CapsuleCollider::X;
        capsule->radius = 0.05f;
        capsule->height = length;
        auto* rb = go.AddComponent<Rigidbody>();
        rb->mass = 1;
        auto* joint = go.AddComponent<ConfigurableJoint>();
        // Null for the first link, which ties it to the world. Later links hang on their
        // predecessor at their own left end, where that one's right end lies.
        joint->connectedBody = previous;
        joint->anchor = {-length / 2, 0, 0};
        joint->xMotion = joint->yMotion = joint->zMotion = Motion::Locked;
        joint->rotationDriveMode = ConfigurableJoint::RotationDriveMode::Slerp;
        joint->slerpDrive.positionSpring = spring;
        joint->slerpDrive.positionDamper = damper;
        // The target is expressed as the inverse of the turn wanted, hence the minus sign.
        // PoseErrors measures against the positive angle, so both signs must change together.
        joint->targetRotation = Quaternion::AngleAxis(-bendDegrees, Vector3::forward);
        chain.links.push_back(rb);
        chain.joints.push_back(joint);
        previous = rb;
    }
    return chain;
}

/// Angle (degrees) between each link's rotation relative to its parent and the wanted bend.
std::vector<float> PoseErrors(const Chain& chain, float bendDegrees) {
    std::vector<float> errors;
    Quaternion wanted = Quaternion::AngleAxis(bendDegrees, Vector3::forward);
    Quaternion parent = Quaternion::identity;
    for (Rigidbody* link : chain.links) {
        // Taking the parent's rotation out leaves the bend at this joint alone. The first link is
        // measured against identity because the world is its parent.
        Quaternion relative = Quaternion::Inverse(parent) * link->transform().rotation();
        errors.push_back(Quaternion::Angle(relative, wanted));
        parent = link->transform().rotation();
    }
    return errors;
}

TEST_F(JointTest, StiffSlerpDrivenChainHoldsABentPoseWithoutJitter) {
    // Awake all the time: a sleeping chain would hide jitter.
    Physics::sleepingEnabled = false;
    const float bend = 15;
    // Bends add up along the chain: at 15 degrees a joint, the tenth link ends up turned by about
    // 150 degrees.
    Chain chain = MakeChain(scene, 10, 10000, 100, bend);
    Step(500);  // 10 s to curl up from straight and settle
    std::vector<Vector3> settled;
    for (Rigidbody* link : chain.links) settled.push_back(link->transform().position());

    float maxSpin = 0, maxSpeed = 0, maxError = 0;
    for (int i = 0; i < 250; ++i) {  // 5 s more, sampled every step
        Step();
        for (Rigidbody* link : chain.links) {
            maxSpin = std::max(maxSpin, link->angularVelocity().magnitude());
            maxSpeed = std::max(maxSpeed, link->velocity().magnitude());
            // std::max(maxSpeed, NaN) returns maxSpeed, so a NaN would slip past the maxima; it
            // has to be looked for separately.
            ASSERT_TRUE(std::isfinite(link->transform().position().x));
        }
        for (float e : PoseErrors(chain, bend)) maxError = std::max(maxError, e);
    }
    float drift = 0;
    for (size_t i = 0; i < chain.links.size(); ++i) drift = std::max(drift, Distance(chain.links[i]->transform().position(), settled[i]));
    // Gravity on the links beyond a joint bends it by at most torque / spring (about 1.3 degrees at the root).
    EXPECT_LT(maxError, 2.0f);
    EXPECT_LT(maxSpin, 0.01f);
    EXPECT_LT(maxSpeed, 0.01f);
    EXPECT_LT(drift, 0.002f);
    // The links stay attached end to end.
    for (size_t i = 1; i < chain.links.size(); ++i) {
        // 0.2 is half the link length used in MakeChain, so the two points are the same joint seen
        // from either side and would coincide if the lock were perfect.
        Vector3 end = chain.links[i - 1]->transform().TransformPoint({0.2f, 0, 0});
        Vector3 start = chain.links[i]->transform().TransformPoint({-0.2f, 0, 0});
        EXPECT_LT(Distance(end, start), 0.005f) << i;
    }
}

TEST_F(JointTest, TargetRotationFromALocalRotationTurnsTheBodyThere) {
    // The usual conversion of a wanted local rotation into a target: with the joint frame
    // R = LookRotation(axis × secondary, (axis × secondary) × axis),
    // target = R⁻¹ · wanted⁻¹ · start · R.
    Physics::gravity = {};
    Rigidbody& parent = Box({0, 0, 0});
    parent.isKinematic = true;
    GameObject& go = scene.CreateGameObject("Part", &parent.transform());
    go.transform().SetLocalPosition({0, -1, 0});
    go.AddComponent<CapsuleCollider>()->radius = 0.1f;
    auto* rb = go.AddComponent<Rigidbody>();
    auto* joint = go.AddComponent<ConfigurableJoint>();
    joint->connectedBody = &parent;
    joint->anchor = {0, 0.5f, 0};
    joint->axis = {0, 0, 1};
    joint->secondaryAxis = {0, 1, 0};
    joint->xMotion = joint->yMotion = joint->zMotion = Motion::Locked;
    joint->rotationDriveMode = ConfigurableJoint::RotationDriveMode::Slerp;
    joint->slerpDrive.positionSpring = 2000;
    joint->slerpDrive.positionDamper = 50;
    Vector3 forward = Vector3::Cross(joint->axis, joint->secondaryAxis).normalized();
    Vector3 up = Vector3::Cross(forward, joint->axis).normalized();
    // Here forward is z × y = -x and up is y, so the joint frame differs from the body's. With an
    // identity frame the test could not tell whether R was applied properly.
    Quaternion jointToLocal = Quaternion::LookRotation(forward, up);
    // Taken once, before any step, because targets are relative to the pose the joint started
    // from. Reading it again inside the loop would make later targets relative to the previous
    // case.
    Quaternion start = go.transform().localRotation();
    for (Vector3 euler : {Vector3{20, 0, 0}, Vector3{0, 35, 0}, Vector3{-10, 15, 40}}) {
        SCOPED_TRACE(euler);
        Quaternion wanted = Quaternion::Euler(euler);
        joint->targetRotation = Quaternion::Inverse(jointToLocal) * Quaternion::Inverse(wanted) * start * jointToLocal;
        // Three seconds per target, each starting from the pose the last one reached.
        Step(150);
        EXPECT_LT(Quaternion::Angle(go.transform().localRotation(), wanted), 0.5f);
        EXPECT_LT(rb->angularVelocity().magnitude(), 0.01f);
    }
}

TEST_F(JointTest, DrivenChainLandingOnTheGroundComesToRest) {
    // Contacts and stiff drives together: a bent chain falls flat and must settle, not buzz.
    Physics::sleepingEnabled = false;
    Ground(0);
    Chain chain = MakeChain(scene, 10, 10000, 100, 8);
    chain.joints[0]->connectedBody = nullptr;
    // This leaves a dangling pointer in chain.joints[0], so from here on only chain.links is used.
    Object::DestroyImmediate(chain.joints[0]);  // the first link is free: the chain drops
    Step(250);
    // The start value is far above any link, so the first sample replaces it. A capsule lying flat
    // has its centre at its radius, 0.05, so a centre at or below 0 means it has sunk in.
    float maxSpeed = 0, lowest = 1e9f;
    for (int i = 0; i < 100; ++i) {
        Step();
        for (Rigidbody* link : chain.links) {
            maxSpeed = std::max(maxSpeed, link->velocity().magnitude());
            lowest = std::min(lowest, link->transform().position().y);
        }
    }
    EXPECT_LT(maxSpeed, 0.02f);
    EXPECT_GT(lowest, 0.0f);  // resting on the ground, not through it
}

TEST_F(JointTest, SoftDriveAndUnboundedForcesStayFinite) {
    // Soft springs fall back to a precomputed impulse; a zero maximum force switches the drive off.
    for (float spring : {1.0f, 50.0f, 1e6f}) {
        SCOPED_TRACE(spring);
        Scene local;
        Chain chain = MakeChain(local, 4, spring, spring * 0.01f, 30);
        // Step advances only the fixture's scene, so the local one is simulated directly, for 200
        // * 0.02 = 4 seconds.
        for (int i = 0; i < 200; ++i) Physics::Simulate(local, kStep);
        for (Rigidbody* link : chain.links) {
            EXPECT_TRUE(std::isfinite(link->transform().position().y));
            // A NaN speed fails here too, since a comparison with NaN is false.
            EXPECT_LT(link->velocity().magnitude(), 20);
        }
    }
}

TEST_F(JointTest, HingeTurnsOnlyAboutItsAxisWithinLimitsAndByMotor) {
    Physics::gravity = {};
    Rigidbody& door = Box({0.5f, 0, 0}, {1, 2, 0.1f});
    auto* hinge = door.gameObject().AddComponent<HingeJoint>();
    // The door is 1 wide and centred at x = 0.5, so the hinge line runs along its edge through the
    // origin.
    hinge->anchor = {-0.5f, 0, 0};
    hinge->axis = {0, 1, 0};
    hinge->useMotor = true;
    hinge->motor.targetVelocity = 90;  // degrees per second
    hinge->motor.force = 100;
    // Half a second at 90 degrees per second gives 45 degrees; the tolerance leaves room for the
    // motor to spin the door up.
    Step(25);
    EXPECT_NEAR(hinge->velocity(), 90, 2);
    EXPECT_NEAR(hinge->angle(), 45, 3);
    EXPECT_NEAR(door.transform().up().y, 1, 1e-3f);  // no tilt off the axis
    // The door is at about 45 degrees, inside the new range, and the motor is still running, so it
    // must travel the last 15 degrees and then be held at the stop.
    hinge->useLimits = true;
    hinge->limits.min = -10;
    hinge->limits.max = 60;
    Step(100);
    EXPECT_NEAR(hinge->angle(), 60, 2);
    hinge->useMotor = false;
    // The limits have to go before the spring is tried, because its target of -30 lies below their
    // minimum of -10.
    hinge->useLimits = false;
    hinge->useSpring = true;
    hinge->spring.spring = 50;
    hinge->spring.damper = 5;
    hinge->spring.targetPosition = -30;
    Step(300);
    EXPECT_NEAR(hinge->angle(), -30, 1);
}

TEST_F(JointTest, SpringJointSettlesWhereSpringBalancesWeight) {
    Physics::gravity = {0, -10, 0};
    Rigidbody& weight = Ball({0, 0, 0}, 0.1f, 2);
    auto* spring = weight.gameObject().AddComponent<SpringJoint>();
    spring->spring = 400;
    spring->damper = 20;
    spring->tolerance = 0;
    Step(300);
    // The weight is 2 * 10 = 20 and the spring gives 400 per unit of stretch, so it balances 0.05
    // below the start.
    EXPECT_NEAR(weight.transform().position().y, -2.0f * 10 / 400, 0.005f);
}

TEST_F(JointTest, FixedJointCarriesItsBody) {
    Physics::gravity = {};
    Rigidbody& a = Box({0, 0, 0});
    Rigidbody& b = Box({1.5f, 0, 0});
    auto* fixed = b.gameObject().AddComponent<FixedJoint>();
    fixed->connectedBody = &a;
    // Solid 1 kg cubes have inertia 1/6 each. Sharing that spin over 2 * (1/6 + 0.75²), about
    // 1.46, leaves some 0.11 radians per second, or roughly 6.5 degrees in the second simulated,
    // which is clear of the bound of 3.
    a.SetAngularVelocity({0, 1, 0});
    Step(50);
    Vector3 offset = b.transform().position() - a.transform().position();
    EXPECT_NEAR(offset.magnitude(), 1.5f, 0.01f);
    EXPECT_NEAR(Quaternion::Angle(a.transform().rotation(), b.transform().rotation()), 0, 0.5f);
    // The spin of one box is shared with the other: they turn together, slowly.
    EXPECT_GT(Quaternion::Angle(a.transform().rotation(), Quaternion::identity), 3);
}

TEST_F(JointTest, DestroyingTheConnectedBodyLeavesTheJointLimp) {
    Rigidbody& parent = Box({0, 5, 0});
    parent.isKinematic = true;
    Rigidbody& child = Ball({0, 4, 0}, 0.2f);
    auto* joint = child.gameObject().AddComponent<ConfigurableJoint>();
    joint->connectedBody = &parent;
    joint->xMotion = joint->yMotion = joint->zMotion = Motion::Locked;
    Step(10);
    EXPECT_NEAR(child.transform().position().y, 4, 0.01f);
    // Destroy is deferred, and Step flushes after simulating, so the parent still holds the ball
    // during the first of the next steps. Afterwards the joint must not treat its lost body like a
    // connectedBody that was never set, which would mean the world.
    Object::Destroy(&parent.gameObject());
    Step(25);
    EXPECT_LT(child.transform().position().y, 3.5f);  // falls instead of hanging from the world
}

TEST_F(JointTest, ProjectionSnapsAStretchedJointBack) {
    Rigidbody* body = nullptr;
    ConfigurableJoint& joint = Hanging(body);
    joint.projectionMode = ConfigurableJoint::ProjectionMode::PositionAndRotation;
    joint.projectionDistance = 0.05f;
    // One step with the ball in place lets the joint start from its proper pose before it is torn.
    Step();
    body->transform().SetPosition({0, -3, 0});  // torn 2 units out of place
    // A single step must close a gap of 2 to the projection distance of 0.05; the bound of 0.06
    // adds a little slack.
    Step();
    EXPECT_LT(Distance(body->transform().position(), {0, -1, 0}), 0.06f);
}

TEST_F(JointTest, ConstantForceCanHoldABodyUp) {
    Physics::gravity = {0, -10, 0};
    Rigidbody& body = Ball({0, 2, 0}, 0.5f, 3);
    auto* lift = body.gameObject().AddComponent<ConstantForce>();
    // Exactly the weight, 3 * 10 = 30, so any error in how the force is applied shows up as drift
    // over the second simulated.
    lift->force = {0, 30, 0};
    lift->relativeTorque = {0, 0.1f, 0};
    Step(50);
    EXPECT_NEAR(body.transform().position().y, 2, 1e-3f);
    EXPECT_GT(body.angularVelocity().y, 0.01f);
}

} // namespace
} // namespace physics_test
