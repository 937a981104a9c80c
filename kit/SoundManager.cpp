/*
 * Plays music and effects by clip name on pooled audio sources. A play request checks that its
 * level is audible, then takes a clip from ClipManager, which starts a background load when
 * needed, and hands it to a Channel. The channel waits out delay and load, starts the source,
 * fades it and finally releases the clip, and that progress is made in ManualUpdate, so it must
 * run regularly. Channels count themselves in the clip's referenceCount, which keeps a clip in use
 * from being evicted. The two music channels swap roles through nextBgmChannelIndex per accepted
 * PlayBgm.
 */
#include "kit/SoundManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/resources/Resources.h"
#include "kit/KitText.h"

namespace Tovik {

REFLECT_COMPONENT(SoundManager) {
    type.Field("seChannelCount", &SoundManager::seChannelCount)
        .Field("masterVolume", &SoundManager::masterVolume)
        .Field("bgmVolume", &SoundManager::bgmVolume)
        .Field("seVolume", &SoundManager::seVolume)
        .Field("muted", &SoundManager::muted)
        .Field("assetRootPath", &SoundManager::assetRootPath)
        .Field("silenceDb", &SoundManager::silenceDb)
        .Field("clipCacheSize", &SoundManager::clipCacheSize)
        .Field("autoUpdate", &SoundManager::autoUpdate);
}

namespace {
// Polls without blocking, since a zero wait returns at once. valid() is tested first because
// waiting on a future without shared state is undefined.
bool Finished(const std::shared_future<std::shared_ptr<const engine::AudioClip>>& request) {
    return request.valid() && request.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}
} // namespace

// ---- Clip ----

float SoundManager::Clip::Length() const { return AudioClip ? AudioClip->length() : 0; }

// ---- ClipManager ----

SoundManager::ClipManager::ClipManager(std::string assetRootPath, int cacheSize)
    : rootPath(assetRootPath.empty() ? std::string() : assetRootPath + "/"), cacheSize(cacheSize) {}

SoundManager::ClipManager::~ClipManager() { Clear(); }

std::shared_ptr<SoundManager::Clip> SoundManager::ClipManager::Load(const std::string& name, bool useNativeAudio) {
    if (auto it = clips.find(name); it != clips.end()) {
        // splice relinks the node without invalidating iterators, so the one stored in clips stays
        // right while the clip moves to the front.
        rankedClips.splice(rankedClips.begin(), rankedClips, it->second);
        return *it->second;
    }
    auto clip = std::make_shared<Clip>();
    clip->Name = name;
    clip->useNativeAudio = useNativeAudio;
    clip->loadRequest = engine::Resources::LoadAsync<engine::AudioClip>(rootPath + name);
    rankedClips.push_front(clip);
    clips.emplace(name, rankedClips.begin());
    return clip;
}

void SoundManager::ClipManager::Update() {
    for (const auto& clip : rankedClips) {
        // A clip leaves the loading state here, with either an asset or an Exception. A failed
        // clip stays cached under its name, so until it is evicted Load hands it back and
        // RequestPlay ignores it.
        if (!clip->Loading() || !Finished(clip->loadRequest)) continue;
        std::shared_ptr<const engine::AudioClip> asset = clip->loadRequest.get();
        if (asset) {
            clip->AudioClip = std::move(asset);
        } else {
            clip->Exception = "can't load asset name=" + clip->Name;
            engine::Log::Error(*clip->Exception);
        }
    }
    // From the least recently requested; a clip in use or still loading stays, so the cache may
    // stay above its size until those are released.
    for (auto it = rankedClips.end(); it != rankedClips.begin() && int(clips.size()) > cacheSize;) {
        --it;
        // This copy keeps the clip alive while Unload erases its list node; a reference into the
        // list would dangle there.
        std::shared_ptr<Clip> clip = *it;
        if (clip->referenceCount > 0 || clip->Loading()) continue;
        // The following node is remembered before Unload erases the current one, so the loop's
        // next step back reaches the element in front of it.
        auto next = it;
        ++next;
        Unload(clip);
        it = next;
    }
}

void SoundManager::ClipManager::Unload(const std::shared_ptr<Clip>& clip) {
    auto found = clips.find(clip->Name);
    // The name may meanwhile belong to another Clip object, loaded after this one was dropped; the
    // identity check leaves that entry alone.
    if (found == clips.end() || *found->second != clip) return;
    rankedClips.erase(found->second);
    clips.erase(found);
    clip->AudioClip.reset();
}

void SoundManager::ClipManager::TryUnload(const std::string& name) {
    std::shared_ptr<Clip> clip = Find(name);
    if (!clip) return;
    clip->referenceCount -= 1;
    if (clip->referenceCount <= 0 && !clip->Loading()) Unload(clip);
}

void SoundManager::ClipManager::UnloadUnused() {
    // Collected first because Unload erases from rankedClips, which would break the range loop
    // over it.
    std::vector<std::shared_ptr<Clip>> unused;
    for (const auto& clip : rankedClips)
        if (!clip->Referenced() && !clip->Loading()) unused.push_back(clip);
    for (const auto& clip : unused) Unload(clip);
}

bool SoundManager::ClipManager::IsLoading(const std::string& name) const {
    std::shared_ptr<Clip> clip = Find(name);
    return clip && clip->Loading();
}

std::shared_ptr<SoundManager::Clip> SoundManager::ClipManager::Find(const std::string& name) const {
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : *it->second;
}

std::vector<std::string> SoundManager::ClipManager::RankedNames() const {
    std::vector<std::string> names;
    for (const auto& clip : rankedClips) names.push_back(clip->Name);
    return names;
}

void SoundManager::ClipManager::Clear() {
    // Channels may hold these clips too, and without AudioClip a clip counts as loading again, so
    // the channels have to be stopped first, as Dispose does.
    for (const auto& clip : rankedClips) clip->AudioClip.reset();
    rankedClips.clear();
    clips.clear();
}

// ---- Channel ----

SoundManager::Channel::Channel(engine::AudioSource* audioSource) : source(audioSource) {}

std::optional<std::string> SoundManager::Channel::ClipName() const {
    if (!clip) return std::nullopt;
    return clip->Name;
}

bool SoundManager::Channel::Looping() const { return source && source->loop; }

void SoundManager::Channel::RequestPlay(std::shared_ptr<Clip> requested, float baseVolume, float volumeModifier, bool loop,
                                        float pitch, float requestDelay, float fadeDuration, bool startWithPaused,
                                        float silenceDb) {
    if (!requested || requested->Exception) return;
    StopImmediately();
    BaseVolume = Volume = baseVolume;
    if (engine::AudioSource* s = source.get()) {
        s->loop = loop;
        s->pitch = pitch;
    }
    clip = std::move(requested);
    clip->referenceCount += 1;
    playRequested = true;
    if (fadeDuration == 0) {
        fadeSpeed = 0;
        fadedVolume = baseVolume;
    } else {
        fadeSpeed = (baseVolume - silenceDb) / fadeDuration;
        fadedVolume = silenceDb;
    }
    if (engine::AudioSource* s = source.get()) s->volume = FromDecibel(fadedVolume + volumeModifier);
    delay = requestDelay;
    paused = startWithPaused;
    // A zero step starts a loaded clip without delay in this same call instead of one frame later.
    ManualUpdate(0, volumeModifier, silenceDb);
    // Used by PlaySe to pick a channel to take over. A clip still loading has length 0, so its
    // estimate is the moment of the request; a loop gets the latest possible time.
    EstimatedEndTime = loop ? Clock::time_point::max()
                            : Now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(clip ? clip->Length() : 0));
}

