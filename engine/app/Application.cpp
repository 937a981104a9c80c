#include "engine/app/Application.h"

#include <csignal>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <utility>

#include "engine/app/MainThread.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"

namespace engine {

namespace {

Application* g_current = nullptr;

Application::HostFactory& Factory() {
    static Application::HostFactory factory;
    return factory;
}

// Frame times like 1/60 s add up to a whole number of steps only up to rounding; without this
// slack a step due exactly at the end of a frame would slip to the next one.
constexpr double kStepSlack = 1e-6;

volatile std::sig_atomic_t g_terminateSignal = 0;

void OnTerminateSignal(int signal) { g_terminateSignal = signal; }

// Installed when the run starts, after the host: the windowing library puts in handlers of its
// own that only a window's event loop would hear.
void InstallTerminateHandlers() {
    struct sigaction action {};
    action.sa_handler = OnTerminateSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

Application::Application(AppOptions options) : _options(std::move(options)) { Init(); }

Application::Application(AppOptions options, std::unique_ptr<FrameHost> host)
    : _options(std::move(options)), _host(std::move(host)) {
    Init();
}

Application::~Application() {
    _scene.reset();
    _host.reset();
    // Tasks posted for this run must not reach the next one's scene.
    MainThread::Clear();
    if (g_current == this) g_current = nullptr;
}

void Application::Init() {
    Time::Reset();
    MainThread::BindToCurrentThread();
    Random::InitState(_options.seed ? *_options.seed : std::random_device{}());
    Device::SetDataDirectory(_options.dataDir);
    Device::SetOffline(_options.offline);

    // A headless run has nobody listening: mix into the silent output (it still keeps time).
    if (_options.headless && !std::getenv("RAGDOLL_AUDIO")) AudioDevice::Configure(AudioDevice::Output::Null);
    if (!_host) {
        if (_options.headless) {
            _host = _options.width > 0 && _options.height > 0
                        ? std::make_unique<HeadlessHost>(Vector2{float(_options.width), float(_options.height)})
                        : std::make_unique<HeadlessHost>();
        } else if (Factory()) {
            _host = Factory()(_options);
            if (!_host)
                Log::Error("Cannot open a window. To run without one, start with --headless (add --frames N to stop after N frames).");
        } else {
            Log::Error("A game window is not available yet in this build. Run headless instead: --headless "
                       "(add --frames N to stop after N frames, --fixed-dt S for a fixed frame time).");
        }
    }
    if (_host) {
        Vector2 size = _host->screenSize();
        Device::SetScreen(int(size.x), int(size.y), _host->dpi());
        if (_options.safeArea) {
            const auto& a = *_options.safeArea;
            _host->SetSafeArea({a[0], a[1], a[2], a[3]});
        }
        FrameHost::Insets insets = _host->safeArea();
        Device::SetSafeArea(insets.left, insets.top, insets.right, insets.bottom);
        _host->SetLifecycleHandler([this](bool paused) { OnLifecycle(paused); });
    }
    // The first answer is then usually in before the game asks.
    if (!_options.offline) Device::RefreshReachability();

    _scene = std::make_unique<Scene>();
    _lastFrameStart = Clock::now();
    g_current = this;
}

Application* Application::current() { return g_current; }

void Application::SetHostFactory(HostFactory factory) { Factory() = std::move(factory); }

void Application::Post(std::function<void()> task) { MainThread::Post(std::move(task)); }

void Application::Quit(int exitCode) {
    _quitRequested = true;
    _exitCode = exitCode;
}

float Application::NextFrameTime() {
    Clock::time_point now = Clock::now();
    Clock::time_point last = _lastFrameStart;
    _lastFrameStart = now;
    if (_options.fixedDt) return *_options.fixedDt;
    if (std::exchange(_resumedFrame, false)) return Time::targetFrameRate > 0 ? 1.0f / float(Time::targetFrameRate) : 1.0f / 60.0f;
    // Nothing came before the first frame to measure; it lasts one nominal frame.
    if (_frames == 0) return Time::targetFrameRate > 0 ? 1.0f / float(Time::targetFrameRate) : 1.0f / 60.0f;
    return std::max(0.0f, std::chrono::duration<float>(now - last).count());
}

void Application::RunFixedSteps() {
    _lastFixedSteps = 0;
    const float step = Time::fixedDeltaTime;
    if (Time::timeScale <= 0 || step <= 0) return;
    _fixedAccumulator += Time::deltaTime;
    const float frameDelta = Time::deltaTime;
    const double frameTime = Time::time;
    while (_fixedAccumulator + kStepSlack >= step) {
        if (_lastFixedSteps == maxFixedStepsPerFrame) {
            _fixedAccumulator = std::fmod(_fixedAccumulator, double(step));
            break;
        }
        _fixedAccumulator -= step;
        ++_lastFixedSteps;
        Time::fixedTime += step;
        Time::inFixedTimeStep = true;
        Time::deltaTime = step;
        Time::time = Time::fixedTime;
        _scene->FixedUpdate();
        _scene->RunFixedStepServices(step);
        _scene->scheduler().RunAfterFixedStep();
        Time::inFixedTimeStep = false;
    }
    Time::deltaTime = frameDelta;
    Time::time = frameTime;
}

bool Application::RunFrame() {
    Scene::SetActive(_scene.get());
    // 1. events and clocks
    if (_host) {
        if (!_host->PumpEvents()) {
            _quitRequested = true;
            return false;
        }
        Vector2 size = _host->screenSize();
        Device::SetScreen(int(size.x), int(size.y), _host->dpi());
    }
    Time::BeginFrame(NextFrameTime());
    ++_frames;
    // 2. physics
    RunFixedSteps();
    // 3.-4. UI events, Update
    _scene->RunServices(&SceneService::PreUpdate);
    _scene->Update();
    // 5. results handed over by other threads, routines and Invokes, per-frame tweens
    size_t tasks = MainThread::RunPending();
    _scene->scheduler().RunFrame();
    _scene->RunServices(&SceneService::PostUpdate);
    // 6. late updates
    _scene->LateUpdate();
    _scene->RunServices(&SceneService::PostLateUpdate);
    // 7. draw
    _scene->RunServices(&SceneService::Render);
    if (_host) _host->Present();
    // 8. deferred destroys
    size_t objectsBefore = _options.verbose ? _scene->objectCount() : 0;
    _scene->FlushDestroys();

    if (_options.verbose) {
        Log::Info("[Application] frame " + std::to_string(Time::frameCount) + ": dt " + FormatFloat(Time::unscaledDeltaTime) +
                  " s, physics steps " + std::to_string(_lastFixedSteps) + ", main-thread tasks " + std::to_string(tasks) +
                  ", routines " + std::to_string(_scene->scheduler().runningCount()) + ", destroyed objects " +
                  std::to_string(objectsBefore - _scene->objectCount()) + ", objects " + std::to_string(_scene->objectCount()));
    }
    return !_quitRequested;
}

bool Application::Paced() const {
    // A windowless run with a fixed frame time has nobody watching: run as fast as possible.
    bool windowless = _options.headless || _options.offscreen;
    return Time::targetFrameRate > 0 && !(_options.fixedDt && windowless);
}

int Application::AddTerminateHandler(std::function<void()> handler) {
    _terminateHandlers.emplace_back(_nextTerminateHandler, std::move(handler));
    return _nextTerminateHandler++;
}

void Application::RemoveTerminateHandler(int id) {
    std::erase_if(_terminateHandlers, [id](const auto& entry) { return entry.first == id; });
}

// Components hear the change first (in hierarchy order, as every broadcast), then the game
// saves: a phone may end a backgrounded app without another word.
void Application::OnLifecycle(bool paused) {
    if (_paused == paused) return;
    _paused = paused;
    Log::Info(paused ? "[Application] to the background" : "[Application] back in the foreground");
    if (paused) Input::CancelAll();
    AudioDevice::SetPaused(paused);
    if (_scene) {
        Scene::SetActive(_scene.get());
        std::vector<Ref<Component>> listeners;
        _scene->ForEachActiveComponent([&](Component& c) { listeners.emplace_back(&c); });
        for (Ref<Component>& c : listeners)
            if (c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    }
    if (paused) {
        PlayerPrefs::Save();
    } else {
        // The time away is not game time: the next frame lasts one ordinary frame.
        _lastFrameStart = Clock::now();
        _fixedAccumulator = 0;
        _resumedFrame = true;
    }
}

int Application::terminateSignal() { return int(g_terminateSignal); }

int Application::Run() {
    if (!_host) return 1;
    const int lastFrame = _options.frames > 0 ? _frames + _options.frames : 0;
    _lastFrameStart = Clock::now();
    g_terminateSignal = 0;
    InstallTerminateHandlers();
    while (!_quitRequested && (lastFrame == 0 || _frames < lastFrame)) {
        if (g_terminateSignal) break;
        Clock::time_point start = Clock::now();
        if (!RunFrame()) break;
        if (Paced())
            std::this_thread::sleep_until(start + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(1.0 / Time::targetFrameRate)));
        if (g_terminateSignal) break;
    }
    if (int signal = terminateSignal()) {
        Log::Info(std::string("[Application] ") + (signal == SIGTERM ? "SIGTERM" : "SIGINT") + ": the run ends");
        for (auto& [id, handler] : std::vector(_terminateHandlers)) handler();
    }
    PlayerPrefs::Save();
    return _exitCode;
}

} // namespace engine
