#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "kit/SoundManager.h"
#include "tests/kit/KitFixture.h"

using namespace kit_test;
using Tovik::SoundManager;

namespace {

/// A 16-bit mono WAV of `seconds` of a quiet tone.
std::string Wav(float seconds) {
    const int rate = 8000;
    const uint32_t frames = uint32_t(seconds * rate);
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    std::string data;
    for (uint32_t i = 0; i < frames; ++i) data += u16(uint16_t(int16_t(3000 * std::sin(0.3 * i))));
    return "RIFF" + u32(36 + uint32_t(data.size())) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) + u32(rate * 2) + u16(2) +
           u16(16) + "data" + u32(uint32_t(data.size())) + data;
}

/// A sound manager driven by hand on the silent output, with clips of known lengths under Sounds/.
class SoundManagerTest : public KitTest {
protected:
    SoundManager* sounds = nullptr;

    void SetUp() override {
        KitTest::SetUp();
        engine::AudioDevice::Configure(engine::AudioDevice::Output::Null);
        engine::AudioClip::RegisterLoader();
        for (auto [name, seconds] : {std::pair{"A", 1.0f}, {"B", 2.0f}, {"C", 3.0f}, {"D", 4.0f}, {"E", 0.5f}, {"Music1", 2.0f},
                                     {"Music2", 2.0f}})
            dir.Write(std::string("assets/Sounds/") + name + ".wav", Wav(seconds));
        Tovik::KitClock::Freeze(std::chrono::sys_days{std::chrono::year{2024} / 1 / 1});
        sounds = scene.CreateGameObject("SoundManager").AddComponent<SoundManager>();
        sounds->autoUpdate = false;
    }
    void TearDown() override {
        engine::AudioDevice::Configure(engine::AudioDevice::Output::Default);
        KitTest::TearDown();
    }

    /// Updates with no time passing until no clip is loading.
    void WaitForLoads() {
        for (int i = 0; i < 2000; ++i) {
            sounds->ManualUpdate(0);
            bool loading = false;
            for (const char* n : {"A", "B", "C", "D", "E", "Music1", "Music2", "Missing"}) loading |= sounds->IsClipLoading(n);
            if (!loading) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        FAIL() << "clips still loading";
    }
    /// `seconds` of frames: the manager's update, then the audio mix.
    void Run(float seconds, float dt = 0.02f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) {
            engine::Time::BeginFrame(dt);
            Tovik::KitClock::Advance(dt);
            sounds->ManualUpdate(dt);
            scene.RunServices(&engine::SceneService::PostLateUpdate);
        }
    }
    const SoundManager::Channel& Se(int i) const { return sounds->seChannels()[size_t(i)]; }
    const SoundManager::Channel& Bgm(int i) const { return sounds->bgmChannels()[size_t(i)]; }
};

TEST_F(SoundManagerTest, DecibelConversionsAndTheAudibilityGateAddUpTheLevels) {
    EXPECT_FLOAT_EQ(SoundManager::ToDecibel(1), 0);
    EXPECT_NEAR(SoundManager::ToDecibel(0.5f), -6.0206f, 1e-4f);
    EXPECT_EQ(SoundManager::ToDecibel(0), std::numeric_limits<float>::lowest());
    EXPECT_EQ(SoundManager::ToDecibel(-1), std::numeric_limits<float>::lowest());
    EXPECT_NEAR(SoundManager::FromDecibel(-20), 0.1f, 1e-6f);
    EXPECT_NEAR(SoundManager::FromDecibel(SoundManager::ToDecibel(0.25f)), 0.25f, 1e-6f);

    sounds->Preload("A");
    WaitForLoads();
    struct Case {
        float master, se, volume;
        bool played;
    };
    for (Case c : {Case{0, 0, 0, true}, Case{0, 0, -80, false}, Case{0, 0, -79.9f, true}, Case{-30, -30, -20, false},
                   Case{-30, -30, -19, true}, Case{10, 0, -85, true}}) {
        SCOPED_TRACE(testing::Message() << c.master << " " << c.se << " " << c.volume);
        sounds->masterVolume = c.master;
        sounds->seVolume = c.se;
        int32_t channel = sounds->PlaySe("A", c.volume);
        EXPECT_EQ(channel != SoundManager::NotPlayed, c.played);
        if (!c.played) continue;
        ASSERT_TRUE(Se(channel).Playing);
        // The source carries the sum of the three levels as a linear gain.
        EXPECT_NEAR(Se(channel).source->volume, std::pow(10.0f, (c.master + c.se + c.volume) / 20), 1e-4f);
        sounds->StopAllSe();
    }
    sounds->masterVolume = sounds->seVolume = 0;
    sounds->SetMuted(true);
    EXPECT_EQ(sounds->PlaySe("A"), SoundManager::NotPlayed);
}

