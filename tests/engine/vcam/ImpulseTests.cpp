/*
 * Checks how impulses travel from a source or a direct call into the scene's impulse manager, and
 * from there through a listener to the camera the brain shows. The fixture's virtual camera stands
 * still, so the gap between it and the shown camera is the shake itself. Time is advanced by hand,
 * because an impulse's strength depends on its age on the shared clock. The tests cover the shape
 * over time, summing, falloff with distance and the amplitude limit of a listener.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/MathTestUtil.h"
#include "engine/vcam/CameraBrain.h"
#include "engine/vcam/ImpulseListener.h"
#include "engine/vcam/ImpulseManager.h"
#include "engine/vcam/ImpulseSource.h"
#include "engine/vcam/VirtualCamera.h"
#include "support/EngineGlobals.h"

using namespace engine;
using engine::test::Near;

namespace {
/// A still virtual camera at (0, 0, -10) with a listener, shown by a brain; a source at the origin.
struct ImpulseTest : ::testing::Test, testing_support::EngineGlobalsReset {
    // Members are initialised in the order they are declared, so the scene has to come before the
    // components created in it.
    Scene scene;
    VirtualCamera* vcam = scene.CreateGameObject("VirtualCamera").AddComponent<VirtualCamera>();
    ImpulseListener* listener = vcam->gameObject().AddComponent<ImpulseListener>();
    CameraBrain* brain = scene.CreateGameObject("Main Camera").AddComponent<CameraBrain>();
    ImpulseSource* source = scene.CreateGameObject("Impulse").AddComponent<ImpulseSource>();

    void SetUp() override {
        vcam->transform().SetPosition({0, 0, -10});
    }
    /// Offset of the shown camera from the virtual camera after one more frame.
    Vector3 Frame() {
        // The clock moves first, so the brain evaluates the impulses at the new time.
        Time::BeginFrame(1.0f / 60);
        brain->UpdateCamera(Time::deltaTime);
        return brain->transform().position() - vcam->transform().position();
    }
};
} // namespace

TEST_F(ImpulseTest, AnImpulseShakesAlongItsVelocityThenDiesAwayAfterItsDecay) {
    const ImpulseDefinition& d = source->definition;
    Vector3 velocity{3, 3, 0};
    source->GenerateImpulse(velocity);
    float sustainPeak = 0, decayTail = 0, along = 0, total = 0;
    // The cast rounds down, so the loop ends no later than the impulse does and the next frame
    // already lies past its duration.
    int frames = int(d.duration() * 60);
    for (int i = 0; i < frames; ++i) {
        Vector3 offset = Frame();
        // Reading the clock as the impulse's age holds because the clock stands at 0 when the
        // impulse is generated.
        float age = Time::time;
        if (age <= d.attackTime + d.sustainTime) sustainPeak = std::max(sustainPeak, offset.magnitude());
        if (age > d.duration() - 0.15f) decayTail = std::max(decayTail, offset.magnitude());
        // The projection onto the velocity can never exceed the offset's length, so along / total
        // would be 1 for a shake purely in that direction. The check below allows some sideways
        // movement.
        along += std::abs(Vector3::Dot(offset, velocity.normalized()));
        total += offset.magnitude();
    }
    float full = velocity.magnitude() * d.amplitudeGain;
    EXPECT_GT(sustainPeak, 0.5f * full);
    EXPECT_LE(sustainPeak, 1.1f * full);
    EXPECT_LT(decayTail, 0.1f * sustainPeak);  // fading out
    EXPECT_GT(along, 0.7f * total);            // mostly along the velocity
    // The tolerance is 0: a finished impulse must leave no remainder, and the manager must have
    // dropped it.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(Near(Frame(), Vector3::zero, 0));
    EXPECT_EQ(scene.Service<ImpulseManager>().liveCount(), 0u);
    EXPECT_TRUE(Near(vcam->transform().position(), {0, 0, -10}, 0));  // the virtual camera itself never shook
}

TEST_F(ImpulseTest, ImpulsesAddUpAndFadeWithDistance) {
    ImpulseManager& impulses = scene.Service<ImpulseManager>();
    ImpulseDefinition d;
    // Full strength reaches 5 units and then fades over the next 10. At distance 10 that leaves
    // (15 − 10) / 10 = half, and at 15 nothing.
    d.impactRadius = 5;
    d.dissipationDistance = 10;
    Time::BeginFrame(0.05f);
    impulses.Add({0, 0, 0}, {1, 0, 0}, d);
    Time::BeginFrame(0.02f);
    Vector3 near = impulses.DisplacementAt({0, 0, 0});
    ASSERT_GT(near.magnitude(), 0);
    EXPECT_TRUE(Near(impulses.DisplacementAt({0, 0, 10}), near * 0.5f, 1e-6f));
    EXPECT_TRUE(Near(impulses.DisplacementAt({0, 0, 15}), Vector3::zero, 0));
    impulses.Add({0, 0, 0}, {1, 0, 0}, d);  // a second one starting now, out of step with the first
    // At age 0 the new impulse contributes nothing yet, so the sum still equals the first one
    // alone.
    EXPECT_TRUE(Near(impulses.DisplacementAt({0, 0, 0}), near, 1e-6f));
    Time::BeginFrame(0.02f);
    Vector3 both = impulses.DisplacementAt({0, 0, 0});
    // The first impulse is now 0.04 s old and the second 0.02 s, so the total must be the sum of
    // the two displacements at those ages.
    EXPECT_TRUE(Near(both, d.Displacement({1, 0, 0}, 0.04f) + d.Displacement({1, 0, 0}, 0.02f), 1e-6f));

    source->defaultVelocity = {0, -2, 0};
    source->GenerateImpulse();
    // Two impulses added directly and one from the source end up in the same manager.
    EXPECT_EQ(impulses.liveCount(), 3u);
    // Three impulses are live, yet a gain of 0 must leave the shown camera exactly in place.
    listener->gain = 0;
    EXPECT_TRUE(Near(Frame(), Vector3::zero, 0));
}

TEST_F(ImpulseTest, ABoundedListenerFeelsABurstAsOneShakeAndHardlyFeelsTheImpulsesThatKeepComing) {
    // One impulse now peaks near 4.24 · 0.05 ≈ 0.21, below the limit of 0.35, while fifteen at
    // once would add up to about 3.2.
    source->definition.amplitudeGain = 0.05f;
    source->definition.sustainTime = 0.1f;
    source->definition.decayTime = 0.5f;
    listener->maxAmplitude = 0.35f;
    const Vector3 velocity{3, 3, 0};

    // A kill: fifteen breaks in one step, each its own impulse.
    for (int i = 0; i < 15; ++i) source->GenerateImpulse(velocity);
    float burstPeak = 0;
    // Eighteen frames at 60 per second are 0.3 s, the same spacing as between the repeated bursts
    // below.
    for (int i = 0; i < 18; ++i) burstPeak = std::max(burstPeak, Frame().magnitude());
    EXPECT_LE(burstPeak, listener->maxAmplitude);
    EXPECT_GT(burstPeak, 0.5f * listener->maxAmplitude) << "one strong shake";

    // The dead ragdoll broken again and again, every 0.3 s for 3 s.
    float laterPeak = 0;
    for (int k = 0; k < 10; ++k) {
        for (int i = 0; i < 15; ++i) source->GenerateImpulse(velocity);
        for (int i = 0; i < 18; ++i) {
            float felt = Frame().magnitude();
            if (k >= 2) laterPeak = std::max(laterPeak, felt);  // past the first shake's tail
        }
    }
    EXPECT_LT(laterPeak, 0.2f * burstPeak) << "the shake does not go on for as long as the breaks";

    // Quiet for long enough, the next break is felt in full again.
    for (int i = 0; i < int((listener->quietTime + listener->recoveryTime) * 60) + 60; ++i) Frame();
    EXPECT_FLOAT_EQ(listener->budget(), 1);
    source->GenerateImpulse(velocity);
    float single = 0;
    for (int i = 0; i < 18; ++i) single = std::max(single, Frame().magnitude());
    // A single impulse stays under the limit, so it is measured against its own full strength of
    // about 0.21 and not against maxAmplitude.
    EXPECT_GT(single, 0.5f * velocity.magnitude() * source->definition.amplitudeGain);
}

TEST_F(ImpulseTest, AnUnboundedListenerAddsEveryImpulseInFull) {
    for (int i = 0; i < 4; ++i) source->GenerateImpulse({1, 0, 0});
    Vector3 four = Frame();
    // The single impulse has to be sampled at the same clock time as the four were, and Clear
    // removes those four so that they do not count in the second frame.
    Time::Reset();
    scene.Service<ImpulseManager>().Clear();
    source->GenerateImpulse({1, 0, 0});
    EXPECT_TRUE(Near(four, Frame() * 4, 1e-5f));
}
