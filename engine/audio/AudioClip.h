#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Decoded sound: 16-bit PCM, mono or stereo, in memory. Read from WAV or OGG Vorbis files with
/// libsndfile ("Sounds/Explosion"), or made in code. Shared read-only as
/// std::shared_ptr<const AudioClip>; the OpenAL buffer is made on first play (main thread).
/// Loads may run on any thread (Resources::LoadAsync<AudioClip>).
class AudioClip {
public:
    std::string name;          ///< the file name without extension, or the name given to Create
    std::string resourcePath;  ///< "Sounds/Explosion" when loaded as a resource

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    /// Decodes a sound file. Null, with one error naming the file and the problem, when it cannot.
    static std::shared_ptr<AudioClip> Load(const std::filesystem::path& file);
    /// A clip from interleaved samples in [-1, 1] (1 or 2 channels).
    static std::shared_ptr<AudioClip> Create(std::string name, const std::vector<float>& samples, int channels, int frequency);
    /// Registers the resource loader (".wav", ".ogg"); done at start-up.
    static void RegisterLoader();

    int channels() const { return _channels; }
    /// Sample frames per second.
    int frequency() const { return _frequency; }
    /// Sample frames (one per channel each).
    int samples() const { return int(_data.size() / size_t(_channels)); }
    /// Seconds.
    float length() const { return _frequency > 0 ? float(samples()) / float(_frequency) : 0; }
    /// Interleaved 16-bit samples.
    const std::vector<int16_t>& data() const { return _data; }

    /// The OpenAL buffer holding the samples, made on first use; 0 when there is no audio device.
    uint32_t AlBuffer() const;

private:
    AudioClip(std::string name, std::vector<int16_t> data, int channels, int frequency);

    std::vector<int16_t> _data;
    int _channels = 1;
    int _frequency = 44100;
    mutable uint32_t _buffer = 0;
    mutable uint32_t _bufferGeneration = 0;  ///< the AudioDevice generation the buffer was made in
};

} // namespace engine
