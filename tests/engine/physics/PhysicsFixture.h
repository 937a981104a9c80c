/*
 * Gives physics tests an empty scene, makers for simple bodies and a way to advance time. Makers
 * return references to components owned by the scene, valid until their object is destroyed. Layer
 * collisions are global state, so they are restored both before and after each test.
 */
#pragma once
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineGlobals.h"

namespace physics_test {

using namespace engine;

/// A scene with default world settings, a ground maker and step helpers.
class PhysicsTest : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    static constexpr float kStep = 0.02f;

    PhysicsTest() { ResetLayers(); }
    ~PhysicsTest() override { ResetLayers(); }

    // Visits both orders of each pair and each layer with itself, so no ignored pair leaks from
    // one test into another.
    static void ResetLayers() {
        for (int a = 0; a < 32; ++a)
            for (int b = 0; b < 32; ++b) Physics::IgnoreLayerCollision(a, b, false);
    }

    /// A static box 40 × 1 × 40 whose top face is at `top`.
    BoxCollider& Ground(float top = 0, const char* name = "Ground") {
        GameObject& go = scene.CreateGameObject(name);
        // The box is 1 high, so its centre lies half a unit below the wanted surface: top = 0 puts
        // it at y = -0.5.
        go.transform().SetPosition({0, top - 0.5f, 0});
        auto* box = go.AddComponent<BoxCollider>();
        box->size = {40, 1, 40};
        return *box;
    }

    Rigidbody& Box(Vector3 position, Vector3 size = {1, 1, 1}, float mass = 1, const char* name = "Box") {
        GameObject& go = scene.CreateGameObject(name);
        go.transform().SetPosition(position);
        go.AddComponent<BoxCollider>()->size = size;
        auto* rb = go.AddComponent<Rigidbody>();
        rb->mass = mass;
        return *rb;
    }

    Rigidbody& Ball(Vector3 position, float radius = 0.5f, float mass = 1, const char* name = "Ball") {
        GameObject& go = scene.CreateGameObject(name);
        go.transform().SetPosition(position);
        go.AddComponent<SphereCollider>()->radius = radius;
        auto* rb = go.AddComponent<Rigidbody>();
        rb->mass = mass;
        return *rb;
    }

    /// Frames of one physics step each, as the main loop runs them at 50 frames per second.
    void Step(int steps = 1, float dt = kStep) {
        for (int i = 0; i < steps; ++i) {
            Time::BeginFrame(dt);
            Physics::Simulate(scene, dt);
            // Flushing comes last, so an object passed to Destroy between steps still takes part
            // in one more simulation.
            scene.FlushDestroys();
        }
    }

    Scene scene;
};

inline float Distance(Vector3 a, Vector3 b) { return Vector3::Distance(a, b); }

} // namespace physics_test
