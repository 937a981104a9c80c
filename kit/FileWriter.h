#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tovik {

/// The kit's asynchronous file writer: files are written one at a time in the order asked, on a
/// worker thread, and every request gets exactly one completion call on the main thread (through
/// engine::MainThread), so the queue is only touched there. Errors go to the completion, never
/// towards the caller.
class FileWriter {
public:
    /// What a completion gets: the error text, or nullopt when the file was written.
    using OnComplete = std::function<void(std::optional<std::string> error)>;
    /// What a read completion gets: the bytes (empty on error) and the error text or nullopt.
    using OnLoaded = std::function<void(std::vector<uint8_t> bytes, std::optional<std::string> error)>;

    /// One queued write.
    struct Item {
        std::string path;
        std::vector<uint8_t> bytes;
        OnComplete onComplete;
    };

    FileWriter();
    /// Waits for a write in progress; completions not yet handed back are dropped.
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    /// Writes `text` as UTF-8 to `path`, replacing the file.
    void SaveAsync(std::string path, std::string_view text, OnComplete onComplete = nullptr);
    /// Writes `bytes` to `path`, replacing the file (atomically: a temporary file renamed over it).
    void SaveAsync(std::string path, std::vector<uint8_t> bytes, OnComplete onComplete = nullptr);
    /// Reads the whole file at `path` on a worker thread; the completion runs on the main thread.
    static void LoadBinaryAsync(std::string path, OnLoaded onComplete);

    /// Writes waiting or in progress.
    size_t QueueLength() const;

private:
    struct State;
    static void StartFront(const std::shared_ptr<State>& state);
    std::shared_ptr<State> _state;
};

} // namespace Tovik
