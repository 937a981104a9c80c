// Cost of one physics step of driven ragdolls: through the engine's physics layer, and built
// directly on Bullet with nothing of ours in between, and the same figure in ODE as a peer engine.
//
// Each figure: 11 capsules (hips, spine, head, upper and lower legs, upper and lower arms) linked by
// 10 joints with locked translation, rotation limited to 60 degrees each way and a slerp drive holding the standing pose; the
// figures stand on a static ground, apart from each other, and never fall asleep. One iteration is
// one 0.02 s step with 6 solver iterations on one thread.
#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

// Bullet's headers are on the include path only where the build gives this program Bullet's flags.
#if __has_include(<btBulletDynamicsCommon.h>)
#include <btBulletDynamicsCommon.h>
#define RAGDOLL_BENCH_HAS_BULLET 1
#endif
#if __has_include(<ode/ode.h>)
#include <ode/ode.h>
#define RAGDOLL_BENCH_HAS_ODE 1
#endif

namespace {

constexpr float kStep = 0.02f;
constexpr int kIterations = 6;
constexpr float kSpring = 2000;   // N·m/rad
constexpr float kDamper = 40;     // N·m·s/rad
constexpr float kMaxTorque = 400; // N·m
constexpr float kLimit = 60;      // degrees each way on each rotation axis
constexpr float kSpacing = 3;     // m between figures
constexpr float kGround = 400;    // m: figures creep over long runs and must not walk off
constexpr float kLift = 500;      // N upward on the head, as a standing-up ragdoll gets

/// One capsule of the figure: centre, radius, cylinder length (without the caps), axis, mass.
struct Part {
    const char* name;
    float x, y;
    float radius, length;
    int axis;  // 0 = x (arms), 1 = y
    float mass;
    int parent;  // index of the parent part, -1 for the hips
    float anchorX, anchorY;  // joint position, world, standing pose
};

// Proportions of a 1.8 m figure; feet end 2 cm above the ground.
const Part kParts[] = {
    {"Hips", 0, 1.05f, 0.15f, 0.20f, 1, 10, -1, 0, 0},
    {"Spine", 0, 1.29f, 0.15f, 0.20f, 1, 10, 0, 0, 1.17f},
    {"Head", 0, 1.66f, 0.10f, 0.06f, 1, 5, 1, 0, 1.54f},
    {"LeftUpperLeg", -0.18f, 0.70f, 0.07f, 0.31f, 1, 7, 0, -0.18f, 0.93f},
    {"LeftLowerLeg", -0.18f, 0.25f, 0.05f, 0.29f, 1, 4, 3, -0.18f, 0.475f},
    {"RightUpperLeg", 0.18f, 0.70f, 0.07f, 0.31f, 1, 7, 0, 0.18f, 0.93f},
    {"RightLowerLeg", 0.18f, 0.25f, 0.05f, 0.29f, 1, 4, 5, 0.18f, 0.475f},
    {"LeftUpperArm", -0.38f, 1.40f, 0.05f, 0.23f, 0, 3, 1, -0.18f, 1.40f},
    {"LeftLowerArm", -0.72f, 1.40f, 0.04f, 0.21f, 0, 2, 7, -0.56f, 1.40f},
    {"RightUpperArm", 0.38f, 1.40f, 0.05f, 0.23f, 0, 3, 1, 0.18f, 1.40f},
    {"RightLowerArm", 0.72f, 1.40f, 0.04f, 0.21f, 0, 2, 9, 0.56f, 1.40f},
};
constexpr int kPartCount = int(std::size(kParts));

/// Share of the figures whose head is still above 1.3 m (they stand at 1.66 m).
double StandingShare(const std::vector<float>& headHeights) {
    if (headHeights.empty()) return 0;
    int standing = 0;
    for (float y : headHeights) standing += y > 1.3f;
    return double(standing) / double(headHeights.size());
}

void SetCounters(benchmark::State& state, int figures) {
    const double bodies = double(figures) * kPartCount;
    state.counters["bodies"] = bodies;
    // Seconds per body per step, shown by the reporter in µs ("u").
    state.counters["per_body"] = benchmark::Counter(bodies, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// ---- through the engine ----

engine::Transform* BuildFigure(engine::Scene& scene, float offsetX) {
    using namespace engine;
    std::vector<Rigidbody*> bodies;
    for (const Part& p : kParts) {
        Transform* parent = p.parent >= 0 ? &bodies[size_t(p.parent)]->transform() : nullptr;
        GameObject& go = scene.CreateGameObject(p.name, parent);
        go.transform().SetPosition({p.x + offsetX, p.y, 0});
        auto* capsule = go.AddComponent<CapsuleCollider>();
        capsule->direction = p.axis;
        capsule->radius = p.radius;
        capsule->height = p.length + 2 * p.radius;
        auto* rb = go.AddComponent<Rigidbody>();
        rb->mass = p.mass;
        rb->sleepThreshold = 0;
        if (p.parent >= 0) {
            auto* joint = go.AddComponent<ConfigurableJoint>();
            joint->connectedBody = bodies[size_t(p.parent)];
            joint->anchor = go.transform().InverseTransformPoint({p.anchorX + offsetX, p.anchorY, 0});
            joint->xMotion = joint->yMotion = joint->zMotion = ConfigurableJoint::Motion::Locked;
            joint->angularXMotion = joint->angularYMotion = joint->angularZMotion = ConfigurableJoint::Motion::Limited;
            joint->lowAngularXLimit.limit = -kLimit;
            joint->highAngularXLimit.limit = kLimit;
            joint->angularYLimit.limit = kLimit;
            joint->angularZLimit.limit = kLimit;
            joint->rotationDriveMode = ConfigurableJoint::RotationDriveMode::Slerp;
            joint->slerpDrive.positionSpring = kSpring;
            joint->slerpDrive.positionDamper = kDamper;
            joint->slerpDrive.maximumForce = kMaxTorque;
        }
        if (std::string_view(p.name) == "Head") go.AddComponent<ConstantForce>()->force = {0, kLift, 0};
        bodies.push_back(rb);
    }
    return &bodies[2]->transform();
}

void BM_RagdollStep(benchmark::State& state) {
    using namespace engine;
    const int figures = int(state.range(0));
    Time::Reset();
    Physics::defaultSolverIterations = kIterations;
    Physics::gravity = {0, -9.81f, 0};
    Scene scene;
    GameObject& ground = scene.CreateGameObject("Ground");
    ground.transform().SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>()->size = {kSpacing * figures + kGround, 1, kGround};
    std::vector<Transform*> heads;
    for (int i = 0; i < figures; ++i) heads.push_back(BuildFigure(scene, (i - (figures - 1) * 0.5f) * kSpacing));
    Physics::Simulate(scene, kStep);  // builds the world
    for (auto _ : state) Physics::Simulate(scene, kStep);
    SetCounters(state, figures);
    std::vector<float> heights;
    for (Transform* head : heads) heights.push_back(head->position().y);
    state.counters["standing"] = StandingShare(heights);
}
BENCHMARK(BM_RagdollStep)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

// ---- straight on Bullet ----

#ifdef RAGDOLL_BENCH_HAS_BULLET

struct RawWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    std::vector<btRigidBody*> heads;

    ~RawWorld() {
        for (auto& j : joints) world.removeConstraint(j.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
    }

    btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& placement) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape, inertia));
        body->setWorldTransform(placement);
        body->setFriction(0.6f);
        if (mass > 0) body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        bodies.push_back(std::move(body));
        return bodies.back().get();
    }

    void AddFigure(float offsetX) {
        btRigidBody* parts[kPartCount];
        for (int i = 0; i < kPartCount; ++i) {
            const Part& p = kParts[i];
            std::unique_ptr<btCollisionShape> shape;
            if (p.axis == 0) shape = std::make_unique<btCapsuleShapeX>(p.radius, p.length);
            else shape = std::make_unique<btCapsuleShape>(p.radius, p.length);
            parts[i] = AddBody(shape.get(), p.mass, btTransform(btQuaternion::getIdentity(), btVector3(p.x + offsetX, p.y, 0)));
            shapes.push_back(std::move(shape));
            if (std::string_view(p.name) == "Head") heads.push_back(parts[i]);
            if (p.parent < 0) continue;
            btRigidBody* parent = parts[p.parent];
            btTransform anchor(btQuaternion::getIdentity(), btVector3(p.anchorX + offsetX, p.anchorY, 0));
            btTransform inChild = parts[i]->getWorldTransform().inverse() * anchor;
            btTransform inParent = parent->getWorldTransform().inverse() * anchor;
            auto joint = std::make_unique<btGeneric6DofSpring2Constraint>(*parts[i], *parent, inChild, inParent);
            joint->setLinearLowerLimit(btVector3(0, 0, 0));
            joint->setLinearUpperLimit(btVector3(0, 0, 0));
            const btScalar limit = btRadians(kLimit);
            joint->setAngularLowerLimit(btVector3(-limit, -limit, -limit));
            joint->setAngularUpperLimit(btVector3(limit, limit, limit));
            for (int axis = 3; axis < 6; ++axis) {
                joint->enableSpring(axis, true);
                joint->setStiffness(axis, kSpring);
                joint->setDamping(axis, kDamper);
            }
            joint->setEquilibriumPoint();
            world.addConstraint(joint.get(), true);
            joints.push_back(std::move(joint));
        }
    }
};

