#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "kit/sdk/IAnalyticsSdk.h"

struct sqlite3;

namespace Tovik::Sdk {

/// The durable local store of the analytics and attribution stand-ins: every event with its typed
/// parameters and every user property, with the UTC time, the seconds since start and the run id,
/// in the SQLite file "analytics.db" of the persistent-data directory. A maker can query it with
/// the sqlite3 tool (the view event_rows joins events and parameters). Values only ever reach
/// SQLite as bound parameters. Failures are never raised: the first is logged, later ones at most
/// once a minute with their count.
///
/// Telemetry must never cost the save file its disk space: the store keeps at most kMaxEvents
/// events and kMaxUserProperties properties (the oldest go first), caps its write-ahead log, and
/// stops writing (dropping what comes) while the disk has less than kMinFreeBytes free or after a
/// failed write, trying again kPauseSeconds later.
class EventStore {
public:
    static constexpr const char* kFileName = "analytics.db";
    static constexpr int64_t kMaxEvents = 20000;
    static constexpr int64_t kMaxUserProperties = 2000;
    static constexpr uint64_t kMinFreeBytes = 16u << 20;
    static constexpr double kPauseSeconds = 30;

    /// The store of this process.
    static EventStore& Shared();

    EventStore();
    ~EventStore();
    EventStore(const EventStore&) = delete;
    EventStore& operator=(const EventStore&) = delete;

    /// Opens the file in the current persistent-data directory (again when the directory has
    /// changed) and creates the tables. False when it cannot (logged). Main thread.
    bool Open();
    /// Opens `file`, known to the main thread as of paths generation `pathsGeneration`. Any thread.
    bool OpenAt(const std::filesystem::path& file, int pathsGeneration);
    /// Closes the file; the next write opens it again.
    void Close();

    /// Main thread. `service` names the stand-in ("analytics", "attribution"); `runSeconds` is the time since start.
    void RecordEvent(std::string_view service, std::string_view name, const std::vector<IAnalyticsSdk::Parameter>& parameters,
                     double runSeconds);
    void RecordUserProperty(std::string_view service, std::string_view name, std::string_view value, double runSeconds);

    /// The file written now (empty before the first Open).
    std::filesystem::path path() const;
    /// The id of this process's run, the same in every row it writes.
    const std::string& runId() const { return _runId; }
    /// Events and properties dropped because the store was paused or a write failed.
    int64_t droppedCount() const;
    /// Changes the retention bound (tests); 0 restores kMaxEvents.
    void SetMaxEvents(int64_t maxEvents);
    /// Changes the free-space floor and ends a pause (tests); 0 restores kMinFreeBytes.
    void SetMinFreeBytes(uint64_t bytes);

private:
    bool OpenLocked(const std::filesystem::path& file, int pathsGeneration);
    bool OpenCurrentLocked();
    void CloseLocked();
    bool Exec(const char* sql);
    void Fail(const char* what);
    /// Whether a write may go ahead now: not paused, and enough free disk.
    bool WritableLocked();
    /// Drops the oldest rows beyond the bounds, then checkpoints the log.
    void TrimLocked();

    mutable std::mutex _mutex;
    sqlite3* _db = nullptr;
    std::filesystem::path _path;
    int _pathsGeneration = -1;
    std::string _runId;
    bool _failureLogged = false;
    double _lastFailureLog = -1e30;   ///< steady seconds of the last failure log
    int64_t _failuresSinceLog = 0;
    double _pausedUntil = -1e30;      ///< steady seconds
    double _nextSpaceCheck = -1e30;   ///< steady seconds
    int64_t _dropped = 0;
    int64_t _writesSinceTrim = 0;
    int64_t _maxEvents = kMaxEvents;
    uint64_t _minFreeBytes = kMinFreeBytes;
};

} // namespace Tovik::Sdk
