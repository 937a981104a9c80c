/*
 * Writes files by filling a temporary and renaming it into place, and keeps unreadable ones under
 * a time-stamped name. The temporary's name carries the writer's pid and a counter; the sweep
 * parses that same pattern and deletes a file only when its process is gone, so the two must
 * change together. A damaged copy goes through the same atomic write, while moving aside only
 * renames. Failed writes and moves return false or an empty path, with an optional message.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <ctime>

namespace engine {

namespace {

std::string Describe(const std::string& what, const std::filesystem::path& file, int err) {
    return what + " \"" + file.string() + "\": " + std::strerror(err);
}

// A rename is only durable once the directory entry itself reaches the disk.
void SyncDirectory(const std::filesystem::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// The pid of a temporary's writer, from a name "<file>.tmp-<pid>-<n>"; 0 when it is no such name.
pid_t TemporaryWriter(const std::string& name) {
    // Searches from the right, so a file whose own name contains the mark is still read by its
    // last suffix. "save.tmp-412-7" gives 412; "save.tmp-412" gives 0, because no second dash
    // follows.
    size_t mark = name.rfind(".tmp-");
    if (mark == std::string::npos || mark == 0) return 0;
    const char* first = name.data() + mark + 5;
    const char* last = name.data() + name.size();
    long pid = 0;
    auto [afterPid, ec] = std::from_chars(first, last, pid);
    if (ec != std::errc() || afterPid == first || afterPid == last || *afterPid != '-') return 0;
    unsigned long counter = 0;
    auto [end, ec2] = std::from_chars(afterPid + 1, last, counter);
    // The signed parse accepts "-5", and kill() takes zero or a negative pid as a process group,
    // so only positive ones pass.
    if (ec2 != std::errc() || end != last || end == afterPid + 1 || pid <= 0) return 0;
    return pid_t(pid);
}

// Signal 0 delivers nothing and only checks that the pid exists. EPERM means it does, under
// another user, so its temporary stays.
bool ProcessRunning(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

} // namespace

int SweepStaleTemporaries(const std::filesystem::path& dir) {
    std::error_code ec;
    int removed = 0;
    for (auto it = std::filesystem::directory_iterator(dir, ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        std::error_code kind;
        if (!it->is_regular_file(kind)) continue;
        pid_t writer = TemporaryWriter(it->path().filename().string());
        if (writer == 0 || ProcessRunning(writer)) continue;
        std::error_code gone;
        if (std::filesystem::remove(it->path(), gone)) ++removed;
    }
    return removed;
}

namespace {

// "<original>.damaged-YYYYMMDD-HHMMSS", with "-2", "-3" ... when that name is taken.
std::filesystem::path DamagedName(const std::filesystem::path& original) {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
    std::filesystem::path copy = original;
    copy += std::string(".damaged-") + stamp;
    // Two damaged records within one second each keep their own copy.
    std::error_code ec;
    for (int n = 2; std::filesystem::exists(copy, ec); ++n) {
        copy = original;
        copy += std::string(".damaged-") + stamp + "-" + std::to_string(n);
    }
    return copy;
}

} // namespace

std::filesystem::path KeepDamagedCopy(const std::filesystem::path& original, std::string_view content, std::string* error) {
    std::error_code made;
    std::filesystem::create_directories(original.parent_path(), made);
    std::filesystem::path copy = DamagedName(original);
    if (!WriteFileAtomically(copy, content, error)) return {};
    return copy;
}

std::filesystem::path MoveDamagedAside(const std::filesystem::path& original, std::string* error) {
    std::filesystem::path aside = DamagedName(original);
    if (::rename(original.c_str(), aside.c_str()) != 0) {
        if (error) *error = Describe("cannot move aside", original, errno);
        return {};
    }
    return aside;
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view content, std::string* error) {
    auto fail = [&](std::string message) {
        if (error) *error = std::move(message);
        return false;
    };
    if (path.filename().empty()) return fail("cannot write \"" + path.string() + "\": not a file name");

    // Unique per process and call, so two writers of the same file never share a temporary.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return fail(Describe("cannot create a temporary file for", path, errno));

    auto abandon = [&](const std::string& what) {
        // Taken first, since close() and unlink() may overwrite errno before the message is built.
        int err = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        return fail(Describe(what, path, err));
    };
    const char* data = content.data();
    size_t left = content.size();
    // write() may take less than asked: if it accepts 4096 of 10000 bytes, the pointer moves on
    // and 5904 are left. Empty content skips the loop and yields an empty file.
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon("cannot write");
        }
        data += n;
        left -= size_t(n);
    }
    // Flushed before the rename; otherwise the new name could reach the disk ahead of the data,
    // and a power loss would leave a truncated file under it.
    if (::fsync(fd) != 0) return abandon("cannot flush");
    // abandon() no longer fits from here on: it would close the descriptor a second time, when the
    // number may already belong to another thread's file.
    if (::close(fd) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return fail(Describe("cannot close", path, err));
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return fail(Describe("cannot replace", path, err));
    }
    SyncDirectory(path.parent_path());
    return true;
}

} // namespace engine