TEST_F(SoundManagerTest, AFifthEffectStealsTheChannelThatEndsFirstAndLoopsAreNeverStolen) {
    sounds->Preload(std::vector<std::string>{"A", "B", "C", "D", "E"});
    WaitForLoads();
    // Started at different times, so the channel ending first is not the shortest clip.
    EXPECT_EQ(sounds->PlaySe("D"), 0);  // ends at 4.0
    Run(0.5f);
    EXPECT_EQ(sounds->PlaySe("B"), 1);  // ends at 2.5
    EXPECT_EQ(sounds->PlaySe("C"), 2);  // ends at 3.5
    EXPECT_EQ(sounds->PlaySe("A", 0, false, true, 1, 1.8f), 3);  // waits 1.8 s, but counts as ending at 1.5
    EXPECT_EQ(sounds->PlaySe("E"), 3);
    EXPECT_EQ(Se(3).ClipName(), "E");
    EXPECT_EQ(sounds->PlaySe("E"), 3) << "the same name restarts on its own channel";
    EXPECT_EQ(sounds->PlaySe("A"), 3) << "E (ends at 1.0) is still the first to end";
    EXPECT_EQ(sounds->PlaySe("A", 0, false, false), 3);
    EXPECT_EQ(sounds->PlaySe("B", 0, false, false), 3) << "without stop-same B leaves channel 1 and steals A (1.5)";

    sounds->StopAllSe();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sounds->PlaySe("A", 0, true, false), i);
    EXPECT_EQ(sounds->PlaySe("B"), SoundManager::NotPlayed);
    sounds->StopAllLoopSe();
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(Se(i).Busy());
}

TEST_F(SoundManagerTest, AChannelFreesItselfWhenItsSoundEnds) {
    sounds->Preload("E");
    WaitForLoads();
    int32_t channel = sounds->PlaySe("E");
    Run(0.3f);
    EXPECT_TRUE(Se(channel).Playing);
    Run(0.4f);
    EXPECT_FALSE(Se(channel).Busy());
    EXPECT_EQ(sounds->clipManager()->Find("E")->referenceCount, 0);
}

TEST_F(SoundManagerTest, TheCacheEvictsTheLeastRecentlyRequestedUnusedClips) {
    sounds->clipCacheSize = 2;
    sounds->Preload(std::vector<std::string>{"A", "B"});
    WaitForLoads();
    int32_t playing = sounds->PlaySe("A", 0, true);  // A is now the most recent and in use
    // One at a time: while a clip is still loading it cannot go, so the outcome of two loads in
    // flight would depend on which worker finishes first.
    sounds->Preload("C");
    WaitForLoads();
    sounds->Preload("D");
    WaitForLoads();
    // From the back B goes, then A is in use and stays, then C goes.
    EXPECT_EQ(sounds->clipManager()->RankedNames(), (std::vector<std::string>{"D", "A"}));
    EXPECT_TRUE(Se(playing).Playing);

    sounds->StopAllSe();
    sounds->Preload("E");
    WaitForLoads();
    EXPECT_EQ(sounds->clipManager()->RankedNames(), (std::vector<std::string>{"E", "D"}));
    sounds->UnloadUnused();
    EXPECT_EQ(sounds->clipManager()->Count(), 0u);
}

TEST_F(SoundManagerTest, AMissingClipIsReportedOnceAndLeavesTheChannelSilent) {
    int32_t channel = sounds->PlaySe("Missing");
    ASSERT_GE(channel, 0);
    WaitForLoads();
    Run(0.1f);
    EXPECT_FALSE(Se(channel).Busy());
    EXPECT_EQ(sounds->PlaySe("Missing"), channel);
    Run(0.1f);
    int reports = 0;
    for (auto& m : log->messages()) reports += m.text == "can't load asset name=Missing";
    EXPECT_EQ(reports, 1);
    EXPECT_FALSE(Se(channel).Busy());
}

TEST_F(SoundManagerTest, NewMusicStartsWhenTheOldHasFadedLessTheOverlap) {
    sounds->Preload(std::vector<std::string>{"Music1", "Music2"});
    WaitForLoads();
    sounds->PlayBgm("Music1");
    EXPECT_EQ(sounds->BgmName(), "Music1");
    EXPECT_TRUE(sounds->BgmLooping());
    Run(0.2f);
    sounds->PlayBgm("Music2", 0, true, 0.5f, 0, 0.2f);
    EXPECT_EQ(sounds->BgmName(), "Music2");
    Run(0.28f);
    EXPECT_FALSE(Bgm(1).Playing);
    EXPECT_TRUE(Bgm(0).Playing);
    EXPECT_LT(Bgm(0).fadedVolume, -30);  // -80 dB over 0.5 s
    Run(0.06f);
    EXPECT_TRUE(Bgm(1).Playing) << "starts 0.3 s after the request";
    Run(0.2f);
    EXPECT_FALSE(Bgm(0).Busy()) << "the fade-out ends at -80 dB";

    // A reserved piece waits until the current, non-looping one has ended (Music1 starts after
    // Music2's 0.5 s fade-out and ends 2 s later).
    sounds->PlayBgm("Music1", 0, false);
    Run(0.6f);
    sounds->ReserveBgm("Music2");
    Run(1.0f);
    EXPECT_EQ(sounds->BgmName(), "Music2");
    EXPECT_FALSE(Bgm(1).Playing);
    EXPECT_TRUE(Bgm(0).Playing);
    Run(1.0f);
    EXPECT_FALSE(Bgm(0).Busy());
    EXPECT_TRUE(Bgm(1).Playing);
}

} // namespace