void SoundManager::Channel::StopImmediately() {
    if (engine::AudioSource* s = source.get()) s->Stop();
    // Only the count drops: the clip stays cached for the next request until the cache evicts it.
    if (clip) clip->referenceCount -= 1;
    clip.reset();
    playRequested = actuallyStarted = Playing = false;
}

void SoundManager::Channel::ManualUpdate(float deltaTime, float volumeModifier, float silenceDb) {
    if (paused) return;
    engine::AudioSource* s = source.get();
    if (playRequested) {
        float before = delay;
        delay -= deltaTime;
        // The delay before the subtraction decides, so the start comes one update after it has run
        // out: 0.03 s at 0.016 s per frame goes to 0.014, then to -0.002, and the third update
        // starts the sound. The delay keeps counting while the clip loads.
        if (before > 0 || (clip && clip->Loading())) return;
        playRequested = false;
        if (clip && clip->AudioClip && s) {
            s->clip = clip->AudioClip;
            s->Play();
            Playing = true;
        }
    }
    if (!Playing) return;
    if (fadeSpeed != 0) {
        fadedVolume = std::clamp(fadedVolume + fadeSpeed * deltaTime, silenceDb, 0.0f);
        // Only a falling fade ends the sound; a rising one also begins at silenceDb and would
        // otherwise be stopped on its first step.
        if (fadeSpeed < 0 && fadedVolume <= silenceDb) {
            StopImmediately();
            return;
        }
    }
    if (s && s->isPlaying()) {
        float total = fadedVolume + volumeModifier;
        // The compared level includes the offsets, so a change of masterVolume, bgmVolume or
        // seVolume reaches sounds already playing.
        if (total != Volume) {
            Volume = total;
            s->volume = FromDecibel(total);
        }
        // The engine's sources report playing from the moment they start, so a sound shorter than
        // one frame whose play position was never seen away from 0 still counts as started.
        actuallyStarted = true;
    } else if (actuallyStarted || !s) {
        StopImmediately();
    }
}

