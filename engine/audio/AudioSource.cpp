/*
 * Drives the OpenAL voices of one scene object: a lasting main voice for clip and a short-lived
 * voice for each one-shot. Play goes straight to StartNow, while PlayDelayed leaves a countdown
 * that Tick brings to the same place. EnsureSource opens the device if needed and makes the main
 * voice on first use or after a reopening. Tick then rewrites the settings each frame and deletes
 * finished one-shots. A voice name is valid only while the device is open and its generation
 * equals _sourceGeneration, so both are tested before a stored name is used.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include <AL/al.h>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/reflect/AssetCodec.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

REFLECT_COMPONENT(AudioSource) {
    type.Field("clip", &AudioSource::clip)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("volume", &AudioSource::volume)
        .Field("pitch", &AudioSource::pitch)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance);
}

namespace {
ALint State(uint32_t source) {
    // Stays AL_STOPPED if the query fails, so a bad name reads as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void Record(const AudioSource& source, const AudioClip& clip, bool oneShot) {
    AudioDevice::RecordPlay({clip.name, source.gameObject().name, float(Time::time), float(Time::unscaledTime), oneShot});
}
} // namespace

uint32_t AudioSource::EnsureSource() {
    if (!AudioDevice::Open()) return 0;
    if (_source && _sourceGeneration == AudioDevice::generation()) return _source;
    // A device reopened since: the old name died with it.
    _attached = nullptr;
    for (auto& o : _oneShots) o.source = 0;
    _oneShots.clear();
    ALuint s = 0;
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) {
        Log::Error("[AudioSource] no more OpenAL voices for " + gameObject().name);
        _source = 0;
        return 0;
    }
    _source = s;
    _sourceGeneration = AudioDevice::generation();
    return _source;
}

void AudioSource::Apply(uint32_t source, float volumeScale) const {
    // The product is capped at 1: volume 0.5 with scale 3 gives 1, not 1.5.
    float gain = mute ? 0.0f : std::clamp(volume * volumeScale, 0.0f, 1.0f);
    alSourcef(source, AL_GAIN, gain);
    alSourcef(source, AL_PITCH, std::clamp(pitch, 0.01f, 8.0f));
    if (spatialBlend <= 0) {
        // Relative to the listener at distance 0, the sound stays with the ears wherever they
        // move.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0, 0, 0);
    } else {
        // OpenAL looks down -z; the world looks down +z.
        Vector3 p = transform().position();
        alSourcei(source, AL_SOURCE_RELATIVE, AL_FALSE);
        alSource3f(source, AL_POSITION, p.x, p.y, -p.z);
        alSourcef(source, AL_REFERENCE_DISTANCE, std::max(minDistance, 0.001f));
        alSourcef(source, AL_MAX_DISTANCE, std::max(maxDistance, minDistance));
        // Under OpenAL's default distance model, at 10 m with minDistance 1, a blend of 1 gives
        // gain 1 / (1 + 9) = 0.1 and a blend of 0.5 gives 1 / (1 + 4.5), about 0.18.
        alSourcef(source, AL_ROLLOFF_FACTOR, std::clamp(spatialBlend, 0.0f, 1.0f));
    }
}

void AudioSource::StartNow() {
    // Cancels a pending delayed start, so Play during the wait does not lead to a second start.
    _delay = -1;
    if (!clip) return;
    uint32_t s = EnsureSource();
    // Logged before the voice is checked, so the play log fills even when no output could be
    // opened.
    Record(*this, *clip, false);
    if (!s) return;
    // OpenAL refuses to change the buffer of a playing or paused voice.
    alSourceStop(s);
    if (_attached != clip) {
        alSourcei(s, AL_BUFFER, 0);
        uint32_t buffer = clip->AlBuffer();
        alSourcei(s, AL_BUFFER, ALint(buffer));
        // Drops the previous clip only now, after its buffer was detached: its destructor may
        // delete the buffer, which OpenAL refuses while a voice holds it.
        _attached = clip;
    }
    alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    Apply(s, 1);
    alSourceRewind(s);
    alSourcePlay(s);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Log::Warning("[AudioSource.Play] cannot play a disabled audio source on " + gameObject().name);
        return;
    }
    StartNow();
}

void AudioSource::PlayDelayed(float delay) {
    if (!isActiveAndEnabled()) {
        Log::Warning("[AudioSource.PlayDelayed] cannot play a disabled audio source on " + gameObject().name);
        return;
    }
    if (delay <= 0) {
        StartNow();
        return;
    }
    if (MainPlaying()) alSourceStop(_source);
    _delay = delay;
}

void AudioSource::Stop() {
    _delay = -1;
    if (_source && _sourceGeneration == AudioDevice::generation() && AudioDevice::isOpen()) alSourceStop(_source);
}

// Only the main voice pauses; a pending delay goes on counting and one-shots play on.
void AudioSource::Pause() {
    if (_source && _sourceGeneration == AudioDevice::generation() && AudioDevice::isOpen() && State(_source) == AL_PLAYING)
        alSourcePause(_source);
}

void AudioSource::UnPause() {
    if (_source && _sourceGeneration == AudioDevice::generation() && AudioDevice::isOpen() && State(_source) == AL_PAUSED)
        alSourcePlay(_source);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip, float volumeScale) {
    if (!oneShotClip) return;
    if (!isActiveAndEnabled()) {
        Log::Warning("[AudioSource.PlayOneShot] cannot play a disabled audio source on " + gameObject().name);
        return;
    }
    EnsureSource();  // settles the device generation before voices are made
    Record(*this, *oneShotClip, true);
    if (!AudioDevice::isOpen()) return;
    ALuint s = 0;
    alGetError();
    alGenSources(1, &s);
    if (alGetError() != AL_NO_ERROR) return;
    alSourcei(s, AL_BUFFER, ALint(oneShotClip->AlBuffer()));
    Apply(s, volumeScale);
    alSourcePlay(s);
    // Holding the clip keeps its buffer alive until the voice is deleted.
    _oneShots.push_back({s, std::move(oneShotClip), volumeScale});
}

bool AudioSource::MainPlaying() const {
    return _source && _sourceGeneration == AudioDevice::generation() && AudioDevice::isOpen() && State(_source) == AL_PLAYING;
}

bool AudioSource::isPlaying() const {
    if (_delay >= 0 || MainPlaying()) return true;
    if (!AudioDevice::isOpen() || _sourceGeneration != AudioDevice::generation()) return false;
    return std::any_of(_oneShots.begin(), _oneShots.end(), [](const OneShot& o) { return State(o.source) == AL_PLAYING; });
}

float AudioSource::time() const {
    if (!_source || _sourceGeneration != AudioDevice::generation() || !AudioDevice::isOpen()) return 0;
    ALint state = State(_source);
    if (state != AL_PLAYING && state != AL_PAUSED) return 0;
    ALfloat seconds = 0;
    alGetSourcef(_source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void AudioSource::SetTime(float seconds) {
    if (MainPlaying() || (_source && _sourceGeneration == AudioDevice::generation() && AudioDevice::isOpen()))
        alSourcef(_source, AL_SEC_OFFSET, std::max(seconds, 0.0f));
}

int AudioSource::timeSamples() const {
    if (!_source || _sourceGeneration != AudioDevice::generation() || !AudioDevice::isOpen()) return 0;
    ALint state = State(_source);
    if (state != AL_PLAYING && state != AL_PAUSED) return 0;
    ALint frames = 0;
    alGetSourcei(_source, AL_SAMPLE_OFFSET, &frames);
    return frames;
}

void AudioSource::Tick(float unscaledDeltaTime) {
    if (_delay >= 0) {
        // PlayDelayed(0.04) at 0.016 s per frame leaves 0.024, 0.008, then -0.008, so the clip
        // starts on the third Tick.
        _delay -= unscaledDeltaTime;
        if (_delay <= 0) StartNow();
    }
    // After a reopening the old names are left alone until EnsureSource replaces them on the next
    // play.
    if (!AudioDevice::isOpen() || _sourceGeneration != AudioDevice::generation()) return;
    if (_source) {
        alSourcei(_source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
        Apply(_source, 1);
    }
    // Finished one-shots give their voice back.
    std::erase_if(_oneShots, [](OneShot& o) {
        if (State(o.source) == AL_PLAYING) return false;
        ALuint s = o.source;
        // The voice goes before the entry, whose clip may delete its buffer when released.
        alDeleteSources(1, &s);
        return true;
    });
    for (const OneShot& o : _oneShots) Apply(o.source, o.volumeScale);
}

void AudioSource::ReleaseSources() {
    _delay = -1;
    // With the device closed or reopened the names are already gone, and only the records below
    // are cleared.
    if (AudioDevice::isOpen() && _sourceGeneration == AudioDevice::generation()) {
        for (const OneShot& o : _oneShots) {
            ALuint s = o.source;
            alDeleteSources(1, &s);
        }
        if (_source) {
            ALuint s = _source;
            alDeleteSources(1, &s);
        }
    }
    _oneShots.clear();
    _source = 0;
    _attached = nullptr;
}

void AudioSource::OnEnable() {
    scene().Service<AudioSystem>().Register(*this);
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    // Also clears the delay, since Tick does not check whether the source is enabled. One-shots
    // play on; with no further Tick, their voices are given back after enabling again or in
    // OnDestroy.
    Stop();
    if (AudioSystem* system = scene().FindService<AudioSystem>()) system->Unregister(*this);
}

void AudioSource::OnDestroy() { ReleaseSources(); }

} // namespace engine
