/*
 * Sets up a scene with a solver under a root object and gives tests short ways to add ropes,
 * bodies and obstacles beneath it. The helpers only create objects and fill in fields; simulation
 * happens in Step, so a test builds first, steps, and then reads particles through the solver.
 */
#pragma once
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/particles/ParticleAttachment.h"
#include "engine/particles/ParticleCollider.h"
#include "engine/particles/ParticleRope.h"
#include "engine/particles/ParticleSolver.h"
#include "engine/particles/SoftBody.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "support/EngineGlobals.h"

namespace particles_test {

using namespace engine;

/// A level-like scene: a root object holding a particle solver, with helpers for ropes, anchors,
/// balls and walls, stepped as the main loop steps physics.
class ParticleTest : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    // Seconds per step, so 50 steps simulate one second.
    static constexpr float kStep = 0.02f;

    ParticleTest() {
        // The root's name and the nesting under it show up in logged object paths, which a rope
        // test matches literally.
        root = &scene.CreateGameObject("Level_Test");
        GameObject& s = scene.CreateGameObject("Solver");
        s.transform().SetParent(&root->transform());
        solver = s.AddComponent<ParticleSolver>();
    }

    GameObject& Child(const char* name, Vector3 position) {
        GameObject& go = scene.CreateGameObject(name);
        go.transform().SetParent(&solver->transform());
        go.transform().SetPosition(position);
        return go;
    }

    /// A rope from `a` down to `b`, its first particle held at an anchor object.
    ParticleRope& HangingRope(Vector3 a, Vector3 b, int particles = 16, float tearResistance = 0) {
        // The rope object sits at the origin, so start and end can be given directly as scene
        // coordinates.
        GameObject& go = Child("Rope", {});
        auto* rope = go.AddComponent<ParticleRope>();
        rope->start = a;
        rope->end = b;
        rope->particleCount = particles;
        rope->tearResistance = tearResistance;
        Attach(*rope, Child("Anchor", a), 0);
        return *rope;
    }

    // The attachment component goes on the rope's object, not on the target, so one rope can hold
    // several. Tests pass -1 as the particle to hang something from the far end.
    ParticleAttachment& Attach(ParticleRope& rope, GameObject& target, int particle, bool dynamic = false, float threshold = 0) {
        auto* a = rope.gameObject().AddComponent<ParticleAttachment>();
        a->target = &target;
        a->particle = particle;
        a->dynamic = dynamic;
        a->breakThreshold = threshold;
        return *a;
    }

    Rigidbody& Ball(Vector3 position, float radius, float mass) {
        GameObject& go = Child("Ball", position);
        go.AddComponent<SphereCollider>()->radius = radius;
        auto* rb = go.AddComponent<Rigidbody>();
        rb->mass = mass;
        rb->angularDrag = 1;
        return *rb;
    }

    BoxCollider& Wall(Vector3 position, Vector3 size) {
        GameObject& go = Child("Wall", position);
        auto* box = go.AddComponent<BoxCollider>();
        box->size = size;
        // There is no Rigidbody here, so the wall stays where it is put.
        go.AddComponent<ParticleCollider>();
        return *box;
    }

    // Time advances before the simulation reads it, and destroyed objects are flushed only after
    // the simulation is done with them.
    void Step(int steps = 1) {
        for (int i = 0; i < steps; ++i) {
            Time::BeginFrame(kStep);
            Physics::Simulate(scene, kStep);
            scene.FlushDestroys();
        }
    }

    // Turns an index within the actor into a solver index. The first index is looked up on each
    // call because it shifts when an earlier actor leaves the solver.
    Vector3 Particle(const ParticleActor& actor, int i) const { return solver->GetParticlePosition(actor.firstParticle() + i); }

public:
    // Public so that free helper functions taking the fixture can reach the solver.
    Scene scene;
    GameObject* root = nullptr;
    ParticleSolver* solver = nullptr;
};

} // namespace particles_test
