/*
 * Turns sound files or float samples into 16-bit samples held in memory, and uploads them to
 * OpenAL when a voice first needs them. Load and Create do all the sample work without touching
 * OpenAL, which is what lets loads run on other threads. AlBuffer then makes the buffer and caches
 * its name together with the device generation. When the device has been reopened since, the
 * cached name counts as dead and the kept samples are uploaded again.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

#include <AL/al.h>
#include <sndfile.h>

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Out-of-range input is clamped first, since 1.2 * 32767 would not fit in 16 bits. 0.5 gives 16384
// and -1 gives -32767.
int16_t ToPcm(float v) { return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); }
} // namespace

AudioClip::AudioClip(std::string clipName, std::vector<int16_t> data, int channels, int frequency)
    : name(std::move(clipName)), _data(std::move(data)), _channels(channels), _frequency(frequency) {}

AudioClip::~AudioClip() {
    // Close leaves the generation unchanged, so isOpen is checked as well: the name is deleted
    // only while the device that made it is still open.
    if (_buffer && _bufferGeneration == AudioDevice::generation() && AudioDevice::isOpen()) {
        ALuint b = _buffer;
        alDeleteBuffers(1, &b);
    }
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* sf = sf_open(file.c_str(), SFM_READ, &info);
    if (!sf) {
        Log::Error("[AudioClip.Load] cannot decode " + file.string() + ": " + sf_strerror(nullptr));
        return nullptr;
    }
    if (info.channels < 1 || info.samplerate < 1 || info.frames < 0) {
        sf_close(sf);
        Log::Error("[AudioClip.Load] " + file.string() + " has no usable audio stream");
        return nullptr;
    }
    // Read as floats: libsndfile scales every source format to [-1, 1] the same way.
    std::vector<float> raw;
    std::vector<float> chunk(size_t(4096) * size_t(info.channels));
    // sf_readf_float counts frames, not samples, hence the multiplication by the channel count
    // below.
    sf_count_t got = 0;
    while ((got = sf_readf_float(sf, chunk.data(), 4096)) > 0) raw.insert(raw.end(), chunk.begin(), chunk.begin() + got * info.channels);
    sf_close(sf);

    // OpenAL takes mono or stereo: more channels fold down to the first two's average per side.
    int outChannels = std::min(info.channels, 2);
    size_t frames = raw.size() / size_t(info.channels);
    std::vector<int16_t> pcm(frames * size_t(outChannels));
    for (size_t f = 0; f < frames; ++f) {
        const float* in = &raw[f * size_t(info.channels)];
        if (info.channels <= 2) {
            for (int c = 0; c < outChannels; ++c) pcm[f * size_t(outChannels) + size_t(c)] = ToPcm(in[c]);
        } else {
            float left = 0, right = 0;
            for (int c = 0; c < info.channels; ++c) (c % 2 == 0 ? left : right) += in[c];
            // With 6 channels each side averages three. With 3, left averages channels 0 and 2
            // while right is channel 1 alone. At least 3 channels reach this branch, so neither
            // divisor is 0.
            int perSide = (info.channels + 1) / 2;
            pcm[f * 2] = ToPcm(left / float(perSide));
            pcm[f * 2 + 1] = ToPcm(right / float(info.channels / 2));
        }
    }
    return std::shared_ptr<AudioClip>(new AudioClip(file.stem().string(), std::move(pcm), outChannels, info.samplerate));
}

std::shared_ptr<AudioClip> AudioClip::Create(std::string clipName, const std::vector<float>& samples, int channels, int frequency) {
    if (channels < 1 || channels > 2 || frequency < 1) return nullptr;
    // Drops an incomplete last frame: 5 samples in stereo keep 4.
    std::vector<int16_t> pcm(samples.size() - samples.size() % size_t(channels));
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = ToPcm(samples[i]);
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(clipName), std::move(pcm), channels, frequency));
}

void AudioClip::RegisterLoader() {
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const ResourceFile& f) -> std::shared_ptr<const AudioClip> {
        std::shared_ptr<AudioClip> clip = Load(f.file);
        if (clip) clip->resourcePath = f.resourcePath;
        return clip;
    });
}

uint32_t AudioClip::AlBuffer() const {
    if (!AudioDevice::Open()) return 0;
    if (_buffer && _bufferGeneration == AudioDevice::generation()) return _buffer;
    ALuint b = 0;
    // Clears any earlier error so that the check below sees only alGenBuffers.
    alGetError();
    alGenBuffers(1, &b);
    if (alGetError() != AL_NO_ERROR) return 0;
    // An empty clip still needs a valid buffer: give it one silent frame.
    static const int16_t silence[2] = {0, 0};
    const int16_t* data = _data.empty() ? silence : _data.data();
    size_t bytes = _data.empty() ? sizeof(int16_t) * size_t(_channels) : _data.size() * sizeof(int16_t);
    alBufferData(b, _channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data, ALsizei(bytes), _frequency);
    _buffer = b;
    _bufferGeneration = AudioDevice::generation();
    return _buffer;
}

} // namespace engine
