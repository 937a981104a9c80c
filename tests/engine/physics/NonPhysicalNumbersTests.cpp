/*
 * Feeds templates with impossible or extreme numbers to the loader and, for those that load, to
 * the simulation. Each case is written as a JSON file into a temporary resource root, loaded, and
 * either refused with a single error naming file and field, or instantiated above a ground box and
 * stepped. The cases share one file path and one scene, so the cache is cleared before each load
 * and the objects are destroyed after each run.
 */
#include "PhysicsFixture.h"

#include <string>

#include "engine/core/Transform.h"
#include "engine/reflect/Template.h"
#include "engine/resources/Resources.h"
#include "support/TempDir.h"

namespace physics_test {
namespace {

// The temporary directory is the only resource root, so loads find just what the test wrote.
struct NonPhysicalNumbersTest : PhysicsTest {
    testing_support::TempDir assets;
    NonPhysicalNumbersTest() { Resources::SetRoots({assets.path()}); }
};

// Finite and still near the stage: a body flung 1e28 m away is as lost as a NaN one.
bool Sane(Vector3 v) {
    // The box is not required to come to rest: three seconds of ordinary free fall cover about 44
    // units, so one that misses the ground still passes.
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::fabs(v.x) < 1e3f && std::fabs(v.y) < 1e3f &&
           std::fabs(v.z) < 1e3f;
}

// A box that falls onto the ground beside another, held by whatever joint the case gives it.
std::string Prop(const std::string& node, const std::string& body, const std::string& collider, const std::string& joint = "") {
    return R"({ "name": "Prop", "position": [0, 2, 0])" + node + R"(, "components": [
        { "type": "Rigidbody", "mass": 1)" + body + R"( }, { "type": "BoxCollider")" + collider + " }" +
           (joint.empty() ? "" : ", { " + joint + " }") + "] }";
}

} // namespace

