/*
 * Checks how sound files become AudioClips, by writing generated tones to a temporary folder with
 * libsndfile and loading them back through Resources. The fixture makes that folder the resource
 * root, so a file at Sounds/Beep.wav is asked for as "Sounds/Beep", without its extension. WAV
 * data is compared sample by sample, while lossy Vorbis data is compared by loudness through Rms.
 * Clips built straight from floats are covered too.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <vector>

#include <sndfile.h>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "support/EngineGlobals.h"
#include "support/TempDir.h"

using namespace engine;

namespace {

/// A sine tone, interleaved, the same on every channel.
std::vector<float> Tone(float hz, float seconds, int rate, int channels, float amplitude = 0.5f) {
    // The cast drops a partial frame: 0.25 s at 22050 Hz is 5512.5, which gives 5512 frames.
    // Length checks therefore need a small tolerance.
    size_t frames = size_t(seconds * float(rate));
    std::vector<float> out(frames * size_t(channels));
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) out[f * size_t(channels) + size_t(c)] = amplitude * std::sin(2 * 3.14159265f * hz * float(f) / float(rate));
    return out;
}

// Returns void because ASSERT_NE needs it. A failed assert leaves only this helper, and the
// calling test goes on.
void WriteSound(const std::filesystem::path& file, int format, const std::vector<float>& samples, int rate, int channels) {
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
    ASSERT_NE(sf, nullptr) << sf_strerror(nullptr);
    // sf_writef_float counts frames, not single samples, hence the division by the channel count.
    sf_writef_float(sf, samples.data(), sf_count_t(samples.size() / size_t(channels)));
    sf_close(sf);
}

float Rms(const AudioClip& clip, int channel) {
    double sum = 0;
    for (int f = 0; f < clip.samples(); ++f) {
        // Samples are interleaved, so channel c of frame f is at f * channels + c. Dividing by
        // 32767 brings full scale back to 1.
        double v = clip.data()[size_t(f) * size_t(clip.channels()) + size_t(channel)] / 32767.0;
        sum += v * v;
    }
    // A clip without samples yields 0 instead of a division by zero.
    return clip.samples() ? float(std::sqrt(sum / clip.samples())) : 0;
}

struct AudioClipTest : ::testing::Test, testing_support::EngineGlobalsReset {
    testing_support::TempDir assets;
    void SetUp() override { Resources::SetRoots({assets.path()}); }
};

} // namespace

TEST_F(AudioClipTest, DecodesWavExactlyAndOggClosely) {
    auto mono = Tone(440, 0.25f, 22050, 1);
    WriteSound(assets.path() / "Sounds/Beep.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, mono, 22050, 1);
    auto stereo = Tone(330, 0.5f, 44100, 2);
    WriteSound(assets.path() / "Sounds/Music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, stereo, 44100, 2);

    auto wav = Resources::Load<AudioClip>("Sounds/Beep");
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(wav->name, "Beep");
    EXPECT_EQ(wav->resourcePath, "Sounds/Beep");
    EXPECT_EQ(wav->channels(), 1);
    EXPECT_EQ(wav->frequency(), 22050);
    EXPECT_EQ(wav->samples(), int(mono.size()));
    EXPECT_NEAR(wav->length(), 0.25f, 1e-4f);
    // Every 97th sample is compared, with room for two 16-bit steps of rounding.
    for (size_t i = 0; i < mono.size(); i += 97) EXPECT_NEAR(wav->data()[i] / 32767.0f, mono[i], 2.0f / 32767.0f);

    auto ogg = Resources::LoadAsync<AudioClip>("Sounds/Music");
    // The bounded wait turns a load that hangs into a failure before get() could block on it.
    ASSERT_EQ(ogg.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    auto music = ogg.get();
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->channels(), 2);
    EXPECT_EQ(music->frequency(), 44100);
    EXPECT_NEAR(music->length(), 0.5f, 0.01f);
    // Lossy, but the tone's loudness survives: a 0.5 sine has an RMS of 0.354.
    EXPECT_NEAR(Rms(*music, 0), 0.354f, 0.03f);
    EXPECT_NEAR(Rms(*music, 1), 0.354f, 0.03f);
}

TEST_F(AudioClipTest, UnreadableFileIsReportedWithItsName) {
    assets.Write("Sounds/Broken.wav", "RIFF this is not a wave file");
    LogCapture log;
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("Broken.wav"));
    // Counted before the missing file is asked for, so whatever that load logs cannot change the
    // number.
    EXPECT_EQ(log.Count(Log::Level::Error), 1);
    EXPECT_EQ(Resources::Load<AudioClip>("Sounds/Missing"), nullptr);
}

TEST_F(AudioClipTest, MadeInCodeClampsSamples) {
    auto clip = AudioClip::Create("Click", {0.0f, 0.5f, 2.0f, -3.0f}, 1, 8000);
    ASSERT_NE(clip, nullptr);
    // 0.5 * 32767 is 16383.5 and rounds to 16384. The out-of-range 2 and -3 are held at 1 and -1,
    // so the lowest value is -32767, not -32768.
    EXPECT_EQ(clip->data(), (std::vector<int16_t>{0, 16384, 32767, -32767}));
    EXPECT_NEAR(clip->length(), 4.0f / 8000, 1e-7f);
    EXPECT_EQ(AudioClip::Create("Bad", {0.0f}, 3, 8000), nullptr);
}
