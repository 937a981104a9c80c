#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// What the game may ask of the machine it runs on: the screen, the network, the process culture
/// and where files live. Static; the Application feeds it the host's screen and the command line's
/// overrides. Main thread only, except where noted.
///
/// The engine's log-message event is engine::Log (Log::Subscribe hears every message).
class Device {
public:
    /// How the internet can be reached. A desktop has no carrier network, so a working
    /// connection reports ReachableViaLocalAreaNetwork.
    enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

    // ---- screen ----
    /// Screen (or window) width in pixels; the headless default is 1080.
    static int screenWidth();
    /// Screen (or window) height in pixels; the headless default is 1920.
    static int screenHeight();
    /// Dots per inch of the screen; the headless default is 440.
    static float dpi();
    /// Set by the Application from its frame host after every event poll.
    static void SetScreen(int width, int height, float dpi);
    /// The part of the screen that a notch, rounded corners or a home bar leave free, in pixels
    /// from the bottom-left: the whole screen unless insets are set.
    static void SafeArea(float& x, float& y, float& width, float& height);
    /// Safe-area insets in pixels (left, top, right, bottom), from the platform or --safe-area.
    static void SetSafeArea(float left, float top, float right, float bottom);

    // ---- files ----
    /// The directory for the game's own files (save file, analytics store): `--data-dir` when
    /// given, else $XDG_DATA_HOME/ragdoll, else ~/.local/share/ragdoll. Created on first use.
    static std::filesystem::path persistentDataPath();
    /// The directory of the preference store: `--data-dir` when given, else $XDG_CONFIG_HOME/ragdoll,
    /// else ~/.config/ragdoll. Not created here.
    static std::filesystem::path configPath();
    /// Redirects both directories to `dir` (empty: back to the XDG defaults). Runs and tests use it
    /// to keep their files apart.
    static void SetDataDirectory(std::filesystem::path dir);
    /// Changes whenever the directories may have changed, so that caches of file contents know to reload.
    static int pathsGeneration();

    // ---- network ----
    /// The cached result of the last connection probe; never blocks. A new probe starts in the
    /// background when the last one is older than a few seconds. Reads NotReachable until the
    /// first probe has finished, and always while offline or forced.
    static NetworkReachability internetReachability();
    /// `--offline`: report NotReachable and probe nothing.
    static void SetOffline(bool offline);
    static bool offline();
    /// Forces what internetReachability reports (tests); nullopt goes back to probing.
    static void ForceReachability(std::optional<NetworkReachability> value);
    /// Numeric addresses and ports the probe tries to connect to, in order (tests point it at a
    /// local listener). Any one accepting a connection means reachable.
    static void SetProbeTargets(std::vector<std::pair<std::string, int>> targets);
    /// Starts a probe now (unless one is running) instead of waiting for the cached result to age.
    static void RefreshReachability();
    /// Blocks until the probe running now, if any, has finished (tests; at most the probe timeout).
    static void WaitForProbe();

    // ---- culture ----
    /// The user's preferred languages, most preferred first, as the environment gives them
    /// ("ja_JP.UTF-8", "en"): LANGUAGE's list, then LC_ALL, LC_MESSAGES and LANG. The C and POSIX
    /// locales name no language and are left out.
    static std::vector<std::string> PreferredLanguages();
    /// Makes `name` ("en-US", "ja-JP") the process culture for C and C++ formatting of every
    /// thread. Numbers never get digit grouping. A culture whose locale is not installed falls
    /// back to the C.UTF-8 locale for "en-US" (same number format) and fails otherwise.
    static bool SetCulture(std::string_view name);
    /// The name last set, or "" for the invariant culture a process starts with.
    static const std::string& culture();
};

} // namespace engine
