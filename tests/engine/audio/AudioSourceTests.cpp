/*
 * Checks audio playback without needing a sound card. Most tests use the silent Null output and
 * step time by hand: Run begins a frame and then runs the scene's PostLateUpdate services, and the
 * tests read the source's state and the device's play log. One test mixes into a wave file instead
 * and measures the loudness of what was written, and another picks the output through an
 * environment variable. The output setting and play log are static, so each test puts the output
 * back to Default.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <sndfile.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

std::shared_ptr<const AudioClip> Tone(const char* name, float seconds, float hz = 440) {
    const int rate = 44100;
    std::vector<float> samples(size_t(seconds * rate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.5f * std::sin(2 * 3.14159265f * hz * float(i) / rate);
    return AudioClip::Create(name, samples, 1, rate);
}

/// A scene with one audio source, on the engine-clocked silent output, stepped frame by frame.
class AudioSourceTest : public ::testing::Test, private testing_support::EngineGlobalsReset {
protected:
    Scene scene;
    AudioSource* source = nullptr;

    void SetUp() override {
        AudioDevice::Configure(AudioDevice::Output::Null);
        // The log is shared by the whole process, and the tests count its entries and read them by
        // index, so each has to start with an empty one.
        AudioDevice::ClearPlayLog();
        GameObject& go = scene.CreateGameObject("Speaker");
        source = go.AddComponent<AudioSource>();
        scene.CreateGameObject("Camera").AddComponent<AudioListener>();
    }
    void TearDown() override { AudioDevice::Configure(AudioDevice::Output::Default); }

    /// Runs frames of `dt` seconds for `seconds` of time.
    void Run(float seconds, float dt = 0.02f) {
        // The small margin absorbs float drift in t, so 0.1 s at 0.02 s gives five frames and not
        // a sixth. A length that is no multiple of dt is rounded up: 0.25 s runs 13 frames.
        for (float t = 0; t < seconds - 1e-6f; t += dt) {
            // The clock moves before the services run, so that they work with this frame's delta.
            Time::BeginFrame(dt);
            scene.RunServices(&SceneService::PostLateUpdate);
        }
    }
};

} // namespace

TEST_F(AudioSourceTest, PlaysToTheEndOfTheClipOnTheNullDevice) {
    ASSERT_TRUE(AudioDevice::Open());
    EXPECT_EQ(AudioDevice::output(), AudioDevice::Output::Null);
    source->clip = Tone("Hit", 0.2f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    Run(0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.08f, 0.03f);  // the first frame only starts the clock
    Run(0.2f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    ASSERT_EQ(AudioDevice::playLog().size(), 1u);
    EXPECT_EQ(AudioDevice::playLog()[0].clip, "Hit");
    EXPECT_EQ(AudioDevice::playLog()[0].source, "Speaker");
}

TEST_F(AudioSourceTest, LoopsUntilStoppedAndPitchSpeedsItUp) {
    source->clip = Tone("Engine", 0.1f);
    source->loop = true;
    source->Play();
    Run(0.5f);
    EXPECT_TRUE(source->isPlaying());
    // Half a second has passed on a 0.1 s clip, so the position has to wrap at each loop rather
    // than keep growing.
    EXPECT_LT(source->time(), 0.1f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());

    // Clearing the loop flag while it plays lets the clip run out.
    source->Play();
    Run(0.25f);
    source->loop = false;
    // The 0.1 s clip has less than one pass left when the flag is cleared, so 0.2 s is ample for
    // it to run out.
    Run(0.2f);
    EXPECT_FALSE(source->isPlaying());

    source->clip = Tone("Whine", 1.0f);
    source->pitch = 2;
    source->Play();
    Run(0.2f);
    // Ten frames ran and the first only starts the clock, which leaves nine: 0.18 s of time, or
    // 0.36 s of the clip at pitch 2.
    EXPECT_NEAR(source->time(), 2 * 0.18f, 0.06f);
}

TEST_F(AudioSourceTest, DelayedStartOneShotsAndDisabledSources) {
    source->clip = Tone("Fuse", 0.3f);
    Time::BeginFrame(0.02f);
    source->PlayDelayed(0.1f);
    EXPECT_TRUE(source->isPlaying());  // waiting counts as playing
    Run(0.06f);
    EXPECT_TRUE(AudioDevice::playLog().empty());
    Run(0.06f);
    ASSERT_EQ(AudioDevice::playLog().size(), 1u);
    // A start is noticed on a frame, so the time may be off by one 0.02 s frame; the tolerance is
    // just above that.
    EXPECT_NEAR(AudioDevice::playLog()[0].unscaledTime, 0.12f, 0.021f);

    // The fuse clip is stopped first, so that isPlaying below can be true only because of the
    // one-shot.
    source->Stop();
    source->PlayOneShot(Tone("Spark", 0.05f), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(AudioDevice::playLog().back().oneShot);
    EXPECT_TRUE(AudioDevice::WasPlayed("Spark"));
    Run(0.1f);
    EXPECT_FALSE(source->isPlaying());

    // Disabled sources refuse to play, and say so.
    source->SetEnabled(false);
    LogCapture log;
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    // The two entries are Fuse and Spark; the refused Play adds none.
    EXPECT_EQ(AudioDevice::playLog().size(), 2u);
    EXPECT_TRUE(log.Contains("disabled audio source on Speaker"));
}

TEST_F(AudioSourceTest, PlayOnAwakeStartsWhenEnabledAndDisablingStops) {
    GameObject& go = scene.CreateGameObject("Ambience");
    // Switched off before the source is added, so the clip can be assigned before the source first
    // becomes enabled. No play-on-awake flag is set here: the test relies on the default.
    go.SetActive(false);
    auto* ambience = go.AddComponent<AudioSource>();
    ambience->clip = Tone("Wind", 1.0f);
    EXPECT_FALSE(ambience->isPlaying());
    go.SetActive(true);
    EXPECT_TRUE(ambience->isPlaying());
    go.SetActive(false);
    EXPECT_FALSE(ambience->isPlaying());
}

TEST(AudioWaveOutputTest, WaveFileHoldsWhatWasPlayedWhenItWasPlayed) {
    testing_support::TempDir dir;
    auto file = dir.path() / "out.wav";
    Time::Reset();
    AudioDevice::Configure(AudioDevice::Output::WaveFile, file);
    {
        // The inner scope destroys the scene and its source while the wave output is still
        // configured.
        Scene scene;
        AudioSource* source = scene.CreateGameObject("Speaker").AddComponent<AudioSource>();
        ASSERT_TRUE(AudioDevice::Open());
        ASSERT_EQ(AudioDevice::output(), AudioDevice::Output::WaveFile);
        AudioDevice::Mix(0.1f);  // silence first
        source->clip = Tone("Beep", 0.2f);
        source->Play();
        // The clip lasts 0.2 s, so this leaves 0.1 s of silence after it. The file holds silence
        // to 0.1 s, tone to 0.3 s and silence to 0.4 s.
        AudioDevice::Mix(0.3f);
    }
    AudioDevice::Configure(AudioDevice::Output::Default);  // closes and finishes the file

    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_NEAR(double(info.frames) / 44100, 0.4, 0.01);
    std::vector<float> samples(size_t(info.frames) * 2);
    sf_readf_float(sf, samples.data(), info.frames);
    sf_close(sf);
    auto rms = [&](double from, double to) {
        double sum = 0;
        // Seconds become an index into interleaved stereo: 0.1 s is frame 4410 and index 8820.
        // Doubling after the cast keeps both ends on a left sample.
        size_t a = size_t(from * 44100) * 2, b = size_t(to * 44100) * 2;
        for (size_t i = a; i < b; ++i) sum += double(samples[i]) * samples[i];
        return std::sqrt(sum / double(b - a));
    };
    EXPECT_LT(rms(0.0, 0.1), 1e-4);
    // A centred mono tone of amplitude 0.5 reaches each side at a lower but clearly audible level.
    EXPECT_GT(rms(0.12, 0.28), 0.1);
    // The window starts 20 ms after the tone's end, as the one above stays 20 ms inside the tone,
    // so small timing differences at the edges do not count.
    EXPECT_LT(rms(0.32, 0.4), 1e-3);
}

TEST(AudioDeviceTest, EnvironmentChoosesTheOutputAndTheDefaultNeverFailsTheGame) {
    setenv("RAGDOLL_AUDIO", "null", 1);
    AudioDevice::Configure(AudioDevice::Output::Default);
    ASSERT_TRUE(AudioDevice::Open());
    EXPECT_EQ(AudioDevice::output(), AudioDevice::Output::Null);
    int64_t before = AudioDevice::mixedFrames();
    AudioDevice::Mix(0.5f);
    // Half a second at 44100 Hz is 22050 frames. The difference is taken because the counter may
    // not start at zero.
    EXPECT_EQ(AudioDevice::mixedFrames() - before, 22050);

    // An unknown value is reported and the default device (or its silent stand-in) is used.
    setenv("RAGDOLL_AUDIO", "loud", 1);
    {
        LogCapture log;
        AudioDevice::Configure(AudioDevice::Output::Default);
        EXPECT_TRUE(AudioDevice::Open());  // a sound card, or the silent output when there is none
        EXPECT_TRUE(log.Contains("RAGDOLL_AUDIO"));
    }
    // The variable belongs to the whole process, so it is removed before the last Configure to
    // keep "loud" away from later tests.
    unsetenv("RAGDOLL_AUDIO");
    AudioDevice::Configure(AudioDevice::Output::Default);
}