// A number no body can have is refused when the template loads (one error naming the file and
// the field) or kept from the simulation; it never turns positions into NaN or infinity.
TEST_F(NonPhysicalNumbersTest, TemplatesWithNonPhysicalNumbersAreRefusedOrStayFinite) {
    struct Case {
        const char* what;
        std::string text;
        const char* field;  ///< named by the error when the template is refused; null: it must load
    };
    // 1e30 is a valid float, but its square exceeds the float maximum of about 3.4e38 and becomes
    // infinite; likewise 1e-30 squared underflows to zero. Such values therefore pass a plain
    // finiteness check and do their harm only inside the calculations.
    const Case cases[] = {
        {"negative mass", Prop("", R"(, "mass": -2)", ""), "mass"},
        {"zero scale", Prop(R"(, "scale": [0, 0, 0])", "", ""), nullptr},
        {"negative scale", Prop(R"(, "scale": [-1, 1, 1])", "", ""), nullptr},
        {"tiny scale", Prop(R"(, "scale": [1e-30, 1, 1])", "", ""), nullptr},
        {"negative friction", Prop("", "", R"(, "material": { "dynamicFriction": -3, "staticFriction": -3 })"), "dynamicFriction"},
        {"huge bounciness", Prop("", "", R"(, "material": { "bounciness": 1e30 })"), "bounciness"},
        {"huge joint anchor", Prop("", "", "", R"("type": "HingeJoint", "anchor": [1e30, 0, 0])"), "anchor"},
        {"huge connected anchor", Prop("", "", "", R"("type": "HingeJoint", "autoConfigureConnectedAnchor": false, "connectedAnchor": [0, 1e30, 0])"), "connectedAnchor"},
        {"zero joint axis", Prop("", "", "", R"("type": "HingeJoint", "axis": [0, 0, 0])"), nullptr},
        {"huge motor", Prop("", "", "", R"("type": "HingeJoint", "useMotor": true, "motor": { "targetVelocity": 1e30, "force": 1e30 })"), "targetVelocity"},
        {"negative motor force", Prop("", "", "", R"("type": "HingeJoint", "useMotor": true, "motor": { "targetVelocity": 5, "force": -10 })"), nullptr},
        {"wild hinge limits", Prop("", "", "", R"("type": "HingeJoint", "useLimits": true, "limits": { "min": 1e30, "max": -1e30 })"), nullptr},
        {"limit bounciness", Prop("", "", "", R"("type": "HingeJoint", "useLimits": true, "limits": { "min": -10, "max": 10, "bounciness": -5 })"), nullptr},
        {"hinge spring target", Prop("", "", "", R"("type": "HingeJoint", "useSpring": true, "spring": { "spring": 100, "targetPosition": 1e30 })"), nullptr},
        {"spring distances", Prop("", "", "", R"("type": "SpringJoint", "spring": 50, "minDistance": -5, "maxDistance": 1e30, "tolerance": -1)"), nullptr},
        {"huge linear limit", Prop("", "", "", R"("type": "ConfigurableJoint", "xMotion": 1, "linearLimit": { "limit": 1e30 })"), nullptr},
        {"negative linear limit", Prop("", "", "", R"("type": "ConfigurableJoint", "xMotion": 1, "linearLimit": { "limit": -1e30 })"), nullptr},
        {"negative projection", Prop("", "", "", R"("type": "ConfigurableJoint", "projectionMode": 1, "projectionDistance": -1, "projectionAngle": -5)"), nullptr},
        {"huge target velocity", Prop("", "", "", R"("type": "ConfigurableJoint", "angularXMotion": 2, "targetAngularVelocity": [1e30, 0, 0], "angularXDrive": { "positionDamper": 100, "maximumForce": 1e30 })"), "targetAngularVelocity"},
        {"huge target rotation", Prop("", "", "", R"("type": "ConfigurableJoint", "angularXMotion": 2, "targetRotation": [1e30, 0, 0, 1], "slerpDrive": { "positionSpring": 1000, "maximumForce": 1e30 }, "rotationDriveMode": 1)"), nullptr},
        {"zero target rotation", Prop("", "", "", R"("type": "ConfigurableJoint", "angularXMotion": 2, "targetRotation": [0, 0, 0, 0], "slerpDrive": { "positionSpring": 1000, "maximumForce": 1e30 }, "rotationDriveMode": 1)"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The path is the same for each case, so without this the load could return the previous
        // template.
        Resources::ClearCache();
        assets.Write("Things/Prop.json", c.text);
        // Created anew for each case and before the load, so the count below covers this case
        // alone.
        LogCapture log;
        auto prop = Resources::Load<Template>("Things/Prop");
        if (!prop) {
            EXPECT_NE(c.field, nullptr) << "refused: " << (log.messages().empty() ? "" : log.messages()[0].text);
            // An assertion rather than an expectation, because the lines below read messages()[0].
            // It also ends the whole test, so later cases do not run.
            ASSERT_EQ(log.Count(Log::Level::Error), 1);
            EXPECT_TRUE(log.Contains("Prop.json")) << log.messages()[0].text;
            if (c.field) {
                EXPECT_TRUE(log.Contains(c.field)) << log.messages()[0].text;
            }
            // Nothing was put into the scene yet, so there is nothing to destroy.
            continue;
        }
        GameObject& ground = Ground().gameObject();
        GameObject* go = Instantiate(*prop, nullptr, &scene);
        ASSERT_NE(go, nullptr);
        // Stands three units from the prop and takes no part in its joint, so a bad position here
        // would mean the damage has spread through the simulation.
        Rigidbody& other = Box({3, 1, 0});
        Step(150);
        EXPECT_TRUE(Sane(go->transform().position())) << go->transform().position().y;
        EXPECT_TRUE(Sane(other.transform().position()));
        // Checked only after stepping, so a value that was wrongly accepted also shows whether it
        // upset the bodies.
        EXPECT_TRUE(c.field == nullptr) << "loaded, but " << c.field << " should have been refused";
        // Destroyed at once: a deferred Destroy would wait for the flush in the next Step, and the
        // old prop would still be there when the next case is simulated.
        for (GameObject* object : {go, &other.gameObject(), &ground}) Object::DestroyImmediate(object);
    }
}

} // namespace physics_test
