#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/math/MathTestUtil.h"
#include "util/RigidbodyUtil.h"

using engine::Quaternion;
using engine::Vector3;
using engine::test::Near;

namespace {

struct TorqueSpringTest : ::testing::Test {
    engine::Scene scene;
    engine::GameObject& parent = scene.CreateGameObject("Parent");
    engine::Transform& body = scene.CreateGameObject("Body", &parent.transform()).transform();
};

constexpr float kHalf = 0.70710678f;  // sin 45°: a quarter turn

} // namespace

TEST_F(TorqueSpringTest, PointsAboutUpTowardTheSideOfTheTarget) {
    // +z forward; a target to the right is a positive turn about y, to the left a negative one.
    EXPECT_TRUE(Near(RigidbodyUtil::TorqueSpring(body, {5, 0, 0}, true), {0, kHalf, 0}, 1e-5f));
    EXPECT_TRUE(Near(RigidbodyUtil::TorqueSpring(body, {-5, 0, 0}, true), {0, -kHalf, 0}, 1e-5f));
    EXPECT_TRUE(Near(RigidbodyUtil::TorqueSpring(body, {0, 0, 5}, true), {0, 0, 0}, 1e-5f));
}

TEST_F(TorqueSpringTest, TakesTheShorterTurnWhateverTheQuaternionsSign) {
    // Facing 170° about y, a target just left of +z is 20° further on, not 340° back.
    body.SetRotation(Quaternion::AngleAxis(170, Vector3::up));
    Vector3 target = Quaternion::AngleAxis(190, Vector3::up) * Vector3::forward;
    Vector3 torque = RigidbodyUtil::TorqueSpring(body, target, true);
    EXPECT_GT(torque.y, 0);
    EXPECT_NEAR(torque.magnitude(), std::sin(10 * engine::Mathf::Deg2Rad), 1e-4f);

    body.SetRotation(Quaternion(0, -std::sin(85 * engine::Mathf::Deg2Rad), 0, -std::cos(85 * engine::Mathf::Deg2Rad)));
    EXPECT_TRUE(Near(RigidbodyUtil::TorqueSpring(body, target, true), torque, 1e-4f)) << "q and -q agree";
}

TEST_F(TorqueSpringTest, LocalFormTurnsTheDirectionByTheParent) {
    parent.transform().SetRotation(Quaternion::AngleAxis(90, Vector3::up));
    body.SetLocalRotation(Quaternion::AngleAxis(-90, Vector3::up));  // faces world +z
    // The world direction +z, turned by the parent, becomes +x: a quarter turn to the right.
    EXPECT_TRUE(Near(RigidbodyUtil::TorqueSpring(body, {0, 0, 5}, false), {0, kHalf, 0}, 1e-5f));
    EXPECT_TRUE(Near(RigidbodyUtil::TorqueSpring(body, {0, 0, 5}, true), {0, 0, 0}, 1e-5f));
}
