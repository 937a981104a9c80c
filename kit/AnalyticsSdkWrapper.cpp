/*
 * Buffers typed events until the start-up check ends, then passes them to the analytics SDK and,
 * when a token is set, to the attribution service. Two flags steer it: while initialising, events
 * are queued; once ready, they are queued and flushed at once; with both flags off, new events are
 * discarded. Initialize starts the check, and its completion sets the flags and releases the
 * backlog. User properties take the same flush, ahead of the events, but have a single slot
 * instead of a queue.
 */
#include "kit/AnalyticsSdkWrapper.h"

#include <charconv>
#include <exception>

#include "engine/core/FloatText.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "kit/sdk/Sdks.h"

namespace Tovik {

namespace {
std::string SecondsSinceStart() { return engine::FormatFloat(engine::Time::realtimeSinceStartup); }
} // namespace

// ---- Param ----

AnalyticsSdkWrapper::Param::Param(Type type, int64_t value) : type(type), valueType(ValueType::Int), intValue(value) {}
AnalyticsSdkWrapper::Param::Param(Type type, double value) : type(type), valueType(ValueType::Float), floatValue(value) {}
// The limit counts bytes, not characters: a 120-byte text keeps its first 99. The named text
// constructor delegates here and so cuts values too, while names keep their full length.
AnalyticsSdkWrapper::Param::Param(Type type, std::string_view value)
    : type(type), valueType(ValueType::String), stringValue(value.substr(0, kMaxStringLength)) {}
AnalyticsSdkWrapper::Param::Param(std::string_view name, int64_t value) : Param(Type::Custom, value) { customName = name; }
AnalyticsSdkWrapper::Param::Param(std::string_view name, double value) : Param(Type::Custom, value) { customName = name; }
AnalyticsSdkWrapper::Param::Param(std::string_view name, std::string_view value) : Param(Type::Custom, value) {
    customName = name;
}

// ---- names and texts ----

std::string AnalyticsSdkWrapper::AttributionEventName(const Event& event) {
    switch (event.type) {
    case EventType::AppOpen: return Sdk::IAnalyticsSdk::EventAppOpen;
    case EventType::LevelStart: return Sdk::IAnalyticsSdk::EventLevelStart;
    case EventType::LevelEnd: return Sdk::IAnalyticsSdk::EventLevelEnd;
    case EventType::Custom: return event.customName;
    }
    // Reached only by a value outside the enum; SendEvent takes the empty name as a reason not to
    // log the event.
    return "";
}

std::string AnalyticsSdkWrapper::ParamName(const Param& param) {
    switch (param.type) {
    case Param::Type::LevelName: return Sdk::IAnalyticsSdk::ParameterLevelName;
    case Param::Type::Index: return Sdk::IAnalyticsSdk::ParameterIndex;
    case Param::Type::Custom: return param.customName;
    }
    return "";
}

std::string AnalyticsSdkWrapper::ParamText(const Param& param) {
    switch (param.valueType) {
    case Param::ValueType::Int: return std::to_string(param.intValue);
    case Param::ValueType::Float: {
        // Eighteen decimals, and a full stop whatever the process culture.
        char buffer[400];
        // The largest double takes a sign, 309 digits, the point and 18 decimals, 329 characters
        // in all, so the buffer holds every finite value. For example, 0.1 becomes
        // 0.100000000000000006.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, param.floatValue, std::chars_format::fixed, 18);
        if (result.ec != std::errc()) return engine::FormatDouble(param.floatValue);
        // to_chars writes no terminating zero, so the end has to come from result.ptr.
        return std::string(buffer, result.ptr);
    }
    case Param::ValueType::String: return param.stringValue;
    }
    return "";
}

// ---- the sink ----

AnalyticsSdkWrapper::AnalyticsSdkWrapper(std::shared_ptr<FileWriter> fileWriter, std::string attributionEventToken)
    : _fileWriter(std::move(fileWriter)),
      _attributionEventToken(std::move(attributionEventToken)),
      _self(std::make_shared<AnalyticsSdkWrapper*>(this)) {
    engine::Log::Info("AnalyticsManager() time=" + SecondsSinceStart());
}

// Clears the shared cell, not just this object's pointer to it, so a completion that still holds
// the cell finds null and does nothing.
AnalyticsSdkWrapper::~AnalyticsSdkWrapper() { *_self = nullptr; }

void AnalyticsSdkWrapper::Initialize(bool isInChina) {
    // Must come before the flags change: the event is accepted because the sink still counts as
    // initialising, and it waits in the queue until the check passes.
    AddEvent("session_start");
    if (isInChina) {
        engine::Log::Info("AnalyticsManager() IsInChina() == true. skip all.");
        // With _ready still false, this makes AddEvent discard whatever comes later.
        _initializing = false;
        return;
    }
    try {
        // The callback captures the shared cell instead of this, which keeps the cell alive after
        // the sink is destroyed.
        std::shared_ptr<AnalyticsSdkWrapper*> self = _self;
        Sdk::Sdks::Analytics().CheckDependenciesAsync([self](Sdk::IAnalyticsSdk::DependencyStatus status) {
            // The sink may be gone by the time the check completes.
            if (*self) (*self)->OnCheckCompleted(int(status));
        });
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[AnalyticsManager.Initialize] ") + e.what());
        // A check that could not be started counts as a failed one, so events do not pile up
        // waiting for a completion.
        _initializing = false;
    }
}

// The status travels as a plain int, so the class declaration needs no analytics SDK type.
void AnalyticsSdkWrapper::OnCheckCompleted(int status) {
    auto dependencyStatus = Sdk::IAnalyticsSdk::DependencyStatus(status);
    const char* name = Sdk::IAnalyticsSdk::StatusName(dependencyStatus);
    engine::Log::Info("AnalyticsApp.CheckDependenciesAsync End: time=" + SecondsSinceStart() + " Status=" + name);
    _initializing = false;
    if (dependencyStatus == Sdk::IAnalyticsSdk::DependencyStatus::Available) {
        // Has to be set before the flush, which returns at once while the sink is not ready.
        _ready = true;
        TrySendAnalytics();
    } else {
        engine::Log::Error(std::string("Analytics Dependencies error: ") + name);
    }
}

void AnalyticsSdkWrapper::AddEvent(std::string_view eventName, std::vector<Param> parameters) {
    // Between a failed check and the end of the sink both flags are false, so the event is dropped
    // here and the queue cannot grow.
    if (_initializing || _ready) _eventQueue.emplace_back(eventName, std::move(parameters));
    TrySendAnalytics();
}

void AnalyticsSdkWrapper::AddEvent(EventType eventType, std::vector<Param> parameters) {
    if (_initializing || _ready) _eventQueue.emplace_back(eventType, std::move(parameters));
    TrySendAnalytics();
}

void AnalyticsSdkWrapper::AddErrorEvent(std::string_view message) { AddEvent("tk_error", {Param("arg", message)}); }

void AnalyticsSdkWrapper::SetUserProperty(std::vector<std::pair<std::string, std::string>> properties) {
    _userProperty = UserProperty{std::move(properties), false};
    TrySendAnalytics();
}

void AnalyticsSdkWrapper::TrySendAnalytics() {
    if (!_ready) return;
    // Properties go first, so the backlog is logged after they are set. If sending throws, Sent
    // stays false and the whole set is tried again at the next flush.
    if (_userProperty && !_userProperty->Sent) {
        try {
            SendUserProperty(*_userProperty);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[AnalyticsManager.UserProperty.Send] ") + e.what());
        }
    }
    while (!_eventQueue.empty()) {
        Event event = std::move(_eventQueue.front());
        // Removed before the attempt, so an event whose sending throws is logged as an error and
        // lost, and the loop goes on with the next one instead of repeating it forever.
        _eventQueue.pop_front();
        try {
            SendEvent(event);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("[AnalyticsManager.SendEvent] ") + e.what());
        }
    }
}

