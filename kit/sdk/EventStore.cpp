/*
 * Stores telemetry in a SQLite file through one connection guarded by _mutex. A write locks, makes
 * sure the file of the current directory is open, checks for a pause or a short disk, and then
 * inserts its rows; after a set number of stored events the oldest rows are trimmed. A failed
 * insert is counted as dropped and pauses writing for events and user properties alike. Helpers
 * ending in Locked, as well as Exec and Fail, expect the caller to hold the mutex, which is not
 * recursive.
 */
#include "kit/sdk/EventStore.h"

#include <sqlite3.h>
#include <sys/statvfs.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <random>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

namespace Tovik::Sdk {

namespace {

// Runs at each opening of a file, and IF NOT EXISTS leaves present tables as they are, so a column
// changed here does not reach an existing file. No cascade is declared between events and their
// parameters, so TrimLocked deletes from both. In event_rows an event with three parameters gives
// three rows, and one without parameters still gives a single row with NULL parameter columns.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS runs (
    run_id TEXT PRIMARY KEY,
    started_utc TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    run_id TEXT NOT NULL,
    time_utc TEXT NOT NULL,
    run_seconds REAL NOT NULL,
    service TEXT NOT NULL,
    name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS event_params (
    event_id INTEGER NOT NULL REFERENCES events(id),
    position INTEGER NOT NULL,
    name TEXT NOT NULL,
    type TEXT NOT NULL CHECK (type IN ('int', 'float', 'string')),
    int_value INTEGER,
    float_value REAL,
    string_value TEXT);
CREATE TABLE IF NOT EXISTS user_properties (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    run_id TEXT NOT NULL,
    time_utc TEXT NOT NULL,
    run_seconds REAL NOT NULL,
    service TEXT NOT NULL,
    name TEXT NOT NULL,
    value TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS events_by_name ON events(name);
CREATE INDEX IF NOT EXISTS params_by_event ON event_params(event_id);
CREATE VIEW IF NOT EXISTS event_rows AS
    SELECT e.id, e.run_id, e.time_utc, e.run_seconds, e.service, e.name AS event, p.position, p.name AS param,
           p.type, p.int_value, p.float_value, p.string_value
    FROM events e LEFT JOIN event_params p ON p.event_id = e.id
    ORDER BY e.id, p.position;
)sql";

// A monotonic clock, so that setting the system time neither stretches nor cuts short a pause or a
// logging interval.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

constexpr double kFailureLogInterval = 60;
// Counts stored events, not user properties; the tables can run past their bounds between trims.
constexpr int64_t kWritesPerTrim = 200;

// Date and milliseconds come from the same clock reading: 1500 ms after the epoch gives
// 1970-01-01T00:00:01.500Z. The fixed-width fields make the text sort in time order.
std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    int ms = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
    char buffer[80];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_hour, tm.tm_min, tm.tm_sec, ms);
    return buffer;
}

// The random suffix tells apart runs that start in the same millisecond. A draw of 0x2b adds
// "-0000002b".
std::string NewRunId() {
    std::string time = UtcNow();
    std::random_device device;
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-%08x", unsigned(device()));
    return time + suffix;
}

