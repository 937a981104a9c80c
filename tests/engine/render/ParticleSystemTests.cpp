/*
 * Checks particle emission, motion, stopping, shapes and start values by driving a scene through
 * frames of a chosen length. Each test gets a fresh scene and a reset clock from the fixture. A
 * test that needs emission over time calls Play() and then Frames(), which moves the clock and
 * updates the scene. A test that needs an exact number of particles calls Emit(), which works on a
 * stopped system too. Curves and the JSON form of start values are tested without running any
 * frames.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/reflect/FieldCodec.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is shared by the whole process, so time left from an earlier test would
        // otherwise carry over into this one.
        Time::Reset();
        scene = std::make_unique<Scene>();
        Scene::SetActive(scene.get());
    }
    /// A system that is not playing, emitting straight up (+y) with no spread.
    ParticleSystem& Make() {
        GameObject& go = scene->CreateGameObject("Effect");
        // Without a shape, particles leave along the object's own +z. Turning it by -90 degrees
        // about x points that axis to world +y.
        go.transform().SetRotation(Quaternion::Euler(-90, 0, 0));
        auto* ps = go.AddComponent<ParticleSystem>();
        // A new system plays at once, so it is stopped and emptied before its settings change.
        // Otherwise particles with default values could be counted by the test.
        ps->Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
        // A fixed seed makes values drawn from ranges the same on each run.
        ps->randomSeed = 5;
        ps->shape.enabled = false;
        ps->main.startLifetime = 1;
        ps->main.startSpeed = 2;
        return *ps;
    }
    void Frames(int count, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) {
            // The clock must move before the update, since the scene reads the length of this
            // frame from it.
            Time::BeginFrame(dt);
            scene->Update();
        }
    }
    // The fixture owns the scene, and the active scene is set from a plain pointer to it.
    // GoogleTest builds a new fixture for each test, so no objects pass from one test to the next.
    std::unique_ptr<Scene> scene;
};

TEST_F(ParticleSystemTest, PlaysOnAwakeAndEmitsAtItsRate) {
    GameObject& go = scene->CreateGameObject("Effect");
    auto* ps = go.AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps->isPlaying());
    ps->emission.rateOverTime = 30;
    Frames(60);
    // 60 frames of 1/60 s at 30 per second give 30. The margin of 1 covers a particle that falls
    // on either side of the last frame.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
}

TEST_F(ParticleSystemTest, BurstsFireTheirCountAtTheirTimesEachLoop) {
    ParticleSystem& ps = Make();
    ps.emission.rateOverTime = 0;
    // A burst is its time, its count range, its number of cycles and the interval between them.
    // The second one fires at 0.5 s and 0.6 s with 4 to 6 particles each, so it adds 8 to 12.
    ps.emission.bursts = {{0, {12, 12}, 1, 0}, {0.5f, {4, 6}, 2, 0.1f}};
    ps.main.duration = 1;
    // Longer than the whole run, so no particle dies and the count is the total emitted so far.
    ps.main.startLifetime = 10;
    ps.Play();
    Frames(1);
    EXPECT_EQ(ps.particleCount(), 12);
    Frames(36);  // past 0.6 s: both cycles of the second burst
    EXPECT_GE(ps.particleCount(), 12 + 8);
    EXPECT_LE(ps.particleCount(), 12 + 12);
    const int firstLoop = ps.particleCount();
    // 67 frames in all are about 1.12 s, just past the duration of 1 s, so the first burst is due
    // again while the second is not.
    Frames(30);  // the loop starts again and the first burst repeats
    EXPECT_GE(ps.particleCount(), firstLoop + 12);
}

TEST_F(ParticleSystemTest, ALongFrameFiresEveryBurstItPassesOnce) {
    ParticleSystem& ps = Make();
    ps.emission.rateOverTime = 0;
    // The cycles fall at 0.2, 0.25 and 0.3 s, all inside one frame of 0.33 s, and 3 times 5 makes
    // 15. The second frame must not fire them again.
    ps.emission.bursts = {{0.2f, {5, 5}, 3, 0.05f}};
    ps.main.looping = false;
    ps.main.startLifetime = 10;
    ps.Play();
    Frames(1, 0.33f);  // one frame covering all three cycles
    EXPECT_EQ(ps.particleCount(), 15);
    Frames(1, 0.33f);
    EXPECT_EQ(ps.particleCount(), 15);
}

TEST_F(ParticleSystemTest, ParticlesMoveFallAndDieAtTheEndOfTheirLife) {
    ParticleSystem& ps = Make();
    ps.main.gravityModifier = 1;
    // World space keeps the numbers below in world axes, although the object itself is turned.
    ps.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps.Emit(1);
    ASSERT_EQ(ps.particleCount(), 1);
    EXPECT_NEAR(ps.particles()[0].velocity.y, 2, 1e-4f);
    Frames(30);  // 0.5 s
    const auto& p = ps.particles()[0];
    EXPECT_NEAR(p.velocity.y, 2 - 9.81f * 0.5f, 1e-2f);
    // The exact path gives 1 - 1.226, about -0.23. Moving in steps of 1/60 s misses that by up to
    // about 0.04, which the tolerance allows for.
    EXPECT_NEAR(p.position.y, 2 * 0.5f - 0.5f * 9.81f * 0.25f, 0.1f);
    // 61 frames are just over the lifetime of 1 s.
    Frames(31);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, StopEndsEmissionButLetsParticlesFinish) {
    ParticleSystem& ps = Make();
    ps.emission.rateOverTime = 100;
    ps.Play();
    Frames(10);
    const int alive = ps.particleCount();
    ASSERT_GT(alive, 0);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.IsAlive());
    // 15 frames are 0.25 s, too short for any particle to reach its lifetime of 1 s. An unchanged
    // count therefore means that nothing new was emitted.
    Frames(5);
    EXPECT_EQ(ps.particleCount(), alive);
    Frames(60);
    EXPECT_TRUE(ps.isStopped());
    ps.Play();
    Frames(1);
    // With clearing there are no particles to wait for, so the system is stopped at once.
    ps.Stop(true, ParticleSystem::StopBehavior::StopEmittingAndClear);
    EXPECT_TRUE(ps.isStopped());
}

TEST_F(ParticleSystemTest, ANonLoopingSystemStopsPlayingWhenItsLastParticleDies) {
    ParticleSystem& ps = Make();
    ps.main.looping = false;
    ps.main.duration = 0.5f;
    ps.main.startLifetime = 0.25f;
    ps.emission.rateOverTime = 20;
    ps.Play();
    Frames(40);  // 0.67 s: emission over, the last particles still alive
    // Unlike after Stop(), a system that reaches the end of its duration still counts as playing
    // until its last particle is gone. Particles emitted near 0.5 s live until about 0.75 s.
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    Frames(20);
    EXPECT_FALSE(ps.isPlaying());
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST_F(ParticleSystemTest, PlayAndStopReachTheSystemsBelow) {
    ParticleSystem& parent = Make();
    GameObject& childObject = scene->CreateGameObject("Child", &parent.transform());
    auto* child = childObject.AddComponent<ParticleSystem>();
    // The child started by itself when it was added. Stopping it first makes sure that the
    // parent's Play() is what starts it below.
    child->Stop();
    parent.Play();
    EXPECT_TRUE(child->isPlaying());
    parent.Stop(false);
    EXPECT_TRUE(child->isPlaying());
    // The parent has already stopped, yet the call must still reach the child.
    parent.Stop();
    EXPECT_FALSE(child->isPlaying());
}

TEST_F(ParticleSystemTest, LocalParticlesFollowTheirObjectAndWorldParticlesStayBehind) {
    ParticleSystem& local = Make();
    // With no speed, only the move of the object can change where the particle is.
    local.main.startSpeed = 0;
    local.Emit(1);
    ParticleSystem& world = Make();
    world.main.startSpeed = 0;
    world.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    world.Emit(1);
    local.transform().SetPosition({5, 0, 0});
    world.transform().SetPosition({5, 0, 0});
    EXPECT_NEAR(local.bounds().center.x, 5, 1e-4f);
    EXPECT_NEAR(world.bounds().center.x, 0, 1e-4f);
}

TEST_F(ParticleSystemTest, ColourAndSizeCurvesBlendBetweenTheirKeys) {
    ParticleSystem::Gradient g;
    // A gradient without keys is plain white.
    EXPECT_EQ(g.Evaluate(0.3f), Color::white);
    g.keys = {{0, Color(1, 0, 0, 1)}, {0.5f, Color(0, 0, 1, 1)}, {1, Color(0, 0, 1, 0)}};
    // 0.25 lies half way between the keys at 0 and 0.5, so red and blue are both 0.5. A time past
    // the last key, such as 2 below, keeps the last colour.
    Color mid = g.Evaluate(0.25f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.b, 0.5f, 1e-5f);
    EXPECT_NEAR(g.Evaluate(0.75f).a, 0.5f, 1e-5f);
    EXPECT_EQ(g.Evaluate(2), Color(0, 0, 1, 0));
    ParticleSystem::Curve c;
    c.keys = {{0, 0}, {1, 2}};
    EXPECT_NEAR(c.Evaluate(0.25f), 0.5f, 1e-5f);
}

TEST_F(ParticleSystemTest, ShapesEmitWhereAndWhitherTheySay) {
    ParticleSystem& ps = Make();
    // Undoes the turn from Make(), so that the cone opens along world +z.
    ps.transform().SetRotation(Quaternion::identity);
    ps.main.simulationSpace = ParticleSystem::SimulationSpace::World;
    ps.shape.enabled = true;
    ps.shape.radius = 2;

    ps.shape.shapeType = ParticleSystem::ShapeType::Sphere;
    ps.shape.radiusThickness = 0;  // the surface only
    ps.Emit(50);
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(p.position.magnitude(), 2, 1e-3f);
        // A dot product of 1 between unit vectors means that each particle flies straight out from
        // the centre, which is at the origin.
        EXPECT_NEAR(Vector3::Dot(p.velocity.normalized(), p.position.normalized()), 1, 1e-3f);
    }
    // The sphere's particles must go, or the cone checks would run over them as well.
    ps.Clear();
    ps.shape.shapeType = ParticleSystem::ShapeType::Cone;
    ps.shape.angle = 30;
    ps.shape.radiusThickness = 1;
    ps.Emit(50);
    for (const auto& p : ps.particles()) {
        EXPECT_NEAR(p.position.z, 0, 1e-4f);
        // The angle is measured from the axis to the side, so 30 is half of the full opening. The
        // extra 0.01 is for rounding.
        EXPECT_LE(Vector3::Angle(p.velocity, Vector3::forward), 30.01f);
    }
}

TEST_F(ParticleSystemTest, StartValuesReadFromTemplatesAsNumbersOrRanges) {
    ReadContext ctx;
    ctx.file = "Effects/Bloods.json";
    ParticleSystem::MinMax v;
    EXPECT_TRUE(FieldCodec<ParticleSystem::MinMax>::Read(Json(2.5), v, ctx));
    // A single number becomes a range whose two ends are equal.
    EXPECT_EQ(v.min, 2.5f);
    EXPECT_EQ(v.max, 2.5f);
    EXPECT_TRUE(FieldCodec<ParticleSystem::MinMax>::Read(Json::array({1, 3}), v, ctx));
    EXPECT_EQ(v.max, 3);
    EXPECT_EQ(FieldCodec<ParticleSystem::MinMax>::Write(v), Json::array({1.0, 3.0}));
    EXPECT_FALSE(FieldCodec<ParticleSystem::MinMax>::Read(Json("fast"), v, ctx));
    // Exactly one error also shows that the two successful reads above reported nothing.
    ASSERT_EQ(ctx.errors.size(), 1u);
    EXPECT_NE(ctx.errors[0].find("Effects/Bloods.json"), std::string::npos);
}

} // namespace