// ---- SoundManager ----

SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;

SoundManager::Clock::time_point SoundManager::Now() { return KitClock::Now(); }

float SoundManager::ToDecibel(float value) {
    return value > 0 ? 20 * std::log10(value) : std::numeric_limits<float>::lowest();
}

// -20 dB gives 0.1. The default silenceDb of -80 still gives 0.0001, so full silence comes from
// stopping the channel, not from the level.
float SoundManager::FromDecibel(float decibel) { return std::pow(10.0f, decibel / 20); }

void SoundManager::EnsureBuilt() {
    if (_clipManager) return;
    _clipManager = std::make_unique<ClipManager>(assetRootPath, clipCacheSize);
    auto makeChannel = [this](const std::string& name) {
        engine::GameObject& child = scene().CreateGameObject(name, &transform());
        engine::AudioSource* source = child.AddComponent<engine::AudioSource>();
        source->playOnAwake = false;
        return Channel(source);
    };
    for (int i = 0; i < 2; ++i) _bgmChannels.push_back(makeChannel("BgmChannel" + std::to_string(i)));
    for (int i = 0; i < seChannelCount; ++i) _seChannels.push_back(makeChannel("SeChannel" + std::to_string(i)));
}

bool SoundManager::Audible(float offset, float volume) const {
    // The levels must add up to more than silenceDb: with -80, the sum of -20, -10 and -50 is not
    // audible. muted blocks new requests only; channels already playing go on.
    return !muted && silenceDb < masterVolume + offset + volume;
}

