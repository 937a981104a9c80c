#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/app/AppOptions.h"
#include "engine/platform/FrameHost.h"

namespace engine {

class Scene;

/// The running game: owns the scene and the frame host and drives the main loop. One frame:
///  1. host events, Time advanced;
///  2. the physics steps scaled time owes (FixedUpdate, the services' FixedStep, then routines
///     waiting for the step);
///  3. services' PreUpdate (UI pointer events);
///  4. Update;
///  5. main-thread tasks, scheduled routines and Invokes, services' PostUpdate;
///  6. LateUpdate, services' PostLateUpdate;
///  7. services' Render, host Present;
///  8. deferred destroys.
/// Inside a physics step Time::deltaTime reads fixedDeltaTime and Time::time reads fixedTime,
/// so per-step code can use either clock.
class Application {
public:
    /// Makes the host of a run that wants a window (or offscreen rendering); null when it cannot
    /// (the factory logs why). The render module registers one.
    using HostFactory = std::function<std::unique_ptr<FrameHost>(const AppOptions&)>;

    /// Physics steps one frame may run at most; time owed beyond them is dropped, so a slow frame
    /// cannot make the next one slower still.
    int maxFixedStepsPerFrame = 8;

    /// Sets up Time, Random, Device and the host from `options`. With --headless the host is a
    /// HeadlessHost; otherwise the registered factory makes it.
    explicit Application(AppOptions options);
    /// Runs with the given host (tests record what the loop does to it).
    Application(AppOptions options, std::unique_ptr<FrameHost> host);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The Application alive now, or null.
    static Application* current();
    /// Registers the maker of windowed hosts (null: none).
    static void SetHostFactory(HostFactory factory);

    const AppOptions& options() const { return _options; }
    Scene& scene() { return *_scene; }
    /// Null when no host could be made (Run then fails).
    FrameHost* host() { return _host.get(); }
    /// Frames run so far by this Application.
    int frameCount() const { return _frames; }
    /// Physics steps of the last frame.
    int lastFixedSteps() const { return _lastFixedSteps; }

    /// Runs one frame. False when a quit was requested (by the host or Quit), in which case the
    /// frame stops after the event poll if the host asked.
    bool RunFrame();
    /// Runs frames until a quit or the --frames count; paces to Time::targetFrameRate unless the
    /// run is windowless with a fixed frame time. Saves the preference store at the end.
    /// Returns the exit code: 1 when there is no host.
    int Run();
    /// Ends the run after the current frame with `exitCode`.
    void Quit(int exitCode = 0);
    bool quitRequested() const { return _quitRequested; }

    /// Queues `task` for the main thread's next drain (frame step 5). Safe from any thread.
    static void Post(std::function<void()> task);

    /// `handler` runs on the main thread when SIGTERM or SIGINT ends the run (Run ends such a run
    /// cleanly after the frame in progress, in every mode), before the preference store is saved:
    /// the game writes its save there. Returns an id for RemoveTerminateHandler.
    int AddTerminateHandler(std::function<void()> handler);
    void RemoveTerminateHandler(int id);
    /// Whether the app is in the background now. Going there, components hear
    /// OnApplicationPause(true) (the game writes its save), then the preference store is saved.
    bool paused() const { return _paused; }

    /// The termination signal that ended (or is ending) the run, or 0.
    static int terminateSignal();

private:
    using Clock = std::chrono::steady_clock;

    void Init();
    void OnLifecycle(bool paused);
    float NextFrameTime();
    void RunFixedSteps();
    bool Paced() const;

    AppOptions _options;
    std::unique_ptr<FrameHost> _host;
    std::unique_ptr<Scene> _scene;
    Clock::time_point _lastFrameStart;
    double _fixedAccumulator = 0;
    int _frames = 0;
    int _lastFixedSteps = 0;
    int _exitCode = 0;
    bool _quitRequested = false;
    std::vector<std::pair<int, std::function<void()>>> _terminateHandlers;
    int _nextTerminateHandler = 1;
    bool _paused = false;
    bool _resumedFrame = false;
};

} // namespace engine
