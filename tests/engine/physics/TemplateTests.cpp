/*
 * Loads physics objects from JSON files written to a temporary asset root, and checks both what is
 * accepted and what is refused. The first test follows one template from text to live components,
 * through a simulation and on to a clone. The others feed in values out of range or of the wrong
 * type, and expect a null result with an error that leads back to the file and field.
 */
#include "PhysicsFixture.h"

#include "engine/physics/ConfigurableJoint.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "support/TempDir.h"

namespace physics_test {
namespace {

struct PhysicsTemplateTest : PhysicsTest {
    testing_support::TempDir assets;
    // The members are built before this body runs, so the directory exists by the time it becomes
    // the resource root.
    PhysicsTemplateTest() { Resources::SetRoots({assets.path()}); }
};

TEST_F(PhysicsTemplateTest, TemplatesSetBodiesCollidersMaterialsAndJoints) {
    // Enums are written as numbers: frictionCombine 1 is read back below as Minimum.
    assets.Write("Physics/Ice.json", R"({ "dynamicFriction": 0.02, "staticFriction": 0.05, "frictionCombine": 1 })");
    // Constraints 56 is 8 + 16 + 32, the three bits of FreezeRotation. The hand's joint refers to
    // a body by reference, which has to resolve to the arm's Rigidbody, and its sharedMaterial
    // names the ice file without the extension.
    assets.Write("Things/Arm.json", R"({
        "name": "Arm", "position": [0, 3, 0],
        "components": [
            { "type": "Rigidbody", "mass": 3, "constraints": 56, "isKinematic": true },
            { "type": "BoxCollider", "size": [1, 2, 1], "material": { "bounciness": 0.5, "bounceCombine": 3 } }],
        "children": [{
            "name": "Hand", "position": [0, -1.5, 0],
            "components": [
                { "type": "CapsuleCollider", "radius": 0.2, "height": 1, "direction": 1, "sharedMaterial": "Physics/Ice" },
                { "type": "Rigidbody", "mass": 1.5 },
                { "type": "ConfigurableJoint", "connectedBody": {"ref": ""}, "anchor": [0, 0.5, 0],
                  "xMotion": 0, "yMotion": 0, "zMotion": 0, "angularXMotion": 1,
                  "lowAngularXLimit": {"limit": -50}, "rotationDriveMode": 1,
                  "slerpDrive": {"positionSpring": 1000, "positionDamper": 10, "maximumForce": 100},
                  "breakForce": 5000, "projectionMode": 1 }] }]
    })");
    auto arm = Resources::Load<Template>("Things/Arm");
    ASSERT_NE(arm, nullptr);
    GameObject* go = Instantiate(*arm, nullptr, &scene);
    ASSERT_NE(go, nullptr);
    auto* rb = go->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->mass, 3);
    EXPECT_EQ(rb->constraints, uint32_t(Rigidbody::FreezeRotation));
    EXPECT_FLOAT_EQ(go->GetComponent<BoxCollider>()->size.y, 2);
    EXPECT_EQ(go->GetComponent<BoxCollider>()->material.bounceCombine, PhysicMaterial::Combine::Maximum);

    GameObject& hand = go->transform().Find("Hand")->gameObject();
    auto* capsule = hand.GetComponent<CapsuleCollider>();
    // The friction values below come from the ice file through surface(), so the link to the
    // material has to have resolved first.
    ASSERT_NE(capsule->sharedMaterial, nullptr);
    EXPECT_FLOAT_EQ(capsule->surface().dynamicFriction, 0.02f);
    EXPECT_EQ(capsule->surface().frictionCombine, PhysicMaterial::Combine::Minimum);
    auto* joint = hand.GetComponent<ConfigurableJoint>();
    // The reference in the text has become a pointer to the very body found on the root.
    EXPECT_EQ(joint->connectedBody.get(), rb);
    EXPECT_EQ(joint->angularXMotion, ConfigurableJoint::Motion::Limited);
    EXPECT_FLOAT_EQ(joint->lowAngularXLimit.limit, -50);
    EXPECT_EQ(joint->rotationDriveMode, ConfigurableJoint::RotationDriveMode::Slerp);
    EXPECT_FLOAT_EQ(joint->slerpDrive.positionSpring, 1000);
    EXPECT_FLOAT_EQ(joint->breakForce, 5000);

