#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Component;
class Scene;

/// Yield from an engine-scheduled routine: resume after this many seconds of scaled time.
struct WaitForSeconds { float seconds; };
/// Resume after this many real seconds, whatever the time scale.
struct WaitForSecondsRealtime { float seconds; };
/// Resume right after the next physics step.
struct WaitForFixedUpdate {};

/// The scene's own routines (Component::StartCoroutine) and delayed calls (Component::Invoke).
/// Routines advance after the frame's Update; those waiting for the physics step, after it.
class Scheduler {
public:
    explicit Scheduler(Scene& scene) : _scene(scene) {}

    /// Registers `method` of T under `name`, so that Invoke(name) can call it.
    template <class T>
    static void RegisterMethod(std::string name, void (T::*method)()) {
        RegisterMethod(typeid(T), std::move(name), [method](Component& c) { (static_cast<T&>(c).*method)(); });
    }
    static void RegisterMethod(std::type_index type, std::string name, std::function<void(Component&)> call);

    /// Starts `routine` for `owner`, running it to its first yield at once. Returns a handle for Stop.
    int Start(Component* owner, Routine routine);
    void Stop(int handle);
    void StopAll(const Component* owner);
    void Invoke(Component* owner, std::string_view method, float delay, float repeatRate);
    void CancelInvoke(const Component* owner, std::string_view method);
    bool IsInvoking(const Component* owner, std::string_view method) const;
    size_t runningCount() const { return _routines.size(); }

    /// Frame step 5: routines whose wait is over, then due Invokes.
    void RunFrame();
    /// After each physics step: routines waiting for it.
    void RunAfterFixedStep();
    void Clear();

private:
    enum class Wait { Frame, Scaled, Realtime, FixedStep };
    struct Running {
        int handle;
        Component* owner;
        ObjectId ownerId;
        std::vector<Routine> stack;
        Wait wait = Wait::Frame;
        double until = 0;
        int startFrame = 0;
    };
    struct PendingCall {
        Component* owner;
        ObjectId ownerId;
        std::string method;
        double due;
        float repeatRate;
    };

    /// Runs until the routine waits again; false when it has ended.
    bool Advance(Running& r);
    bool OwnerRunnable(const Running& r) const;
    void Call(Component* owner, const std::string& method);

    Scene& _scene;
    std::vector<Running> _routines;
    std::vector<PendingCall> _calls;
    int _nextHandle = 1;
};

} // namespace engine
