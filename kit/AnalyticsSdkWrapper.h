#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "kit/sdk/IAttributionSdk.h"

namespace Tovik {

class FileWriter;

/// The kit's analytics sink: queues events until the analytics SDK's start-up check has passed,
/// drops them when analytics is off (in China, or after a failed check), and can forward every
/// event to the attribution service. Never raises errors towards callers. Main thread only; the
/// start-up check completes on a worker thread and is handed back to the main thread.
class AnalyticsSdkWrapper {
public:
    enum class EventType { AppOpen = 0, LevelStart = 1, LevelEnd = 2, Custom = 3 };

    /// One typed event parameter.
    struct Param {
        enum class Type { LevelName = 0, Index = 1, Custom = 2 };
        enum class ValueType { Int = 0, Float = 1, String = 2 };

        /// Longest text value sent; longer texts are cut.
        static constexpr size_t kMaxStringLength = 99;

        Type type = Type::Custom;
        ValueType valueType = ValueType::Int;
        std::string customName;
        std::string stringValue;
        int64_t intValue = 0;
        double floatValue = 0;

        Param(Type type, int64_t value);
        Param(Type type, double value);
        Param(Type type, std::string_view value);
        Param(std::string_view name, int64_t value);
        Param(std::string_view name, double value);
        Param(std::string_view name, std::string_view value);
        // Without these, an int or a float literal would be ambiguous between int64_t and double.
        Param(Type type, int value) : Param(type, int64_t(value)) {}
        Param(Type type, float value) : Param(type, double(value)) {}
        Param(Type type, const char* value) : Param(type, std::string_view(value ? value : "")) {}
        Param(std::string_view name, int value) : Param(name, int64_t(value)) {}
        Param(std::string_view name, float value) : Param(name, double(value)) {}
        Param(std::string_view name, const char* value) : Param(name, std::string_view(value ? value : "")) {}
        Param(std::string_view name, const std::string& value) : Param(name, std::string_view(value)) {}
    };

    struct Event {
        EventType type = EventType::Custom;
        std::string customName;  ///< only for Custom
        std::vector<Param> parameters;

        Event(EventType type, std::vector<Param> parameters) : type(type), parameters(std::move(parameters)) {}
        Event(std::string_view name, std::vector<Param> parameters)
            : type(EventType::Custom), customName(name), parameters(std::move(parameters)) {}
    };

    /// A set of user properties and whether it has been sent.
    struct UserProperty {
        std::vector<std::pair<std::string, std::string>> pairs;
        bool Sent = false;
    };

    /// `attributionEventToken`: the attribution service's generic event token; empty: no forwarding.
    AnalyticsSdkWrapper(std::shared_ptr<FileWriter> fileWriter, std::string attributionEventToken);
    ~AnalyticsSdkWrapper();
    AnalyticsSdkWrapper(const AnalyticsSdkWrapper&) = delete;
    AnalyticsSdkWrapper& operator=(const AnalyticsSdkWrapper&) = delete;

    /// Queues "session_start" and starts the analytics SDK's check, unless in China.
    void Initialize(bool isInChina);
    /// A custom event.
    void AddEvent(std::string_view eventName, std::vector<Param> parameters = {});
    /// A predefined event (AppOpen, LevelStart, LevelEnd).
    void AddEvent(EventType eventType, std::vector<Param> parameters = {});
    /// "tk_error" with the parameter "arg".
    void AddErrorEvent(std::string_view message);
    /// Replaces the pending user properties with a new unsent set, then flushes.
    void SetUserProperty(std::vector<std::pair<std::string, std::string>> properties);

    /// True from construction until the start-up check has finished.
    bool AnalyticsInitializing() const { return _initializing; }
    /// The check passed: events are sent.
    bool AnalyticsReady() const { return _ready; }
    /// Events waiting to be sent.
    const std::deque<Event>& eventQueue() const { return _eventQueue; }
    const std::shared_ptr<FileWriter>& fileWriter() const { return _fileWriter; }
    const std::string& attributionEventToken() const { return _attributionEventToken; }

    /// The name of an event as the attribution service gets it: "app_open", "level_start",
    /// "level_end" or the custom name.
    static std::string AttributionEventName(const Event& event);
    /// The name of a parameter as the services get it: "level_name", "index" or the custom name.
    static std::string ParamName(const Param& param);
    /// A parameter's value as text: integers in decimal, doubles with 18 decimals, text as is.
    static std::string ParamText(const Param& param);
    /// The attribution service's generic event for `event`: "event_name", "adid", then one
    /// callback parameter per named event parameter.
    static Sdk::AttributionEvent MakeAttributionEvent(const Event& event, const std::string& token);
    /// The attribution service's generic event for a set of user properties ("user_properties").
    static Sdk::AttributionEvent MakeUserPropertyEvent(const std::vector<std::pair<std::string, std::string>>& pairs,
                                                       const std::string& token);

private:
    void OnCheckCompleted(int status);
    void TrySendAnalytics();
    void SendEvent(const Event& event);
    void SendUserProperty(UserProperty& property);
    void ForwardToAttribution(const Event& event);

    std::shared_ptr<FileWriter> _fileWriter;
    std::string _attributionEventToken;
    std::deque<Event> _eventQueue;
    std::optional<UserProperty> _userProperty;
    bool _initializing = true;
    bool _ready = false;
    /// Shared with the check's completion, which may arrive after this sink is gone.
    std::shared_ptr<AnalyticsSdkWrapper*> _self;
};

} // namespace Tovik