void AnalyticsSdkWrapper::SendEvent(const Event& event) {
    // Runs before the name check, so an event without a name is still forwarded. As the flush
    // calls this only when ready, nothing is forwarded before the check has passed.
    if (!_attributionEventToken.empty()) ForwardToAttribution(event);
    std::string name = AttributionEventName(event);
    if (name.empty()) return;
    auto& analytics = Sdk::Sdks::Analytics();
    if (event.parameters.empty()) {
        analytics.LogEvent(name);
        return;
    }
    std::vector<Sdk::IAnalyticsSdk::Parameter> parameters;
    parameters.reserve(event.parameters.size());
    for (const Param& p : event.parameters) {
        // The integer zero is a placeholder; the switch replaces it with the field that valueType
        // selects, which also fixes the type the SDK receives.
        Sdk::IAnalyticsSdk::Parameter out{ParamName(p), int64_t(0)};
        switch (p.valueType) {
        case Param::ValueType::Int: out.value = p.intValue; break;
        case Param::ValueType::Float: out.value = p.floatValue; break;
        case Param::ValueType::String: out.value = p.stringValue; break;
        }
        parameters.push_back(std::move(out));
    }
    analytics.LogEvent(name, parameters);
}

void AnalyticsSdkWrapper::SendUserProperty(UserProperty& property) {
    auto& analytics = Sdk::Sdks::Analytics();
    // Collects the pairs so that the set is logged as one message, after sending has succeeded.
    std::string text = "[AnalyticsManager.UserProperty.Send]\n";
    for (const auto& [key, value] : property.pairs) {
        analytics.SetUserProperty(key, value);
        text += "\t" + key + " = " + value + "\n";
    }
    // Forwarded even with an empty token: the attribution service decides what it accepts.
    Sdk::Sdks::Attribution().TrackEvent(MakeUserPropertyEvent(property.pairs, _attributionEventToken));
    // Set last, once both services have been called; an exception before this point leaves the set
    // pending.
    property.Sent = true;
    engine::Log::Info(text);
}

