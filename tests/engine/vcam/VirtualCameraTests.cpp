/*
 * Checks how a virtual camera frames a target group, follows it with damping and widens its view
 * on narrow screens, and how the brain picks one camera and copies its pose and lens to the real
 * one. The framing tests change the group or the settings, call the update with a time step and an
 * aspect, and compare the result with geometry computed independently. The camera keeps state
 * between updates, so a test that needs a fresh placement has to invalidate it first. One test
 * builds a whole rig from a JSON template and checks its references and defaults.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/MathTestUtil.h"
#include "engine/reflect/Template.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/ImpulseListener.h"
#include "engine/vcam/ImpulseSource.h"
#include "engine/vcam/TargetGroup.h"
#include "engine/vcam/VirtualCamera.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"

using namespace engine;
using engine::test::Near;
using engine::test::SameRotation;

namespace {
struct VirtualCameraTest : ::testing::Test, testing_support::EngineGlobalsReset {
    Scene scene;
    TargetGroup* group = scene.CreateGameObject("Group").AddComponent<TargetGroup>();
    VirtualCamera* vcam = scene.CreateGameObject("VirtualCamera").AddComponent<VirtualCamera>();

    void SetUp() override {
        // The camera follows the group's transform, not its members, so framing gives a result
        // only once a test has added some.
        vcam->follow = &group->transform();
        vcam->body = VirtualCamera::BodyMode::FrameGroup;
    }
    // The radius comes before the weight here, the reverse of AddMember's order.
    Transform* Member(Vector3 p, float radius, float weight = 1) {
        Transform& t = scene.CreateGameObject("Member").transform();
        t.SetPosition(p);
        group->AddMember(&t, weight, radius);
        return &t;
    }
    /// Half the narrower view angle, degrees.
    static float HalfView(float fov, float aspect) {
        // The field of view is vertical, and the horizontal half angle is atan(tan(v) · aspect).
        // For 60° at 9:16 that is atan(0.577 · 0.5625) ≈ 18°, so width is the limit; at 16:9 the
        // vertical 30° is smaller.
        float v = fov * 0.5f * Mathf::Deg2Rad;
        return std::min(v, std::atan(std::tan(v) * aspect)) * Mathf::Rad2Deg;
    }
};
} // namespace

TEST_F(VirtualCameraTest, FramingKeepsTheForwardAndPutsEveryMemberInView) {
    std::vector<std::pair<Vector3, float>> members = {{{-3, 0, 0}, 0.6f}, {{2, 4, 0}, 0.6f}, {{0, -1, 2}, 1}, {{1, 1, -1}, 0.2f}};
    for (auto& [p, r] : members) Member(p, r);
    struct Case { Vector3 euler; float fov; float aspect; float size; };
    const Case cases[] = {
        {{0, 0, 0}, 60, 9.0f / 16, 0.8f},
        {{0, 0, 0}, 60, 16.0f / 9, 0.8f},
        {{20, -30, 0}, 40, 9.0f / 16, 1.0f},
        {{-10, 180, 5}, 90, 1, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fov + c.aspect);
        Quaternion rotation = Quaternion::Euler(c.euler);
        vcam->transform().SetRotation(rotation);
        vcam->fieldOfView = c.fov;
        vcam->groupFramingSize = c.size;
        // Without this the update would ease from the previous case's position instead of going
        // straight to the new one.
        vcam->InvalidateState();
        const CameraState& state = vcam->UpdateState(1.0f / 60, c.aspect);
        EXPECT_TRUE(SameRotation(state.rotation, rotation));
        Vector3 forward = state.rotation * Vector3::forward;
        float half = HalfView(c.fov, c.aspect);
        for (auto& [p, r] : members) {
            Vector3 to = p - state.position;
            // The angle to the member's centre plus the angle its radius covers gives its
            // outermost edge. That edge must lie within the narrower half view, so the whole
            // sphere is visible and not just its centre.
            float edge = Vector3::Angle(forward, to) + std::asin(r / to.magnitude()) * Mathf::Rad2Deg;
            EXPECT_LE(edge, half + 1e-3f) << p;
        }
        // The group's sphere sits on the view axis and spans just the asked share of the view.
        TargetGroup::Sphere sphere = group->boundingSphere();
        Vector3 toCenter = sphere.center - state.position;
        EXPECT_NEAR(Vector3::Angle(forward, toCenter), 0, 1e-2f);
        // The tangent of the sphere's angular radius over the tangent of the half view is the
        // share of the screen it fills. With a size of 0.8 and a half view of 30° the ratio works
        // out at a distance of about 2.4 radii.
        float spanned = std::tan(std::asin(sphere.radius / toCenter.magnitude())) / std::tan(half * Mathf::Deg2Rad);
        EXPECT_NEAR(spanned, c.size, 1e-3f);
    }
}

TEST_F(VirtualCameraTest, EmptyOrMissingTargetsLeaveTheCameraWhereItIs) {
    vcam->transform().SetPosition({1, 2, -30});
    // The first of three ways to have nothing to frame: a group without members, then a group
    // whose one member was destroyed, then no follow target at all.
    vcam->UpdateState(0.1f, 1);
    EXPECT_TRUE(Near(vcam->transform().position(), {1, 2, -30}));
    Transform* gone = Member({0, 0, 0}, 1);
    Object::DestroyImmediate(&gone->gameObject());
    vcam->UpdateState(0.1f, 1);
    EXPECT_TRUE(Near(vcam->transform().position(), {1, 2, -30}));
    vcam->follow = nullptr;
    vcam->UpdateState(0.1f, 1);
    EXPECT_TRUE(Near(vcam->transform().position(), {1, 2, -30}));
}

TEST_F(VirtualCameraTest, DampingCoversNinetyNinePercentInItsTimeAtAnyFrameRate) {
    Transform* target = Member({0, 0, 0}, 1);
    vcam->damping = {0.5f, 0.5f, 0.5f};
    for (float dt : {1.0f / 30, 1.0f / 60, 1.0f / 120}) {
        SCOPED_TRACE(dt);
        // Every frame rate starts from the same settled position, so the runs can be compared.
        target->SetPosition({0, 0, 0});
        vcam->InvalidateState();
        Vector3 start = vcam->UpdateState(dt, 1).position;  // first update: straight there
        target->SetPosition({4, 0, 0});
        // With a single member the framing moves along with it, so the goal is the start shifted
        // by the same 4 units.
        Vector3 goal = start + Vector3{4, 0, 0};
        float previous = 4;
        // Rounding is needed because 0.5 / dt in floats can fall just below a whole number, and a
        // plain cast would then lose a step. The counts are 15, 30 and 60.
        int steps = int(std::lround(0.5f / dt));
        for (int i = 0; i < steps; ++i) {
            float left = Vector3::Distance(vcam->UpdateState(dt, 1).position, goal);
            EXPECT_LT(left, previous);  // closes in without overshooting
            previous = left;
        }
        // One percent of the 4 units is left after the damping time, 0.04, whatever the step
        // length.
        EXPECT_NEAR(previous, 0.04f, 2e-3f);
        for (int i = 0; i < 5 * steps; ++i) vcam->UpdateState(dt, 1);
        EXPECT_TRUE(Near(vcam->transform().position(), goal, 1e-3f));
    }
    vcam->damping = {0, 0, 0};
    target->SetPosition({-4, 0, 0});
    // Zero damping must reach the framing position in a single update.
    EXPECT_TRUE(Near(vcam->UpdateState(1.0f / 60, 1).position, vcam->FramingPosition(1)));
}

TEST_F(VirtualCameraTest, BrainShowsTheHighestPriorityLiveCameraAndSetsTheLens) {
    // Without a body mode the camera stays at its own transform, so the brain's output can be
    // compared with fixed positions.
    vcam->body = VirtualCamera::BodyMode::None;
    vcam->transform().SetPosition({0, 0, -10});
    vcam->fieldOfView = 40;
    GameObject& cameraObject = scene.CreateGameObject("Main Camera");
    Camera* camera = cameraObject.AddComponent<Camera>();
    CameraBrain* brain = cameraObject.AddComponent<CameraBrain>();

    VirtualCamera* other = scene.CreateGameObject("Other").AddComponent<VirtualCamera>();
    other->transform().SetPosition({5, 5, -5});
    other->transform().SetRotation(Quaternion::Euler(30, 0, 0));
    // Lower than the first camera's default priority, so being enabled later does not help it yet.
    other->priority = 5;

    brain->UpdateCamera(1.0f / 60);
    EXPECT_EQ(brain->activeVirtualCamera(), vcam);
    EXPECT_TRUE(Near(cameraObject.transform().position(), {0, 0, -10}));
    EXPECT_FLOAT_EQ(camera->fieldOfView, 40);
    EXPECT_FLOAT_EQ(brain->fieldOfView(), 40);

    other->priority = 10;  // a tie goes to the camera enabled last
    brain->UpdateCamera(1.0f / 60);
    EXPECT_EQ(brain->activeVirtualCamera(), other);
    EXPECT_TRUE(Near(cameraObject.transform().position(), {5, 5, -5}));
    EXPECT_TRUE(SameRotation(cameraObject.transform().rotation(), Quaternion::Euler(30, 0, 0)));

    // Deactivating the object and disabling the component must both take a camera out of the
    // choice; the two steps cover one each.
    other->gameObject().SetActive(false);
    brain->UpdateCamera(1.0f / 60);
    EXPECT_EQ(brain->activeVirtualCamera(), vcam);
    vcam->SetEnabled(false);
    brain->UpdateCamera(1.0f / 60);  // nothing live: the camera stays put
    EXPECT_EQ(brain->activeVirtualCamera(), nullptr);
    EXPECT_TRUE(Near(cameraObject.transform().position(), {0, 0, -10}));
}

TEST(VirtualCameraTemplateTest, RigFieldsComeFromTemplates) {
    testing_support::TempDir assets;
    // The resource roots are shared state, so they are cleared again at the end.
    Resources::SetRoots({assets.path()});
    // The follow and member references name objects that appear later in the file, so they can be
    // resolved only once all children exist. The body mode is stored as a number, so renumbering
    // BodyMode would change what existing templates mean.
    assets.Write("Rig.json", R"({
        "name": "LevelCamera",
        "children": [
          { "name": "VirtualCamera", "components": [
              { "type": "VirtualCamera", "priority": 20, "body": 2, "follow": {"ref": "TargetGroup"},
                "groupFramingSize": 0.7, "damping": [0.5, 0.5, 1], "fieldOfView": 45 },
              { "type": "ImpulseListener", "gain": 2 } ] },
          { "name": "TargetGroup", "components": [
              { "type": "TargetGroup", "members": [ { "target": {"ref": "Marker"}, "weight": 1, "radius": 0.6 } ] } ] },
          { "name": "Marker" },
          { "name": "Impulse", "components": [
              { "type": "ImpulseSource", "defaultVelocity": [0, -2, 0],
                "definition": { "amplitudeGain": 0.3, "decayTime": 1.5 } } ] }
        ]
    })");
    Scene scene;
    auto rig = Resources::Load<Template>("Rig");
    ASSERT_TRUE(rig);
    GameObject* copy = Instantiate(*rig, nullptr, &scene);
    ASSERT_TRUE(copy);
    auto* vcam = copy->GetComponentInChildren<VirtualCamera>();
    auto* group = copy->GetComponentInChildren<TargetGroup>();
    auto* source = copy->GetComponentInChildren<ImpulseSource>();
    ASSERT_TRUE(vcam && group && source);
    EXPECT_EQ(vcam->body, VirtualCamera::BodyMode::FrameGroup);
    EXPECT_EQ(vcam->follow.get(), &group->transform());
    EXPECT_FLOAT_EQ(vcam->damping.z, 1);
    ASSERT_EQ(group->members.size(), 1u);
    // The reference must lead to the marker inside this copy, found here by walking the copy's own
    // children.
    EXPECT_EQ(group->members[0].target.get(), copy->transform().Find("Marker"));
    EXPECT_FLOAT_EQ(source->definition.amplitudeGain, 0.3f);
    EXPECT_FLOAT_EQ(source->definition.decayTime, 1.5f);
    EXPECT_FLOAT_EQ(source->definition.sustainTime, 0.2f);  // default kept
    EXPECT_FLOAT_EQ(copy->GetComponentInChildren<ImpulseListener>()->gain, 2);
    Resources::SetRoots({});
}

TEST_F(VirtualCameraTest, NarrowScreensKeepTheHorizontalViewOfTheMinimumAspect) {
    vcam->fieldOfView = 40;
    vcam->minimumAspect = 9.0f / 16;
    auto halfWidth = [&](float aspect) {
        // The visible half width at unit distance. At the minimum aspect it is tan(20°) · 0.5625 ≈
        // 0.205; to keep it at an aspect of 0.3 the view has to open to about 68.6°.
        return std::tan(vcam->EffectiveFieldOfView(aspect) * 0.5f * Mathf::Deg2Rad) * aspect;
    };
    const float reference = halfWidth(9.0f / 16);
    struct Case { const char* name; float aspect; };
    for (Case c : {Case{"19.5:9 phone", 9 / 19.5f}, Case{"very tall", 0.3f}}) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(halfWidth(c.aspect), reference, 1e-4f);
        EXPECT_GT(vcam->EffectiveFieldOfView(c.aspect), 40);
    }
    // At the minimum aspect or wider, the set angle stays untouched.
    for (float wider : {9.0f / 16, 3.0f / 4, 2.0f}) EXPECT_FLOAT_EQ(vcam->EffectiveFieldOfView(wider), 40);
    vcam->minimumAspect = 0;
    EXPECT_FLOAT_EQ(vcam->EffectiveFieldOfView(0.3f), 40) << "off by default";
    vcam->minimumAspect = 9.0f / 16;
    EXPECT_FLOAT_EQ(vcam->EffectiveFieldOfView(0), 40) << "a degenerate screen changes nothing";
    // The computed state must carry the widened angle, since the state is what an update hands to
    // its caller.
    EXPECT_FLOAT_EQ(vcam->UpdateState(-1, 0.3f).fieldOfView, vcam->EffectiveFieldOfView(0.3f));
}
