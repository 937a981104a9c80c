/*
 * Sends each message to stderr, unless muted, and then to the subscribed listeners. The three
 * level calls all go through Write, which copies the list under the lock and calls the listeners
 * after releasing it. LogCapture is one such listener: it mutes stderr and stores messages while
 * it lives, then puts the old echo setting back.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
bool g_echo = true;
int g_nextId = 1;
// Workers (asset loads, the analytics start-up check) may log; listeners are called outside the lock.
std::recursive_mutex g_mutex;
const char* Prefix(Log::Level level) {
    switch (level) {
    case Log::Level::Info: return "";
    case Log::Level::Warning: return "warning: ";
    case Log::Level::Error: return "error: ";
    }
    return "";
}
} // namespace

std::vector<Log::Entry>& Log::Listeners() {
    static std::vector<Entry> listeners;
    return listeners;
}

void Log::Info(std::string_view message) { Write(Level::Info, message); }
void Log::Warning(std::string_view message) { Write(Level::Warning, message); }
void Log::Error(std::string_view message) { Write(Level::Error, message); }

void Log::Write(Level level, std::string_view message) {
    std::vector<Entry> listeners;
    {
        std::lock_guard lock(g_mutex);
        // A string_view need not end in a zero byte, so its length is passed as the %.*s
        // precision.
        if (g_echo) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(message.size()), message.data());
        // A listener may subscribe or unsubscribe while being told; iterate over a copy.
        listeners = Listeners();
    }
    // A listener subscribed during this loop first hears the next message; one unsubscribed during
    // it may still get this one.
    for (auto& entry : listeners) entry.listener(level, message);
}

int Log::Subscribe(Listener listener) {
    std::lock_guard lock(g_mutex);
    int id = g_nextId++;
    Listeners().push_back({id, std::move(listener)});
    return id;
}

void Log::Unsubscribe(int id) {
    std::lock_guard lock(g_mutex);
    auto& listeners = Listeners();
    listeners.erase(std::remove_if(listeners.begin(), listeners.end(), [id](const Entry& e) { return e.id == id; }),
                    listeners.end());
}

void Log::SetEchoToStderr(bool echo) { g_echo = echo; }
bool Log::echoToStderr() { return g_echo; }

// Captures can nest if they end in reverse order: the inner one saves and restores false, the
// outer one the first setting.
LogCapture::LogCapture() : _previousEcho(Log::echoToStderr()) {
    _id = Log::Subscribe([this](Log::Level level, std::string_view text) { _messages.push_back({level, std::string(text)}); });
    Log::SetEchoToStderr(false);
}

LogCapture::~LogCapture() {
    Log::Unsubscribe(_id);
    Log::SetEchoToStderr(_previousEcho);
}

int LogCapture::Count(Log::Level level) const {
    return int(std::count_if(_messages.begin(), _messages.end(), [level](const Message& m) { return m.level == level; }));
}

bool LogCapture::Contains(std::string_view fragment) const {
    // An empty fragment is found in every text, so the result is then false only when nothing was
    // captured.
    return std::any_of(_messages.begin(), _messages.end(),
                       [fragment](const Message& m) { return m.text.find(fragment) != std::string::npos; });
}

} // namespace engine