void BM_RawBulletRagdollStep(benchmark::State& state) {
    const int figures = int(state.range(0));
    RawWorld raw;
    raw.world.setGravity(btVector3(0, -9.81f, 0));
    raw.world.getSolverInfo().m_numIterations = kIterations;
    auto ground = std::make_unique<btBoxShape>(btVector3((kSpacing * figures + kGround) * 0.5f, 0.5f, kGround * 0.5f));
    raw.AddBody(ground.get(), 0, btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    raw.shapes.push_back(std::move(ground));
    for (int i = 0; i < figures; ++i) raw.AddFigure((i - (figures - 1) * 0.5f) * kSpacing);
    raw.world.stepSimulation(kStep, 0, kStep);
    for (auto _ : state) {
        for (btRigidBody* head : raw.heads) head->applyCentralForce(btVector3(0, kLift, 0));
        raw.world.stepSimulation(kStep, 0, kStep);
    }
    SetCounters(state, figures);
    std::vector<float> heights;
    for (btRigidBody* head : raw.heads) heights.push_back(head->getWorldTransform().getOrigin().y());
    state.counters["standing"] = StandingShare(heights);
}
BENCHMARK(BM_RawBulletRagdollStep)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

#endif

// ---- the same figure in ODE ----
//
// What stays different, because the engines differ:
// - ODE is built in double precision by Debian; Bullet and our layer run in single precision.
// - Each joint is a ball joint (translation locked) plus an Euler angular motor holding the ±60°
//   limits. ODE has no implicit angular spring, so the drive is the motor's velocity target
//   -angle·spring/damper with the same torque cap, a first-order stand-in for the spring-damper.
// - Contacts: up to 4 per pair, friction 0.6 (Coulomb, ODE's friction pyramid), as Bullet's
//   manifolds keep up to 4 points. Jointed pairs do not collide, as in the Bullet variant.
// - Solver: dWorldQuickStep (projected Gauss-Seidel, like Bullet's) with 6 iterations, one thread.
// - ODE's figure does not always stay up (the `standing` counter; at one figure it has been seen
//   to fall), so its step is not always solving a standing figure.
//
// Where the difference in cost lies (instructions per figure and step, counted with callgrind, which
// load on a shared machine does not disturb; the same at 1, 10 and 100 figures): ours ~233k, raw
// Bullet ~268k, ODE ~161k. Of ours: the joint tree's exact solve of the joint rows 28% (ODE and raw
// Bullet have nothing like it: their iterations alone carry the joints), the 6 iterations 20% (our
// own sweep, with Bullet's arithmetic), building the joint rows 15%, collision 12% (Bullet's capsule
// against box is a general GJK search, ~18k of it; ODE has a dedicated capsule-box test), the
// bodies' set-up and integration 9%, the hand-over and write-back of our layer ~9%. With the same
// iterations and the same model of the joints, ours stays above ODE.
// Per body, all three grow with the number of figures once the bodies no longer fit the core's
// cache: the step walks every body and joint in several passes (hand-over, forces, prediction,
// bounds, islands, set-up, integration, write-back), and from some hundreds of bodies on each pass
// misses the cache for each body (~120 misses of a 1 MB cache per body and step at 100 figures,
// none at 10). ODE makes fewer such passes over smaller bodies and grows least.

#ifdef RAGDOLL_BENCH_HAS_ODE

struct OdeWorld {
    dWorldID world;
    dSpaceID space;
    dJointGroupID contacts;
    std::vector<dBodyID> heads;
    std::vector<dJointID> motors;

    OdeWorld() {
        dInitODE2(0);
        world = dWorldCreate();
        space = dHashSpaceCreate(nullptr);
        contacts = dJointGroupCreate(0);
        dWorldSetGravity(world, 0, -9.81, 0);
        dWorldSetQuickStepNumIterations(world, kIterations);
        dWorldSetAutoDisableFlag(world, 0);
    }
    ~OdeWorld() {
        dJointGroupDestroy(contacts);
        dSpaceDestroy(space);
        dWorldDestroy(world);
        dCloseODE();
    }

    static void NearCallback(void* data, dGeomID a, dGeomID b) {
        auto* self = static_cast<OdeWorld*>(data);
        dBodyID ba = dGeomGetBody(a), bb = dGeomGetBody(b);
        if (ba && bb && dAreConnectedExcluding(ba, bb, dJointTypeContact)) return;
        dContact contact[4];
        const int n = dCollide(a, b, 4, &contact[0].geom, sizeof(dContact));
        for (int i = 0; i < n; ++i) {
            contact[i].surface.mode = dContactApprox1;
            contact[i].surface.mu = 0.6;
            dJointID c = dJointCreateContact(self->world, self->contacts, &contact[i]);
            dJointAttach(c, ba, bb);
        }
    }

    void AddFigure(float offsetX) {
        dBodyID parts[kPartCount];
        for (int i = 0; i < kPartCount; ++i) {
            const Part& p = kParts[i];
            dBodyID body = dBodyCreate(world);
            dBodySetPosition(body, p.x + offsetX, p.y, 0);
            // ODE's capsules lie along their body's z axis: turn z onto the part's axis.
            dMatrix3 r;
            if (p.axis == 0) dRFromAxisAndAngle(r, 0, 1, 0, M_PI / 2);
            else dRFromAxisAndAngle(r, 1, 0, 0, -M_PI / 2);
            dBodySetRotation(body, r);
            dMass mass;
            dMassSetCapsuleTotal(&mass, p.mass, 3, p.radius, p.length);
            dBodySetMass(body, &mass);
            dGeomID geom = dCreateCapsule(space, p.radius, p.length);
            dGeomSetBody(geom, body);
            parts[i] = body;
            if (std::string_view(p.name) == "Head") heads.push_back(body);
            if (p.parent < 0) continue;
            dBodyID parent = parts[p.parent];
            dJointID ball = dJointCreateBall(world, nullptr);
            dJointAttach(ball, body, parent);
            dJointSetBallAnchor(ball, p.anchorX + offsetX, p.anchorY, 0);
            dJointID motor = dJointCreateAMotor(world, nullptr);
            dJointAttach(motor, body, parent);
            dJointSetAMotorMode(motor, dAMotorEuler);
            dJointSetAMotorAxis(motor, 0, 1, 1, 0, 0);
            dJointSetAMotorAxis(motor, 2, 2, 0, 0, 1);
            const dReal limit = kLimit * M_PI / 180;
            for (int group : {0, int(dParamGroup2), int(dParamGroup3)}) {
                dJointSetAMotorParam(motor, group + dParamLoStop, -limit);
                dJointSetAMotorParam(motor, group + dParamHiStop, limit);
                dJointSetAMotorParam(motor, group + dParamFMax, kMaxTorque);
            }
            motors.push_back(motor);
        }
    }

    void Step() {
        for (dBodyID head : heads) dBodyAddForce(head, 0, kLift, 0);
        for (dJointID motor : motors) {
            const int groups[] = {0, int(dParamGroup2), int(dParamGroup3)};
            for (int axis = 0; axis < 3; ++axis)
                dJointSetAMotorParam(motor, groups[axis] + dParamVel, -dJointGetAMotorAngle(motor, axis) * (kSpring / kDamper));
        }
        dSpaceCollide(space, this, &NearCallback);
        dWorldQuickStep(world, kStep);
        dJointGroupEmpty(contacts);
    }
};

void BM_OdeRagdollStep(benchmark::State& state) {
    const int figures = int(state.range(0));
    OdeWorld ode;
    const dReal groundX = kSpacing * figures + kGround;
    dGeomID ground = dCreateBox(ode.space, groundX, 1, kGround);
    dGeomSetPosition(ground, 0, -0.5, 0);
    for (int i = 0; i < figures; ++i) ode.AddFigure((i - (figures - 1) * 0.5f) * kSpacing);
    ode.Step();
    for (auto _ : state) ode.Step();
    SetCounters(state, figures);
    std::vector<float> heights;
    for (dBodyID head : ode.heads) heights.push_back(float(dBodyGetPosition(head)[1]));
    state.counters["standing"] = StandingShare(heights);
}
BENCHMARK(BM_OdeRagdollStep)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

#endif

} // namespace