int32_t SoundManager::PlaySe(const std::string& name, float volume, bool loop, bool stopSame, float pitch, float delay,
                             bool useNativeAudio) {
    if (!Audible(seVolume, volume)) return NotPlayed;
    EnsureBuilt();
    int chosen = -1, candidate = -1;
    Clock::time_point earliest = Clock::time_point::max();
    for (int i = 0; i < int(_seChannels.size()); ++i) {
        Channel& channel = _seChannels[size_t(i)];
        // Prefers a busy channel with the same name when stopSame is set, then the first free
        // channel, then the busy one estimated to end first. The scan goes on past a free channel
        // because a later one may hold the same name.
        if (channel.Busy()) {
            if (stopSame && channel.ClipName() == name) {
                channel.StopImmediately();
                chosen = i;
                break;
            }
            // A looping channel has the maximum time, which is not below the starting value of
            // earliest, so loops are not taken over.
            if (channel.EstimatedEndTime < earliest) {
                earliest = channel.EstimatedEndTime;
                candidate = i;
            }
        } else if (chosen < 0) {
            chosen = i;
        }
    }
    if (chosen < 0) chosen = candidate;
    if (chosen < 0) return NotPlayed;
    std::shared_ptr<Clip> clip = _clipManager->Load(name, useNativeAudio);
    _seChannels[size_t(chosen)].RequestPlay(clip, volume, seVolume + masterVolume, loop, pitch, delay, 0, false, silenceDb);
    return chosen;
}

void SoundManager::PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration, float fadeInDuration,
                           float overlapDuration, bool ignoreSame) {
    if (!name.empty() && !Audible(bgmVolume, volume)) return;
    EnsureBuilt();
    if (ignoreSame && BgmName() == name) return;
    Channel& current = _bgmChannels[size_t(1 - nextBgmChannelIndex)];
    Channel& incoming = _bgmChannels[size_t(nextBgmChannelIndex)];
    // A reservation leaves the current music alone and starts the new channel paused; ManualUpdate
    // unpauses it once the other channel is no longer busy.
    if (overlapDuration == OverlapDurationUntilEnd) {
        bgmReserved = true;
        overlapDuration = fadeOutDuration = 0;
    } else {
        bgmReserved = false;
        if (current.Busy()) {
            // The speed is based on BaseVolume: at 0 dB and 0.5 s it is -160 dB per second.
            // Channel::ManualUpdate stops the channel on reaching silence.
            current.fadeSpeed = (silenceDb - current.BaseVolume) / fadeOutDuration;
        } else {
            // With nothing to fade out there is nothing to wait for or to overlap. A negative
            // overlap is kept as a pause, so -1 delays the start by one second.
            fadeOutDuration = 0;
            if (overlapDuration > 0) overlapDuration = 0;
        }
    }
    if (!name.empty()) {
        std::shared_ptr<Clip> clip = _clipManager->Load(name, false);
        // The delay is the fade-out less the overlap: 0.5 and 0.2 start the new music after 0.3
        // seconds.
        incoming.RequestPlay(clip, volume, bgmVolume + masterVolume, loop, 1, fadeOutDuration - overlapDuration, fadeInDuration,
                             bgmReserved, silenceDb);
    }
    // Also flips for a stop, which makes the fading channel the next one to be reused; new music
    // then cuts off the rest of that fade.
    nextBgmChannelIndex = 1 - nextBgmChannelIndex;
}

void SoundManager::ReserveBgm(const std::string& name, float volume, bool loop, float fadeInDuration, bool ignoreSame) {
    PlayBgm(name, volume, loop, 0, fadeInDuration, OverlapDurationUntilEnd, ignoreSame);
}

void SoundManager::StopBgm(float fadeDuration) { PlayBgm("", 0, true, fadeDuration, 0, 0, false); }

void SoundManager::StopSe(int32_t channelIndex, float fadeDuration) {
    if (channelIndex < 0 || channelIndex >= int32_t(_seChannels.size())) return;
    Channel& channel = _seChannels[size_t(channelIndex)];
    if (fadeDuration <= 0) channel.StopImmediately();
    else channel.fadeSpeed = (silenceDb - channel.BaseVolume) / fadeDuration;
}

void SoundManager::StopSe(const std::string& name, float fadeDuration) {
    for (int32_t i = 0; i < int32_t(_seChannels.size()); ++i)
        if (_seChannels[size_t(i)].ClipName() == name) StopSe(i, fadeDuration);
}

