#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The application log. Messages go to stderr (unless muted) and to every subscriber of the
/// log-message event, which the kit uses to forward errors.
class Log {
public:
    enum class Level { Info, Warning, Error };
    using Listener = std::function<void(Level, std::string_view message)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Write(Level level, std::string_view message);

    /// Subscribes to every message; returns an id for Unsubscribe.
    static int Subscribe(Listener listener);
    static void Unsubscribe(int id);

    /// Stops printing to stderr (listeners still hear everything). Tests mute to keep output readable.
    static void SetEchoToStderr(bool echo);
    static bool echoToStderr();

private:
    struct Entry { int id; Listener listener; };
    static std::vector<Entry>& Listeners();
};

/// Collects log messages while alive; tests use it to check what was logged.
class LogCapture {
public:
    struct Message { Log::Level level; std::string text; };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Message>& messages() const { return _messages; }
    int Count(Log::Level level) const;
    /// Whether any message contains `fragment`.
    bool Contains(std::string_view fragment) const;
    void Clear() { _messages.clear(); }

private:
    std::vector<Message> _messages;
    int _id;
    bool _previousEcho;
};

} // namespace engine
