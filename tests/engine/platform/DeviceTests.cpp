/*
 * Checks what the engine learns from the machine it runs on: its data directories, whether the
 * network can be reached, and how numbers are formatted. Environment variables are swapped for the
 * length of a scope, and a loopback socket stands in for the network, so the tests need no outside
 * connection. Device keeps its settings in static state, which the tests change and partly put
 * back by hand.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/PlayerPrefs.h"

using engine::Device;
using Reachability = engine::Device::NetworkReachability;
namespace fs = std::filesystem;

namespace {

/// Sets an environment variable for the length of a scope.
class ScopedEnv {
public:
    // Keeps the name as a pointer, so it has to outlive the object, as string literals do. A null
    // value unsets the variable for the scope.
    ScopedEnv(const char* name, const char* value) : _name(name) {
        // Copied into a string, because the pointer from getenv may no longer hold after setenv.
        if (const char* old = std::getenv(name)) _old = old;
        if (value) ::setenv(name, value, 1);
        else ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (_old) ::setenv(_name, _old->c_str(), 1);
        else ::unsetenv(_name);
    }

private:
    const char* _name;
    std::optional<std::string> _old;
};

/// A TCP socket listening on a free loopback port.
class Listener {
public:
    // The port is left at 0, so the system picks a free one, and getsockname then tells which.
    // Nothing calls accept: the system completes connections into the backlog by itself, which is
    // enough for a probe.
    Listener() {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
        ::listen(_fd, 4);
        socklen_t len = sizeof(addr);
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        _port = ntohs(addr.sin_port);
    }
    ~Listener() { Close(); }
    void Close() {
        if (_fd >= 0) ::close(_fd);
        // Marks the socket as closed, so the destructor does not close the same number again after
        // an explicit Close.
        _fd = -1;
    }
    int port() const { return _port; }

private:
    int _fd = -1;
    int _port = 0;
};

// Starts a probe and waits for it to end before reading, so the answer is not the one from an
// earlier probe.
Reachability ProbeNow() {
    Device::RefreshReachability();
    Device::WaitForProbe();
    return Device::internetReachability();
}

} // namespace

TEST(DeviceTest, DataDirectoriesFollowTheOverrideAndXdg) {
    const fs::path root = fs::path(testing::TempDir()) / "device_dirs";
    fs::remove_all(root);
    // Moves the home directory under the test root too, so the fallback paths checked below stay
    // inside it.
    ScopedEnv home("HOME", (root / "home").c_str());
    {
        ScopedEnv data("XDG_DATA_HOME", (root / "xdg-data").c_str());
        ScopedEnv config("XDG_CONFIG_HOME", (root / "xdg-config").c_str());
        EXPECT_EQ(Device::persistentDataPath(), root / "xdg-data" / "ragdoll");
        // The root was removed at the start, so asking for the path has to have created the
        // directory.
        EXPECT_TRUE(fs::is_directory(root / "xdg-data" / "ragdoll"));
        EXPECT_EQ(Device::configPath(), root / "xdg-config" / "ragdoll");
        EXPECT_EQ(engine::PlayerPrefs::filePath(), root / "xdg-config" / "ragdoll" / "prefs.json");
    }
    {
        // Relative XDG values do not count.
        ScopedEnv data("XDG_DATA_HOME", "relative/data");
        // Unset rather than relative: both ways lead to the default under HOME.
        ScopedEnv config("XDG_CONFIG_HOME", nullptr);
        EXPECT_EQ(Device::persistentDataPath(), root / "home" / ".local/share/ragdoll");
        EXPECT_EQ(Device::configPath(), root / "home" / ".config/ragdoll");
    }
    // --data-dir through the Application moves both.
    engine::AppOptions options;
    options.headless = true;
    options.offline = true;
    options.dataDir = root / "run";
    {
        engine::Application app(options);
        EXPECT_EQ(Device::persistentDataPath(), root / "run");
        EXPECT_TRUE(fs::is_directory(root / "run"));
        EXPECT_EQ(engine::PlayerPrefs::filePath(), root / "run" / "prefs.json");
    }
    // Both settings outlive the Application, so they are put back for the tests that follow.
    Device::SetDataDirectory({});
    Device::SetOffline(false);
}

TEST(DeviceTest, ReachabilityComesFromARealConnectionProbe) {
    Listener listener;
    Device::SetProbeTargets({{"127.0.0.1", listener.port()}});
    EXPECT_EQ(ProbeNow(), Reachability::ReachableViaLocalAreaNetwork);

    // Offline and forced values win without probing.
    Device::SetOffline(true);
    // The last probe succeeded, so this answer can only come from the offline switch.
    EXPECT_EQ(Device::internetReachability(), Reachability::NotReachable);
    Device::SetOffline(false);
    Device::ForceReachability(Reachability::ReachableViaCarrierDataNetwork);
    EXPECT_EQ(Device::internetReachability(), Reachability::ReachableViaCarrierDataNetwork);
    // Lifts the forced value, which would otherwise hide the results of the probes below.
    Device::ForceReachability(std::nullopt);

    // The target stays the same, but its port now refuses connections.
    listener.Close();
    EXPECT_EQ(ProbeNow(), Reachability::NotReachable);
    // An address that cannot be parsed counts as not reachable.
    Device::SetProbeTargets({{"not-an-address", 80}});
    EXPECT_EQ(ProbeNow(), Reachability::NotReachable);
}

TEST(DeviceTest, CultureFormatsNumbersWithAPointAndNoGrouping) {
    ASSERT_TRUE(Device::SetCulture("en-US"));
    EXPECT_EQ(Device::culture(), "en-US");
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", 1234.5);
    EXPECT_STREQ(buffer, "1234.50");
    // A stream takes the global C++ locale when it is constructed, so it has to be made after
    // SetCulture. snprintf above follows the C locale instead.
    std::ostringstream stream;
    stream << 1234567 << ' ' << 2.5;
    EXPECT_EQ(stream.str(), "1234567 2.5");

    engine::LogCapture log;
    // An unknown culture is refused with one warning, and the one set before stays.
    EXPECT_FALSE(Device::SetCulture("xx-ZZ"));
    EXPECT_EQ(Device::culture(), "en-US");
    EXPECT_EQ(log.Count(engine::Log::Level::Warning), 1);
}
