/*
 * Answers questions about the host from process-wide state: screen values and insets set from
 * outside, paths from an override or the environment, a cached reachability result and the process
 * culture. Reachability goes through one lazily created prober, whose background thread tries TCP
 * connections to numeric targets and stores the outcome under a mutex; callers read the last
 * result and at most ask for a new round. The other globals are plain variables without a lock, so
 * they rely on being used from one thread.
 */
#include "engine/platform/Device.h"

#include <algorithm>
#include <cmath>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <cstdlib>
#include <iostream>
#include <locale>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/core/Log.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;
using Reachability = Device::NetworkReachability;

// ---- screen and paths ----

int g_screenWidth = 1080;
int g_screenHeight = 1920;
float g_dpi = 440;
std::filesystem::path g_dataDirOverride;
int g_pathsGeneration = 0;
bool g_offline = false;
std::optional<Reachability> g_forced;
std::string g_culture;

std::filesystem::path HomeDirectory() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return std::filesystem::temp_directory_path();
}

// The XDG base-directory rules ignore relative values.
std::filesystem::path XdgDirectory(const char* variable, const char* fallbackUnderHome) {
    // XDG_DATA_HOME=/data gives /data/ragdoll; an unset or empty variable, or "data", gives the
    // fallback below the home directory.
    if (const char* value = std::getenv(variable); value && value[0] == '/') return std::filesystem::path(value) / "ragdoll";
    return HomeDirectory() / fallbackUnderHome / "ragdoll";
}

// ---- reachability probe ----

constexpr auto kProbeTimeout = std::chrono::milliseconds(1500);
constexpr auto kProbeInterval = std::chrono::seconds(5);

// Tries one TCP connection, for at most about kProbeTimeout. The non-blocking connect either
// succeeds at once or reports EINPROGRESS and is then polled; any other errno counts as
// unreachable.
bool CanConnect(const std::string& address, int port, const std::atomic<bool>& stop) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    int family = AF_INET;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(uint16_t(port));
        length = sizeof(sockaddr_in);
    } else if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        family = AF_INET6;
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(uint16_t(port));
        length = sizeof(sockaddr_in6);
    } else {
        return false; // names would need a blocking DNS look-up; the targets are numeric
    }
    int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    bool connected = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), length) == 0) {
        connected = true;
    } else if (errno == EINPROGRESS) {
        // Wait in short slices so that shutting down never waits for a whole timeout.
        const auto deadline = Clock::now() + kProbeTimeout;
        while (!stop && Clock::now() < deadline) {
            pollfd p{fd, POLLOUT, 0};
            int ready = ::poll(&p, 1, 50);
            if (ready < 0 && errno != EINTR) break;
            if (ready > 0) {
                // The socket turns ready when the attempt fails as well, so SO_ERROR has to tell a
                // finished connection from a refused one.
                int err = 0;
                socklen_t len = sizeof(err);
                connected = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
                break;
            }
        }
    }
    ::close(fd);
    return connected;
}

// One background thread, started on the first request, that probes on demand. The result is
// cached so that asking every frame costs a lock and a clock read.
class Prober {
public:
    ~Prober() {
        {
            std::lock_guard lock(_mutex);
            // Set under the mutex so that the worker cannot test its condition, miss the flag and
            // then sleep through the notification. It is atomic as well because CanConnect reads
            // it without the lock.
            _stop = true;
        }
        _wake.notify_all();
        if (_thread.joinable()) _thread.join();
    }

