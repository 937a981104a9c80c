/*
 * Owns the process's single OpenAL device and context and, on the engine-clocked outputs, drives
 * the mixing itself. Open takes the output from Configure or the environment and falls back step
 * by step: default device, loopback device, then the default device once more. All methods share
 * one State, in which a non-null render pointer marks a loopback device that makes sound only when
 * Mix asks for it. MixUntil turns frame times into Mix calls, which render in chunks and may write
 * them to a WAV file. Each successful opening raises the generation, which tells clips and sources
 * that older OpenAL names are dead.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <sndfile.h>

#include "engine/core/Log.h"

namespace engine {

namespace {

constexpr int kRate = 44100;
constexpr int kChunkFrames = 1024;
constexpr size_t kMaxLog = 4096;

struct State {
    AudioDevice::Output configured = AudioDevice::Output::Default;
    std::filesystem::path waveFile;
    AudioDevice::Output active = AudioDevice::Output::Null;
    bool open = false;
    bool unusable = false;  ///< OpenAL could not open anything; retried after Configure
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT render = nullptr;  ///< set for the engine-clocked outputs
    SNDFILE* wave = nullptr;
    uint32_t generation = 0;
    // The time mixed up to, in seconds; negative means the next MixUntil only sets it and mixes
    // nothing.
    double clock = -1;
    // Fraction of a frame carried over between Mix calls, at least 0 and below 1.
    double pendingFrames = 0;
    int64_t mixed = 0;
    std::vector<int16_t> scratch;
    float master = 1;
    bool paused = false;
    std::vector<AudioDevice::PlayRecord> log;
};

// Never destroyed: clips and sources may be released during static destruction, after any
// static State would be gone, and they ask whether the device is still open.
State& Get() {
    static State* state = [] {
        auto* s = new State();
        // Exit handlers and static destructors run in reverse order of registration, so statics
        // completed before the first Get are destroyed after this Close and find the device shut.
        std::atexit([] { AudioDevice::Close(); });
        return s;
    }();
    return *state;
}

void ResolveFromEnvironment(State& s, AudioDevice::Output& output, std::filesystem::path& wave) {
    output = s.configured;
    wave = s.waveFile;
    if (output != AudioDevice::Output::Default) return;
    const char* env = std::getenv("RAGDOLL_AUDIO");
    if (!env || !*env) return;
    // "wave:out.wav" writes to out.wav; a bare "wave:" has no file name and ends in the warning,
    // leaving Default.
    std::string value(env);
    if (value == "null") output = AudioDevice::Output::Null;
    else if (value.rfind("wave:", 0) == 0 && value.size() > 5) {
        output = AudioDevice::Output::WaveFile;
        wave = value.substr(5);
    } else if (value != "default") {
        Log::Warning("[AudioDevice] RAGDOLL_AUDIO=\"" + value + "\" is not null, wave:FILE or default; using the default device");
    }
}

// Expects s.device to be open. On failure it closes the device and clears both pointers, so the
// caller can go straight on to the next fallback.
bool MakeContext(State& s, const ALCint* attributes) {
    s.context = alcCreateContext(s.device, attributes);
    if (!s.context || !alcMakeContextCurrent(s.context)) {
        if (s.context) alcDestroyContext(s.context);
        s.context = nullptr;
        alcCloseDevice(s.device);
        s.device = nullptr;
        return false;
    }
    return true;
}

bool OpenLoopback(State& s) {
    // Keep OpenAL from probing sound servers it will not use (and from starting one).
    setenv("ALSOFT_DRIVERS", "null", 0);
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openLoopback || !render) return false;
    s.device = openLoopback(nullptr);
    if (!s.device) return false;
    // Stereo 16-bit at kRate matches the two shorts per frame in scratch and the format of the
    // wave file.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT,
                                 ALC_FREQUENCY, kRate, 0};
    if (!MakeContext(s, attributes)) return false;
    // Set only once the context works: a non-null render is what makes Mix run and SetPaused leave
    // the device alone.
    s.render = render;
    return true;
}

void OpenWave(State& s, const std::filesystem::path& file) {
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    std::error_code ec;
    // The error code is ignored because a missing directory makes sf_open fail below, which is
    // logged.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    s.wave = sf_open(file.c_str(), SFM_WRITE, &info);
    if (!s.wave) {
        Log::Error("[AudioDevice] cannot write the wave output " + file.string() + ": " + sf_strerror(nullptr) +
                   "; sound goes to the silent output");
        return;
    }
    // The header stays correct after every write, so the file is readable even if the run dies.
    sf_command(s.wave, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
}

} // namespace

void AudioDevice::Configure(Output output, std::filesystem::path waveFile) {
    Close();
    State& s = Get();
    s.configured = output;
    s.waveFile = std::move(waveFile);
    s.unusable = false;
}

bool AudioDevice::Open() {
    State& s = Get();
    if (s.open) return true;
    if (s.unusable) return false;
    Output output;
    std::filesystem::path wave;
    ResolveFromEnvironment(s, output, wave);

    bool ok = false;
    if (output == Output::Default) {
        s.device = alcOpenDevice(nullptr);
        ok = s.device && MakeContext(s, nullptr);
        if (ok) s.active = Output::Default;
        else Log::Info("[AudioDevice] no sound device could be opened; sound goes to the silent output");
    }
    if (!ok) {
        ok = OpenLoopback(s);
        s.active = output == Output::WaveFile ? Output::WaveFile : Output::Null;
        if (ok && output == Output::WaveFile) OpenWave(s, wave);
        // No wave file, whether not asked for or not writable, means the mix is thrown away.
        if (ok && !s.wave) s.active = Output::Null;
    }
    if (!ok) {
        // Last resort: OpenAL's own null backend, mixing in real time on its thread.
        s.device = alcOpenDevice(nullptr);
        ok = s.device && MakeContext(s, nullptr);
        s.active = Output::Null;
    }
    if (!ok) {
        Log::Error("[AudioDevice] OpenAL could not open any output; the game runs without sound");
        // Keeps later calls from trying all the fallbacks again; Configure clears it.
        s.unusable = true;
        return false;
    }
    s.open = true;
    // The first opening gives 1, so a clip or source whose generation is still 0 does not match an
    // open device.
    ++s.generation;
    s.clock = -1;
    s.pendingFrames = 0;
    s.mixed = 0;
    // A new context starts with gain 1, so the stored volume is applied again.
    alListenerf(AL_GAIN, s.master);
    return true;
}

void AudioDevice::Close() {
    State& s = Get();
    if (!s.open) return;
    alcMakeContextCurrent(nullptr);
    if (s.context) alcDestroyContext(s.context);
    if (s.device) alcCloseDevice(s.device);
    if (s.wave) sf_close(s.wave);
    s.context = nullptr;
    s.device = nullptr;
    s.wave = nullptr;
    s.render = nullptr;
    s.open = false;
}

bool AudioDevice::isOpen() { return Get().open; }
AudioDevice::Output AudioDevice::output() { return Get().active; }
uint32_t AudioDevice::generation() { return Get().generation; }
int AudioDevice::sampleRate() { return kRate; }

std::string AudioDevice::deviceName() {
    State& s = Get();
    if (!s.open) return "";
    const ALCchar* name = alcGetString(s.device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

void AudioDevice::SetPaused(bool paused) {
    State& s = Get();
    if (s.paused == paused) return;
    s.paused = paused;
    if (paused) s.clock = -1;  // the first mix after the pause starts the clock afresh
    if (!s.open || s.render || !s.device || !alcIsExtensionPresent(s.device, "ALC_SOFT_pause_device")) return;
    using PauseFn = void(ALC_APIENTRY*)(ALCdevice*);
    auto fn = reinterpret_cast<PauseFn>(alcGetProcAddress(s.device, paused ? "alcDevicePauseSOFT" : "alcDeviceResumeSOFT"));
    if (fn) fn(s.device);
}

bool AudioDevice::paused() { return Get().paused; }

void AudioDevice::Mix(float seconds) {
    State& s = Get();
    if (!s.open || !s.render || s.paused || !(seconds > 0)) return;
    s.pendingFrames += double(seconds) * kRate;
    auto frames = int64_t(std::floor(s.pendingFrames));
    // 1/32 s is 1378.125 frames: 1378 are mixed, in chunks of 1024 and 354, and 0.125 is kept.
    // Every eighth such call mixes 1379, so no time is lost to rounding.
    s.pendingFrames -= double(frames);
    s.scratch.resize(size_t(kChunkFrames) * 2);
    while (frames > 0) {
        int n = int(std::min<int64_t>(frames, kChunkFrames));
        s.render(s.device, s.scratch.data(), n);
        if (s.wave) sf_writef_short(s.wave, s.scratch.data(), n);
        frames -= n;
        s.mixed += n;
    }
}

void AudioDevice::MixUntil(double time) {
    State& s = Get();
    if (s.paused) return;
    // The first call after opening or a pause, or a clock that went back, only sets a new starting
    // point, so no long stretch is mixed at once.
    if (s.clock < 0 || time < s.clock) {
        s.clock = time;
        return;
    }
    if (time > s.clock) Mix(float(time - s.clock));
    s.clock = time;
}

int64_t AudioDevice::mixedFrames() { return Get().mixed; }

void AudioDevice::SetMasterVolume(float volume) {
    State& s = Get();
    s.master = std::clamp(volume, 0.0f, 1.0f);
    if (s.open) alListenerf(AL_GAIN, s.master);
}

float AudioDevice::masterVolume() { return Get().master; }

const std::vector<AudioDevice::PlayRecord>& AudioDevice::playLog() { return Get().log; }
void AudioDevice::ClearPlayLog() { Get().log.clear(); }

bool AudioDevice::WasPlayed(const std::string& clipName) {
    const auto& log = Get().log;
    return std::any_of(log.begin(), log.end(), [&](const PlayRecord& r) { return r.clip == clipName; });
}

void AudioDevice::RecordPlay(PlayRecord record) {
    auto& log = Get().log;
    // A full log drops its oldest 2048 entries in one go, so most plays avoid shifting the vector;
    // WasPlayed sees only what is left.
    if (log.size() >= kMaxLog) log.erase(log.begin(), log.begin() + kMaxLog / 2);
    log.push_back(std::move(record));
}

} // namespace engine
