#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace engine {

/// The process's audio output (OpenAL Soft). It opens on first use and never fails the game:
/// when the sound card cannot be opened, sound goes to a silent output instead.
///
/// Outputs:
///  - Default: the system's default device; if that cannot open, Null.
///  - Null: mixed by the engine in step with the frame clock and thrown away (headless runs), so
///    play positions and clip ends follow game time exactly.
///  - WaveFile: like Null, and the mix is written to a 16-bit stereo WAV file (tests listen to it).
/// The environment variable RAGDOLL_AUDIO ("null", "wave:FILE", "default") overrides a Default
/// configuration. Main thread only.
class AudioDevice {
public:
    enum class Output { Default, Null, WaveFile };

    /// One sound that started, for tests and diagnostics.
    struct PlayRecord {
        std::string clip;       ///< the clip's name
        std::string source;     ///< the name of the object whose AudioSource played it
        float time = 0;         ///< Time::time when it started, seconds
        float unscaledTime = 0; ///< Time::unscaledTime when it started, seconds
        bool oneShot = false;
    };

    /// Chooses the output of the next Open; closes the current device if one is open.
    static void Configure(Output output, std::filesystem::path waveFile = {});
    /// Opens the configured output (once); false only when OpenAL itself is unusable.
    static bool Open();
    /// Stops every sound and closes the device (the wave file is finished). Sources and clips
    /// remake their OpenAL objects when the device opens again.
    static void Close();
    static bool isOpen();
    /// The output in use (Null after a failed Default).
    static Output output();
    /// Counts device openings; OpenAL objects remember the one they belong to.
    static uint32_t generation();
    /// Output sample frames per second.
    static int sampleRate();
    /// Name of the OpenAL device ("OpenAL Soft" and the like).
    static std::string deviceName();

    /// Mixes `seconds` of sound on the Null and WaveFile outputs; nothing on a real device.
    static void Mix(float seconds);
    /// Mixes up to the unscaled clock `time` (seconds); called once per frame by the audio service.
    /// Idempotent within a frame, so several scenes may call it.
    static void MixUntil(double time);
    /// Sample frames mixed so far on the engine-clocked outputs.
    static int64_t mixedFrames();

    /// Holds every sound while the app is in the background, and lets it go on when it is back:
    /// a real device is paused (OpenAL Soft's pause extension), the engine-clocked outputs mix
    /// nothing and owe nothing for the time away.
    static void SetPaused(bool paused);
    static bool paused();

    /// Listener gain, 0..1 (master volume).
    static void SetMasterVolume(float volume);
    static float masterVolume();

    // ---- what was played ----
    static const std::vector<PlayRecord>& playLog();
    static void ClearPlayLog();
    /// Whether a clip of this name was started since the log was cleared.
    static bool WasPlayed(const std::string& clipName);
    /// Called by AudioSource when a sound really starts.
    static void RecordPlay(PlayRecord record);
};

} // namespace engine