    Reachability Get() {
        std::lock_guard lock(_mutex);
        // Asks for a new round but returns the old result in the same call: with a probe finished
        // at 10 s, a call at 14 s just reads it, and one at 16 s reads it and starts the next. A
        // pending or running probe is not doubled.
        if (!_running && !_requested && (!_hasResult || Clock::now() - _lastFinished > kProbeInterval)) RequestLocked();
        return _result;
    }
    void Refresh() {
        std::lock_guard lock(_mutex);
        RequestLocked();
    }
    void Wait() {
        std::unique_lock lock(_mutex);
        // A request the worker has not picked up yet counts too, so a wait right after Refresh()
        // covers that probe.
        _done.wait(lock, [&] { return !_running && !_requested; });
    }
    void SetTargets(std::vector<std::pair<std::string, int>> targets) {
        std::lock_guard lock(_mutex);
        _targets = std::move(targets);
        _hasResult = false;
    }

private:
    void RequestLocked() {
        // Callers hold the mutex. The flag is set before the thread starts, so a new worker finds
        // it even if the notification came before it waited.
        _requested = true;
        if (!_thread.joinable()) _thread = std::thread([this] { Loop(); });
        _wake.notify_all();
    }

    void Loop() {
        std::unique_lock lock(_mutex);
        for (;;) {
            _wake.wait(lock, [&] { return _stop || _requested; });
            if (_stop) return;
            // Cleared before probing, so a Refresh() during the probe sets it again and leads to
            // one more round; several such calls merge into one.
            _requested = false;
            _running = true;
            // A copy, because the connects run unlocked and SetTargets() may replace the list
            // meanwhile. Keeping the mutex would block Get() for up to 1.5 s per target.
            auto targets = _targets;
            lock.unlock();
            bool reachable = false;
            for (const auto& [address, port] : targets)
                if (!_stop && CanConnect(address, port, _stop)) {
                    reachable = true;
                    break;
                }
            lock.lock();
            _result = reachable ? Reachability::ReachableViaLocalAreaNetwork : Reachability::NotReachable;
            _hasResult = true;
            _lastFinished = Clock::now();
            _running = false;
            _done.notify_all();
        }
    }

    std::mutex _mutex;
    std::condition_variable _wake, _done;
    std::thread _thread;
    std::atomic<bool> _stop{false};
    bool _requested = false;
    bool _running = false;
    bool _hasResult = false;
    Reachability _result = Reachability::NotReachable;
    Clock::time_point _lastFinished;
    // Public DNS resolvers: addresses that are up whenever the internet is, reached without a look-up.
    std::vector<std::pair<std::string, int>> _targets = {{"1.1.1.1", 443}, {"8.8.8.8", 53}, {"2606:4700:4700::1111", 443}};
};

Prober& TheProber() {
    static Prober prober;
    return prober;
}

// ---- culture ----

// Number text must stay machine-readable: a culture may choose the decimal mark but never
// inserts thousands separators into iostream output.
class UngroupedNumpunct : public std::numpunct_byname<char> {
public:
    explicit UngroupedNumpunct(const std::string& name) : std::numpunct_byname<char>(name) {}

protected:
    std::string do_grouping() const override { return ""; }
};

std::string PosixLocaleName(std::string_view culture) {
    std::string name(culture);
    for (char& c : name)
        if (c == '-') c = '_';
    return name + ".UTF-8";
}