/// A prepared statement that is finalised when it goes out of scope.
class Statement {
public:
    // A failed prepare leaves _stmt null, which SQLite's bind calls reject with an error code and
    // finalize ignores. Callers may therefore bind first, but must test ok() before Run.
    Statement(sqlite3* db, const char* sql) { _ok = sqlite3_prepare_v2(db, sql, -1, &_stmt, nullptr) == SQLITE_OK; }
    ~Statement() { sqlite3_finalize(_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool ok() const { return _ok; }
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary such as the result of
    // UtcNow() may be gone by the time Run executes.
    void Bind(int i, std::string_view text) { sqlite3_bind_text(_stmt, i, text.data(), int(text.size()), SQLITE_TRANSIENT); }
    void Bind(int i, int64_t value) { sqlite3_bind_int64(_stmt, i, value); }
    void Bind(int i, double value) { sqlite3_bind_double(_stmt, i, value); }
    void BindNull(int i) { sqlite3_bind_null(_stmt, i); }
    // SQLITE_DONE means success here because these statements return no rows. Resetting and
    // clearing the bindings makes the statement ready for the next parameter of an event.
    bool Run() {
        bool done = sqlite3_step(_stmt) == SQLITE_DONE;
        sqlite3_reset(_stmt);
        sqlite3_clear_bindings(_stmt);
        return done;
    }

private:
    sqlite3_stmt* _stmt = nullptr;
    bool _ok = false;
};

} // namespace

EventStore& EventStore::Shared() {
    static EventStore store;
    return store;
}

EventStore::EventStore() : _runId(NewRunId()) {}

EventStore::~EventStore() {
    std::lock_guard lock(_mutex);
    CloseLocked();
}

bool EventStore::Open() {
    std::lock_guard lock(_mutex);
    return OpenCurrentLocked();
}

bool EventStore::OpenAt(const std::filesystem::path& file, int pathsGeneration) {
    std::lock_guard lock(_mutex);
    return OpenLocked(file, pathsGeneration);
}

// Comparing generations avoids asking for the directory again on each write; a changed generation
// leads to OpenLocked, which moves the store to the new directory.
bool EventStore::OpenCurrentLocked() {
    int generation = engine::Device::pathsGeneration();
    if (_db && generation == _pathsGeneration) return true;
    return OpenLocked(engine::Device::persistentDataPath() / kFileName, generation);
}

void EventStore::Close() {
    std::lock_guard lock(_mutex);
    CloseLocked();
}

std::filesystem::path EventStore::path() const {
    std::lock_guard lock(_mutex);
    return _path;
}

// Statements on this connection must be finalised first, since sqlite3_close refuses to close
// while any remain. _path is kept, so path() still names the last file.
void EventStore::CloseLocked() {
    if (_db) sqlite3_close(_db);
    _db = nullptr;
}

// While one file stays open, failures at 0, 10, 20 and 65 s give two lines: the first at once, the
// second at 65 s reporting 3 failures, itself included.
void EventStore::Fail(const char* what) {
    // A failing disk fails every write: one line now, then one a minute with the count.
    ++_failuresSinceLog;
    double now = SteadySeconds();
    if (_failureLogged && now - _lastFailureLog < kFailureLogInterval) return;
    std::string detail = _db ? sqlite3_errmsg(_db) : "cannot open";
    std::string count = _failureLogged ? " (" + std::to_string(_failuresSinceLog) + " failures since the last report)" : "";
    _failureLogged = true;
    _lastFailureLog = now;
    _failuresSinceLog = 0;
    engine::Log::Error("[EventStore] " + _path.string() + ": " + what + ": " + detail + count);
}

int64_t EventStore::droppedCount() const {
    std::lock_guard lock(_mutex);
    return _dropped;
}

void EventStore::SetMaxEvents(int64_t maxEvents) {
    std::lock_guard lock(_mutex);
    // Negative values restore the default too. A lower bound removes nothing until the next trim.
    _maxEvents = maxEvents > 0 ? maxEvents : kMaxEvents;
}

void EventStore::SetMinFreeBytes(uint64_t bytes) {
    std::lock_guard lock(_mutex);
    _minFreeBytes = bytes > 0 ? bytes : kMinFreeBytes;
    // Both times move into the distant past, so the next write measures the disk against the new
    // floor at once.
    _nextSpaceCheck = _pausedUntil = -1e30;
}

bool EventStore::WritableLocked() {
    double now = SteadySeconds();
    if (now < _pausedUntil) return false;
    // The disk is asked at most once a second, however many events arrive. If statvfs itself
    // fails, writing goes ahead.
    if (now >= _nextSpaceCheck) {
        _nextSpaceCheck = now + 1;
        struct statvfs fs {};
        std::filesystem::path dir = _path.empty() ? engine::Device::persistentDataPath() : _path.parent_path();
        // With 1000 free blocks of 4096 bytes, 4,096,000 is below the default floor of 16,777,216
        // and writing pauses. The cast makes the product 64 bits wide.
        if (::statvfs(dir.c_str(), &fs) == 0 && uint64_t(fs.f_bavail) * fs.f_frsize < _minFreeBytes) {
            // The disk is short: the save file needs what is left more than telemetry does.
            _pausedUntil = now + kPauseSeconds;
            engine::Log::Warning("[EventStore] " + _path.string() + ": the disk is nearly full; analytics pause for " +
                                 std::to_string(int(kPauseSeconds)) + " s");
            return false;
        }
    }
    return true;
}

// OFFSET skips the newest rows and LIMIT -1 takes all the rest: with a bound of 3 and ids 1 to 5,
// ids 5, 4 and 3 stay and 2 and 1 go. Parameters are deleted before events because their subquery
// reads the event ids to drop from the events table.
void EventStore::TrimLocked() {
    Statement events(_db,
                     "DELETE FROM event_params WHERE event_id IN (SELECT id FROM events ORDER BY id DESC LIMIT -1 OFFSET ?1);");
    Statement rows(_db, "DELETE FROM events WHERE id IN (SELECT id FROM events ORDER BY id DESC LIMIT -1 OFFSET ?1);");
    Statement properties(_db,
                         "DELETE FROM user_properties WHERE id IN (SELECT id FROM user_properties ORDER BY id DESC LIMIT -1 OFFSET ?1);");
    events.Bind(1, _maxEvents);
    rows.Bind(1, _maxEvents);
    properties.Bind(1, kMaxUserProperties);
    bool ok = events.ok() && rows.ok() && properties.ok() && Exec("BEGIN;") && events.Run() && rows.Run() && properties.Run();
    if (!ok || !Exec("COMMIT;")) {
        Exec("ROLLBACK;");
        Fail("cannot drop old rows");
        return;
    }
    // Hand the freed log pages back to the file system rather than keeping them for later writes.
    Exec("PRAGMA wal_checkpoint(TRUNCATE);");
}

bool EventStore::Exec(const char* sql) {
    char* error = nullptr;
    bool ok = sqlite3_exec(_db, sql, nullptr, nullptr, &error) == SQLITE_OK;
    sqlite3_free(error);
    return ok;
}

bool EventStore::OpenLocked(const std::filesystem::path& file, int pathsGeneration) {
    if (_db && pathsGeneration == _pathsGeneration && file == _path) return true;
    CloseLocked();
    _pathsGeneration = pathsGeneration;
    _path = file;
    _failureLogged = false;
    // An earlier pause concerned the previous file's disk, so the new file starts with a fresh
    // space check.
    _pausedUntil = _nextSpaceCheck = -1e30;
    if (sqlite3_open_v2(_path.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        // SQLite usually supplies a handle even when opening fails. Fail reads the error from it,
        // so closing has to come second.
        Fail("cannot open the analytics store");
        CloseLocked();
        return false;
    }
    // Waits up to 2 s for a lock held by another connection, such as the sqlite3 tool. The mutex
    // stays held meanwhile, so other callers wait too.
    sqlite3_busy_timeout(_db, 2000);
    // Events are written one by one while the game runs: a write-ahead log keeps each one cheap.
    Exec("PRAGMA journal_mode=WAL;");
    // With a write-ahead log, NORMAL syncs at checkpoints rather than at each commit: a power cut
    // may lose the latest events but does not corrupt the file.
    Exec("PRAGMA synchronous=NORMAL;");
    // A log that grew while the disk was short shrinks back at the next checkpoint.
    Exec("PRAGMA journal_size_limit=1048576;");
    // At a page size of 4096 bytes, 256 pages make 1,048,576 bytes, the same as the size limit
    // above.
    Exec("PRAGMA wal_autocheckpoint=256;");
    if (!Exec(kSchema)) {
        Fail("cannot create the tables");
        CloseLocked();
        return false;
    }
    // Opening the same file again in one run meets the existing row, which OR IGNORE accepts. A
    // failure is logged but the store stays usable, as events do not need this row.
    Statement run(_db, "INSERT OR IGNORE INTO runs (run_id, started_utc) VALUES (?1, ?2);");
    run.Bind(1, _runId);
    run.Bind(2, UtcNow());
    if (!run.ok() || !run.Run()) Fail("cannot record the run");
    return true;
}

void EventStore::RecordEvent(std::string_view service, std::string_view name,
                             const std::vector<IAnalyticsSdk::Parameter>& parameters, double runSeconds) {
    std::lock_guard lock(_mutex);
    if (!OpenCurrentLocked()) return;
    if (!WritableLocked()) {
        ++_dropped;
        return;
    }
    // One transaction holds the event and its parameters, so a failure at any step leaves neither
    // behind.
    bool ok = Exec("BEGIN;");
    {
        Statement event(_db, "INSERT INTO events (run_id, time_utc, run_seconds, service, name) VALUES (?1, ?2, ?3, ?4, ?5);");
        event.Bind(1, _runId);
        event.Bind(2, UtcNow());
        event.Bind(3, runSeconds);
        event.Bind(4, service);
        event.Bind(5, name);
        ok = ok && event.ok() && event.Run();
        if (ok && !parameters.empty()) {
            // Must be read before the parameters go in, because their inserts change the
            // connection's last row id.
            int64_t eventId = sqlite3_last_insert_rowid(_db);
            Statement param(_db,
                            "INSERT INTO event_params (event_id, position, name, type, int_value, float_value, string_value) "
                            "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7);");
            ok = param.ok();
            int position = 0;
            for (const auto& p : parameters) {
                if (!ok) break;
                param.Bind(1, eventId);
                // Positions start at 0 and keep the caller's order. The cast selects the int64_t
                // overload; a plain int would be ambiguous with double.
                param.Bind(2, int64_t(position++));
                param.Bind(3, p.name);
                // One value column is filled and the type column says which: the integer 7 is
                // stored as "int" with int_value 7 and NULL in the other two.
                param.BindNull(5);
                param.BindNull(6);
                param.BindNull(7);
                if (auto* i = std::get_if<int64_t>(&p.value)) {
                    param.Bind(4, std::string_view("int"));
                    param.Bind(5, *i);
                } else if (auto* d = std::get_if<double>(&p.value)) {
                    param.Bind(4, std::string_view("float"));
                    param.Bind(6, *d);
                } else {
                    param.Bind(4, std::string_view("string"));
                    param.Bind(7, std::string_view(std::get<std::string>(p.value)));
                }
                ok = param.Run();
            }
        }
    }
    if (ok && Exec("COMMIT;")) {
        if (++_writesSinceTrim >= kWritesPerTrim) {
            _writesSinceTrim = 0;
            TrimLocked();
        }
        return;
    }
    // Fail reads the connection's latest error, which the ROLLBACK would replace.
    Fail("cannot store an event");
    Exec("ROLLBACK;");
    ++_dropped;
    // A failed write is most likely a full disk: leave it alone for a while.
    _pausedUntil = SteadySeconds() + kPauseSeconds;
}

void EventStore::RecordUserProperty(std::string_view service, std::string_view name, std::string_view value, double runSeconds) {
    std::lock_guard lock(_mutex);
    if (!OpenCurrentLocked()) return;
    if (!WritableLocked()) {
        ++_dropped;
        return;
    }
    // A single INSERT is its own transaction, so nothing needs rolling back. Setting a property
    // again adds a row rather than replacing one; the highest id holds the latest value.
    Statement property(_db,
                       "INSERT INTO user_properties (run_id, time_utc, run_seconds, service, name, value) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6);");
    property.Bind(1, _runId);
    property.Bind(2, UtcNow());
    property.Bind(3, runSeconds);
    property.Bind(4, service);
    property.Bind(5, name);
    property.Bind(6, value);
    if (!property.ok() || !property.Run()) {
        Fail("cannot store a user property");
        ++_dropped;
        _pausedUntil = SteadySeconds() + kPauseSeconds;
    }
}

} // namespace Tovik::Sdk