void SoundManager::StopAllLoopSe() {
    for (Channel& channel : _seChannels)
        if (channel.Looping()) channel.StopImmediately();
}

void SoundManager::StopAllSe() {
    for (Channel& channel : _seChannels) channel.StopImmediately();
}

void SoundManager::StopAll(bool immediately) {
    StopBgm(immediately ? 0 : 0.5f);
    StopAllSe();
}

void SoundManager::SetSePitch(int32_t channelIndex, float pitch) {
    if (channelIndex < 0 || channelIndex >= int32_t(_seChannels.size())) return;
    if (engine::AudioSource* s = _seChannels[size_t(channelIndex)].source.get()) s->pitch = pitch;
}

void SoundManager::SetSeVolume(int32_t channelIndex, float volume) {
    if (channelIndex < 0 || channelIndex >= int32_t(_seChannels.size())) return;
    _seChannels[size_t(channelIndex)].fadedVolume = volume;
}

bool SoundManager::BgmPlaying() const {
    return std::any_of(_bgmChannels.begin(), _bgmChannels.end(), [](const Channel& c) { return c.Playing; });
}

bool SoundManager::BgmLooping() const {
    if (_bgmChannels.empty()) return false;
    const Channel& current = _bgmChannels[size_t(1 - nextBgmChannelIndex)];
    return current.Playing && current.Looping();
}

std::optional<std::string> SoundManager::BgmName() const {
    if (_bgmChannels.empty()) return std::nullopt;
    return _bgmChannels[size_t(1 - nextBgmChannelIndex)].ClipName();
}

bool SoundManager::IsClipLoading(const std::string& name) const { return _clipManager && _clipManager->IsLoading(name); }

bool SoundManager::IsAnyClipLoading(const std::vector<std::string>& names) const {
    return std::any_of(names.begin(), names.end(), [this](const std::string& n) { return IsClipLoading(n); });
}

void SoundManager::Preload(const std::vector<std::string>& names, bool useNativeAudio) {
    for (const auto& name : names) Preload(name, useNativeAudio);
}

void SoundManager::Preload(const std::string& name, bool useNativeAudio) {
    EnsureBuilt();
    _clipManager->Load(name, useNativeAudio);
}

void SoundManager::UnloadUnused() {
    if (_clipManager) _clipManager->UnloadUnused();
}

void SoundManager::Update() {
    if (autoUpdate) ManualUpdate(engine::Time::unscaledDeltaTime);
}

void SoundManager::ManualUpdate(float deltaTime) {
    EnsureBuilt();
    // Loads come first, so that a clip finished since the last frame can start in this one.
    _clipManager->Update();
    for (Channel& channel : _seChannels) channel.ManualUpdate(deltaTime, masterVolume + seVolume, silenceDb);
    for (Channel& channel : _bgmChannels) channel.ManualUpdate(deltaTime, masterVolume + bgmVolume, silenceDb);
    // The roles have swapped since the reservation, so nextBgmChannelIndex points at the older
    // music. Once that has ended, the reserved channel is unpaused and starts on the next call.
    if (bgmReserved && !_bgmChannels[size_t(nextBgmChannelIndex)].Busy()) {
        _bgmChannels[size_t(1 - nextBgmChannelIndex)].paused = false;
        bgmReserved = false;
    }
}

void SoundManager::OnDestroy() { Dispose(); }

void SoundManager::Dispose() {
    auto release = [this](std::vector<Channel>& channels) {
        // Channels let go of their clips before the cache is cleared below. The source reference
        // may already be empty when the child object was destroyed earlier.
        for (Channel& channel : channels) {
            channel.StopImmediately();
            if (engine::AudioSource* s = channel.source.get()) engine::Object::Destroy(&s->gameObject());
        }
        channels.clear();
    };
    release(_bgmChannels);
    release(_seChannels);
    if (_clipManager) _clipManager->Clear();
}

} // namespace Tovik