    // The hand hangs from the kinematic arm at its anchor.
    Step(100);
    // The hand starts at 3 - 1.5 = 1.5 and has to stay there although it is not kinematic. The
    // tolerance leaves the joint a little give, while the arm, which nothing may move, gets a far
    // tighter one.
    EXPECT_NEAR(Distance(hand.transform().position(), {0, 1.5f, 0}), 0, 0.02f);
    EXPECT_NEAR(Distance(go->transform().position(), {0, 3, 0}), 0, 1e-5f);

    // Clones keep the values and link to their own copies.
    GameObject* copy = Instantiate(*go);
    auto* copiedJoint = copy->transform().Find("Hand")->gameObject().GetComponent<ConfigurableJoint>();
    // A clone that kept the original pointer would tie its hand to the first arm.
    EXPECT_EQ(copiedJoint->connectedBody.get(), copy->GetComponent<Rigidbody>());
}

// Writes one bad component at a time and expects the whole template to be refused. The error has
// to hold the file's path and the path of the value inside the JSON. Each file has a single
// component, hence index 0 throughout. A nested field extends the path, as in
// slerpDrive/positionSpring, while a vector keeps its own path and names the axis, as in "y -1".
TEST_F(PhysicsTemplateTest, ValuesThePhysicsCannotSimulateAreRefusedWithTheirPath) {
    struct Case {
        const char* component;
        const char* expected;
    };
    const Case cases[] = {
        {R"({ "type": "Rigidbody", "mass": -2 })", "/components/0/mass: -2 is outside the range"},
        {R"({ "type": "Rigidbody", "mass": 0 })", "/components/0/mass: 0 is outside the range"},
        {R"({ "type": "Rigidbody", "mass": 1e30 })", "/components/0/mass: 1e+30 is outside the range"},
        {R"({ "type": "Rigidbody", "drag": -1 })", "/components/0/drag"},
        {R"({ "type": "BoxCollider", "size": [1, -1, 1] })", "/components/0/size: y -1 is outside the range"},
        {R"({ "type": "SphereCollider", "radius": 1e9 })", "/components/0/radius"},
        {R"({ "type": "SpringJoint", "spring": 1e30 })", "/components/0/spring"},
        {R"({ "type": "ConfigurableJoint", "slerpDrive": { "positionSpring": -5 } })", "/components/0/slerpDrive/positionSpring"},
        {R"({ "type": "ConstantForce", "force": [0, 1e12, 0] })", "/components/0/force"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.component);
        // The cases share one resource name, so the cache is emptied to have the file read anew.
        Resources::ClearCache();
        std::string file = assets.Write("Things/Odd.json", std::string(R"({ "components": [)") + c.component + "] }").string();
        // Made anew for each case, so that the count of one error covers this load alone.
        LogCapture logs;
        EXPECT_EQ(Resources::Load<Template>("Things/Odd"), nullptr);
        // Has to stop the case on failure, since messages()[0] is read next.
        ASSERT_EQ(logs.Count(Log::Level::Error), 1);
        EXPECT_NE(logs.messages()[0].text.find(file), std::string::npos);
        EXPECT_NE(logs.messages()[0].text.find(c.expected), std::string::npos) << logs.messages()[0].text;
    }
}

// Loads a material directly, not through a template: text where a number belongs gives null, and
// the log names both the file and the field.
TEST_F(PhysicsTemplateTest, ABrokenMaterialFileIsReportedByName) {
    LogCapture log;
    Log::SetEchoToStderr(false);
    assets.Write("Physics/Broken.json", R"({ "dynamicFriction": "slippery" })");
    EXPECT_EQ(Resources::Load<PhysicMaterial>("Physics/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken.json"));
    EXPECT_TRUE(log.Contains("dynamicFriction"));
}

} // namespace
} // namespace physics_test
