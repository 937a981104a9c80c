#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class AudioClip;

/// Plays audio clips from a point in the scene (or, with spatialBlend 0, without position, as
/// interface sounds do). One main voice follows `clip`, Play and Stop; PlayOneShot adds voices
/// that play alongside it and end by themselves. Settings are read every frame.
class AudioSource final : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool playOnAwake = true;   ///< start `clip` when the source becomes enabled
    bool loop = false;
    bool mute = false;
    float volume = 1;          ///< 0..1, linear gain
    float pitch = 1;           ///< playback speed factor (also shifts the pitch), 0.01..8
    float spatialBlend = 0;    ///< 0: plain stereo, no position; above 0: placed at the object, heard from the listener
    float minDistance = 1;     ///< metres within which a placed sound is at full volume
    float maxDistance = 500;   ///< metres beyond which it gets no quieter

    /// Starts `clip` from the beginning (restarting it if it plays).
    void Play();
    /// Starts `clip` after `delay` seconds of real time; isPlaying is true while it waits.
    void PlayDelayed(float delay);
    /// Stops the main voice and any pending delayed start (one-shots play on).
    void Stop();
    void Pause();
    void UnPause();
    /// Plays `oneShotClip` once over whatever else plays, at `volumeScale` times the volume.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShotClip, float volumeScale = 1);

    /// The main voice is playing or waiting for its delay, or a one-shot is playing.
    bool isPlaying() const;
    /// Play position of the main voice, seconds into the clip.
    float time() const;
    void SetTime(float seconds);
    /// Play position of the main voice in sample frames.
    int timeSamples() const;

    /// Counts delays down and hands the settings to OpenAL; the audio service calls it each frame.
    void Tick(float unscaledDeltaTime);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct OneShot {
        uint32_t source = 0;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1;
    };
    uint32_t EnsureSource();
    void StartNow();
    void Apply(uint32_t source, float volumeScale) const;
    bool MainPlaying() const;
    void ReleaseSources();

    uint32_t _source = 0;
    uint32_t _sourceGeneration = 0;
    std::shared_ptr<const AudioClip> _attached;  ///< the clip whose buffer the main voice holds
    float _delay = -1;                           ///< seconds until a delayed start; negative: none
    std::vector<OneShot> _oneShots;
};

} // namespace engine
