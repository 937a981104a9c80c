/*
 * Plays the part of an analytics service on the local machine, writing to the shared EventStore. A
 * dependency check takes its status and delay from the settings, opens the store on a worker
 * thread and waits in _checks until Pump finds it finished and runs its callback. Logging does not
 * depend on that check, because the store opens itself when a write needs it. Pump and the posted
 * hand-back change the same entries without a lock, so both belong on the main thread.
 */
#include "kit/sdk/AnalyticsStandIn.h"


#include "engine/app/Application.h"
#include "engine/app/MainThread.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Device.h"
#include "kit/KitSettings.h"
#include "kit/sdk/EventStore.h"

namespace Tovik::Sdk {

namespace {
// ParseStatus searches this list, so a status added to the enum but not here could not be chosen
// in the settings.
constexpr IAnalyticsSdk::DependencyStatus kAllStatuses[] = {
    IAnalyticsSdk::DependencyStatus::Available,         IAnalyticsSdk::DependencyStatus::UnavailableDisabled,
    IAnalyticsSdk::DependencyStatus::UnavailableInvalid, IAnalyticsSdk::DependencyStatus::UnavailableMissing,
    IAnalyticsSdk::DependencyStatus::UnavailablePermission, IAnalyticsSdk::DependencyStatus::UnavailableUpdating,
    IAnalyticsSdk::DependencyStatus::UnavailableUpdaterequired, IAnalyticsSdk::DependencyStatus::UnavailableOther,
};
} // namespace

const char* IAnalyticsSdk::StatusName(DependencyStatus status) {
    switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return "UnavailableOther";
}

// Compares the whole name, case included: "available" gives UnavailableOther with known set to
// false, while "UnavailableOther" gives the same status with known set to true.
IAnalyticsSdk::DependencyStatus AnalyticsStandIn::ParseStatus(std::string_view name, bool* known) {
    for (auto status : kAllStatuses) {
        if (name == StatusName(status)) {
            if (known) *known = true;
            return status;
        }
    }
    if (known) *known = false;
    return DependencyStatus::UnavailableOther;
}

// The store is made first so that it outlives this stand-in, whose workers may still write to it.
AnalyticsStandIn::AnalyticsStandIn() { EventStore::Shared(); }

// Destroying a std::thread that is still joinable ends the program, so a running worker has to be
// waited for.
AnalyticsStandIn::~AnalyticsStandIn() {
    for (auto& check : _checks)
        if (check->worker.joinable()) check->worker.join();
}

void AnalyticsStandIn::CheckDependenciesAsync(std::function<void(DependencyStatus)> onCompleted) {
    const char* section = "analytics";
    nlohmann::json s = KitSettings::Section(section);
    double delay = KitSettings::GetNumber(s, section, "checkDelay", 0.2);
    std::string statusName = KitSettings::GetString(s, section, "checkStatus", "Available");
    bool known = false;
    DependencyStatus status = ParseStatus(statusName, &known);
    if (!known)
        engine::Log::Error(std::string("[AnalyticsStandIn] ") + KitSettings::kResourcePath +
                           ": \"analytics.checkStatus\" is no status name: \"" + statusName + "\"");
    // The directory is the main thread's to ask; the worker only opens the file.
    std::filesystem::path file = engine::Device::persistentDataPath() / EventStore::kFileName;
    // Read together with the path, so that the store can tell later whether the directory has
    // changed since.
    int generation = engine::Device::pathsGeneration();
    auto check = std::make_shared<Check>();
    check->onCompleted = std::move(onCompleted);
    check->status = status;
    check->delay = delay;
    _checks.push_back(check);
    // The posted task may run after the check has been erased; the weak pointer then finds nothing
    // and the task has no effect.
    std::weak_ptr<Check> weak = check;
    check->worker = std::thread([file, generation, weak] {
        EventStore::Shared().OpenAt(file, generation);
        engine::MainThread::Post([weak] {
            if (auto live = weak.lock()) live->handedBack = true;
        });
    });
}

// With a delay of 0.2 s and frames of 0.125 s, the first call reaches 0.125 and waits; the second
// reaches 0.25 and completes the check if the worker has handed back.
void AnalyticsStandIn::Pump(float dt) {
    std::vector<std::shared_ptr<Check>> done;
    const engine::Application* app = engine::Application::current();
    const bool repeatable = app && app->options().fixedDt;
    for (auto it = _checks.begin(); it != _checks.end();) {
        Check& check = **it;
        check.elapsed += dt;
        if (check.elapsed >= check.delay && !check.handedBack && repeatable) {
            if (check.worker.joinable()) check.worker.join();
            // The worker's posted task may still be queued after the join, so the flag is set here
            // instead of waiting for it.
            check.handedBack = true;
        }
        if (check.handedBack && check.elapsed >= check.delay) {
            if (check.worker.joinable()) check.worker.join();
            done.push_back(*it);
            it = _checks.erase(it);
        } else {
            ++it;
        }
    }
    // Callbacks run after the loop because one may start another check, whose push_back into
    // _checks would invalidate the loop's iterator.
    for (auto& check : done)
        if (check->onCompleted) check->onCompleted(check->status);
}

void AnalyticsStandIn::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    EventStore::Shared().RecordEvent("analytics", name, parameters, engine::Time::realtimeSinceStartup);
}

void AnalyticsStandIn::SetUserProperty(std::string_view name, std::string_view value) {
    EventStore::Shared().RecordUserProperty("analytics", name, value, engine::Time::realtimeSinceStartup);
}

} // namespace Tovik::Sdk