void AnalyticsSdkWrapper::ForwardToAttribution(const Event& event) {
    Sdk::Sdks::Attribution().TrackEvent(MakeAttributionEvent(event, _attributionEventToken));
}

// The name and adid come first, then the parameters in their order. A LevelStart event with Index
// 3 yields event_name=level_start, the adid and index=3.
Sdk::AttributionEvent AnalyticsSdkWrapper::MakeAttributionEvent(const Event& event, const std::string& token) {
    Sdk::AttributionEvent ev(token);
    ev.AddCallbackParameter("event_name", AttributionEventName(event));
    // Read when the event is sent, not when it was queued, so a backlog carries the identifier
    // known at flush time.
    ev.AddCallbackParameter("adid", Sdk::Sdks::Attribution().GetAdid());
    for (const Param& p : event.parameters) {
        std::string name = ParamName(p);
        // An unnamed parameter has no key to be sent under, so it is left out while the rest of
        // the event still goes.
        if (name.empty()) continue;
        ev.AddCallbackParameter(std::move(name), ParamText(p));
    }
    return ev;
}

Sdk::AttributionEvent AnalyticsSdkWrapper::MakeUserPropertyEvent(const std::vector<std::pair<std::string, std::string>>& pairs,
                                                                 const std::string& token) {
    Sdk::AttributionEvent ev(token);
    ev.AddCallbackParameter("event_name", "user_properties");
    ev.AddCallbackParameter("adid", Sdk::Sdks::Attribution().GetAdid());
    // Keys and values are passed on unchanged: the 99-byte cut belongs to Param and does not apply
    // here.
    for (const auto& [key, value] : pairs) ev.AddCallbackParameter(key, value);
    return ev;
}

} // namespace Tovik