bool LocaleExists(const std::string& name) {
    try {
        std::locale probe(name.c_str());
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

} // namespace

int Device::screenWidth() { return g_screenWidth; }
int Device::screenHeight() { return g_screenHeight; }
float Device::dpi() { return g_dpi; }

void Device::SetScreen(int width, int height, float dpi) {
    g_screenWidth = width;
    g_screenHeight = height;
    g_dpi = dpi;
}

std::filesystem::path Device::persistentDataPath() {
    std::filesystem::path dir = g_dataDirOverride.empty() ? XdgDirectory("XDG_DATA_HOME", ".local/share") : g_dataDirOverride;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::filesystem::path Device::configPath() {
    return g_dataDirOverride.empty() ? XdgDirectory("XDG_CONFIG_HOME", ".config") : g_dataDirOverride;
}

void Device::SetDataDirectory(std::filesystem::path dir) {
    g_dataDirOverride = std::move(dir);
    ++g_pathsGeneration;
}

int Device::pathsGeneration() { return g_pathsGeneration; }

Device::NetworkReachability Device::internetReachability() {
    // A forced value wins over offline, and both return before the prober is touched, so neither
    // starts its thread.
    if (g_forced) return *g_forced;
    if (g_offline) return NetworkReachability::NotReachable;
    return TheProber().Get();
}

void Device::SetOffline(bool offline) { g_offline = offline; }
bool Device::offline() { return g_offline; }
void Device::ForceReachability(std::optional<NetworkReachability> value) { g_forced = value; }
void Device::SetProbeTargets(std::vector<std::pair<std::string, int>> targets) { TheProber().SetTargets(std::move(targets)); }
void Device::RefreshReachability() { TheProber().Refresh(); }
void Device::WaitForProbe() { TheProber().Wait(); }

std::vector<std::string> Device::PreferredLanguages() {
    std::vector<std::string> languages;
    auto add = [&languages](std::string_view tag) {
        // The prefix test catches "C.UTF-8" and its like. Empty entries, as in "ja::en", are
        // dropped here too.
        if (tag.empty() || tag == "C" || tag == "POSIX" || tag.rfind("C.", 0) == 0) return;
        languages.emplace_back(tag);
    };
    if (const char* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            // "ja:en" adds "ja" and leaves "en"; then no colon is found, so substr() takes all
            // that is left and `rest` becomes empty, which ends the loop.
            size_t colon = rest.find(':');
            add(rest.substr(0, colon));
            rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
        }
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* value = std::getenv(variable)) add(value);
    return languages;
}

bool Device::SetCulture(std::string_view name) {
    std::string posix = PosixLocaleName(name);
    if (!LocaleExists(posix)) {
        // en-US formats numbers exactly as the built-in C locale does.
        if (name == "en-US" && LocaleExists("C.UTF-8")) {
            posix = "C.UTF-8";
        } else {
            Log::Warning("[Device.SetCulture] The locale " + posix + " for the culture \"" + std::string(name) +
                         "\" is not installed; the culture stays \"" + g_culture + "\".");
            return false;
        }
    }
    // The locale owns the facet and deletes it with its last copy. Only number punctuation is
    // replaced; everything else comes from the named locale.
    std::locale locale(std::locale(posix.c_str()), new UngroupedNumpunct(posix));
    std::locale::global(locale);
    // A locale with an added facet has no name, so global() leaves the C library alone.
    std::setlocale(LC_ALL, posix.c_str());
    // The global locale reaches only streams created afterwards; these already exist and must be
    // given it.
    for (std::ostream* stream : {&std::cout, &std::cerr, &std::clog}) stream->imbue(locale);
    g_culture = name;
    return true;
}

const std::string& Device::culture() { return g_culture; }

namespace {
// Kept as insets and turned into a rectangle on each query, so that the area follows a later
// SetScreen().
struct SafeInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
} g_safeInsets;
} // namespace

void Device::SetSafeArea(float left, float top, float right, float bottom) {
    auto clean = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
    g_safeInsets = {clean(left), clean(top), clean(right), clean(bottom)};
}

void Device::SafeArea(float& x, float& y, float& width, float& height) {
    const float w = float(screenWidth()), h = float(screenHeight());
    // Insets wider than the screen leave at least one pixel rather than a negative area.
    x = std::min(g_safeInsets.left, std::max(w - 1, 0.0f));
    // y counts from the bottom, so the top inset only cuts the height: on 1080 x 1920 with top 100
    // and bottom 50, y is 50 and height 1920 - 50 - 100 = 1770. A left inset of 2000 gives x 1079
    // and width 1.
    y = std::min(g_safeInsets.bottom, std::max(h - 1, 0.0f));
    width = std::max(w - x - g_safeInsets.right, 1.0f);
    height = std::max(h - y - g_safeInsets.top, 1.0f);
}

} // namespace engine
