#pragma once
#include <chrono>
#include <cstdint>
#include <future>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioClip;
class AudioSource;
} // namespace engine

namespace Tovik {

/// The kit's audio player: two music channels that cross-fade, a pool of effect channels with
/// voice stealing, and a cache of clips loaded in the background by name. Every level is in
/// decibels (0 full, `silenceDb` silent) and levels add up: the sound's own, the music or effect
/// offset and the master offset. Main thread only.
class SoundManager : public engine::Component {
public:
    using Clock = std::chrono::system_clock;

    /// Returned by PlaySe when nothing was played.
    static constexpr int32_t NotPlayed = -2147483647;
    /// The overlap that ReserveBgm passes to PlayBgm: start when the current music has ended.
    static constexpr float OverlapDurationUntilEnd = -std::numeric_limits<float>::infinity();

    /// One cached clip, shared by the channels that play it.
    class Clip {
    public:
        int referenceCount = 0;          ///< channels that hold the clip
        bool useNativeAudio = false;     ///< recorded from the first request only
        std::string Name;                ///< the key the caller gave
        std::optional<std::string> Exception;  ///< why loading failed
        std::shared_future<std::shared_ptr<const engine::AudioClip>> loadRequest;
        std::shared_ptr<const engine::AudioClip> AudioClip;

        bool Loading() const { return !AudioClip && !Exception; }
        bool Referenced() const { return referenceCount > 0; }
        /// Seconds; 0 while loading.
        float Length() const;
    };

    /// The clips by name, most recently requested first.
    class ClipManager {
    public:
        ClipManager(std::string assetRootPath, int cacheSize);
        ~ClipManager();

        /// The cached clip, moved to the front; else a new one whose load has started.
        std::shared_ptr<Clip> Load(const std::string& name, bool useNativeAudio);
        /// Takes finished loads, then evicts unreferenced clips from the back while over the size.
        void Update();
        /// Releases one reference; unloads the clip when none is left and it is not loading.
        void TryUnload(const std::string& name);
        /// Unloads every clip that is neither referenced nor loading.
        void UnloadUnused();
        bool IsLoading(const std::string& name) const;
        /// The cached clip or null.
        std::shared_ptr<Clip> Find(const std::string& name) const;
        size_t Count() const { return clips.size(); }
        /// Names from the most to the least recently requested.
        std::vector<std::string> RankedNames() const;
        void Clear();

        std::string rootPath;
        int cacheSize;

    private:
        void Unload(const std::shared_ptr<Clip>& clip);

        using Ranked = std::list<std::shared_ptr<Clip>>;
        Ranked rankedClips;
        std::unordered_map<std::string, Ranked::iterator> clips;
    };

    /// One audio source on a child object and the request it plays.
    class Channel {
    public:
        explicit Channel(engine::AudioSource* source);

        bool Playing = false;
        std::shared_ptr<Clip> clip;
        float BaseVolume = 0;         ///< dB given with the request
        float Volume = 0;             ///< dB last applied to the source
        Clock::time_point EstimatedEndTime{};  ///< Clock::time_point::max() while looping
        engine::Ref<engine::AudioSource> source;
        bool playRequested = false;
        bool actuallyStarted = false;
        float delay = 0;              ///< seconds
        float fadeSpeed = 0;          ///< dB/s, 0 = no fade
        float fadedVolume = 0;        ///< dB before the offsets
        bool paused = false;

        bool Busy() const { return playRequested || Playing; }
        std::optional<std::string> ClipName() const;
        bool Looping() const;

        void RequestPlay(std::shared_ptr<Clip> clip, float baseVolume, float volumeModifier, bool loop, float pitch, float delay,
                         float fadeDuration, bool startWithPaused, float silenceDb);
        /// Stops the source and lets go of the clip.
        void StopImmediately();
        void ManualUpdate(float deltaTime, float volumeModifier, float silenceDb);
    };

    // ---- settings ----
    int seChannelCount = 4;
    float masterVolume = 0;        ///< dB, added to every channel
    float bgmVolume = 0;           ///< dB, added to the music channels
    float seVolume = 0;            ///< dB, added to the effect channels
    bool muted = false;            ///< play requests are ignored
    std::string assetRootPath = "Sounds";  ///< resource folder of the clips
    float silenceDb = -80;         ///< dB treated as silence
    int clipCacheSize = 32;        ///< clips cached before unreferenced ones are evicted
    bool autoUpdate = true;        ///< ManualUpdate from the frame callback, on the unscaled delta

    SoundManager();
    ~SoundManager() override;

    // ---- playback ----
    /// Plays an effect; the channel index, or NotPlayed.
    int32_t PlaySe(const std::string& name, float volume = 0, bool loop = false, bool stopSame = true, float pitch = 1,
                   float delay = 0, bool useNativeAudio = false);
    void PlayBgm(const std::string& name, float volume = 0, bool loop = true, float fadeOutDuration = 0.5f,
                 float fadeInDuration = 0, float overlapDuration = 0, bool ignoreSame = true);
    /// Plays `name` once the current music has ended.
    void ReserveBgm(const std::string& name, float volume = 0, bool loop = true, float fadeInDuration = 0, bool ignoreSame = true);
    void StopBgm(float fadeDuration = 0.5f);
    void StopSe(int32_t channelIndex, float fadeDuration = 0);
    /// Every effect channel whose clip has this name.
    void StopSe(const std::string& name, float fadeDuration = 0);
    void StopAllLoopSe();
    void StopAllSe();
    void StopAll(bool immediately = false);
    void SetSePitch(int32_t channelIndex, float pitch);
    /// Sets the channel's own level, dB.
    void SetSeVolume(int32_t channelIndex, float volume);

    // ---- queries ----
    bool Muted() const { return muted; }
    void SetMuted(bool value) { muted = value; }
    float MasterVolume() const { return masterVolume; }
    void SetMasterVolume(float value) { masterVolume = value; }
    bool BgmPlaying() const;
    bool BgmLooping() const;
    std::optional<std::string> BgmName() const;
    bool IsClipLoading(const std::string& name) const;
    bool IsAnyClipLoading(const std::vector<std::string>& names) const;
    const std::vector<Channel>& seChannels() const { return _seChannels; }
    const std::vector<Channel>& bgmChannels() const { return _bgmChannels; }
    ClipManager* clipManager() const { return _clipManager.get(); }

    // ---- cache ----
    void Preload(const std::vector<std::string>& names, bool useNativeAudio = false);
    void Preload(const std::string& name, bool useNativeAudio = false);
    void UnloadUnused();

    // ---- driving ----
    void ManualUpdate(float deltaTime);
    void Update() override;
    void OnDestroy() override;
    /// Destroys the channels and drops the cache.
    void Dispose();

    // ---- conversions ----
    /// 20 log10(value); the lowest finite float for value ≤ 0.
    static float ToDecibel(float value);
    static float FromDecibel(float decibel);
    /// The kit's wall clock, which the estimated end times use.
    static Clock::time_point Now();

private:
    bool Audible(float offset, float volume) const;
    /// Builds the channels and the cache on first use, so that settings given after the
    /// component was added (in code) still count.
    void EnsureBuilt();

    std::vector<Channel> _seChannels;
    std::vector<Channel> _bgmChannels;
    int nextBgmChannelIndex = 0;
    std::unique_ptr<ClipManager> _clipManager;
    bool bgmReserved = false;
};

} // namespace Tovik
