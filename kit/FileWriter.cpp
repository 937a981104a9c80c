/*
 * Writes files one after another on worker threads and reports back on the main thread. SaveAsync
 * queues an item and starts a worker if the queue was empty; the front item stays queued while it
 * is written, and its completion removes it and starts the next. Saves must be requested from the
 * main thread, since the queue has no lock. Loads run on their own threads outside the queue, so a
 * load can read a file before a queued save of it is written.
 */
#include "kit/FileWriter.h"

#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "engine/app/MainThread.h"
#include "engine/platform/AtomicFile.h"

namespace Tovik {

// Held weakly by workers and posted completions, so they can tell when the writer is gone.
struct FileWriter::State {
    std::deque<Item> queue;
    std::future<void> running;  ///< the worker of the front item
};

FileWriter::FileWriter() : _state(std::make_shared<State>()) {}

FileWriter::~FileWriter() {
    if (_state->running.valid()) _state->running.wait();
}

void FileWriter::SaveAsync(std::string path, std::string_view text, OnComplete onComplete) {
    SaveAsync(std::move(path), std::vector<uint8_t>(text.begin(), text.end()), std::move(onComplete));
}

void FileWriter::SaveAsync(std::string path, std::vector<uint8_t> bytes, OnComplete onComplete) {
    _state->queue.push_back(Item{std::move(path), std::move(bytes), std::move(onComplete)});
    // A size of 1 means nothing was being written; otherwise the completion of the item ahead
    // starts this one.
    if (_state->queue.size() == 1) StartFront(_state);
}

size_t FileWriter::QueueLength() const { return _state->queue.size(); }

void FileWriter::StartFront(const std::shared_ptr<State>& state) {
    // The worker gets its own copy of what it writes: the queue belongs to the main thread.
    const Item& front = state->queue.front();
    std::string path = front.path;
    std::string content(front.bytes.begin(), front.bytes.end());
    std::weak_ptr<State> weak = state;
    // The async policy forces a separate thread, where the default could defer the write until
    // someone waits. Assigning also waits for the previous worker to end, which by then has posted
    // its completion.
    state->running = std::async(std::launch::async, [path = std::move(path), content = std::move(content), weak] {
        std::string error;
        std::optional<std::string> result;
        if (!engine::WriteFileAtomically(path, content, &error)) result = error.empty() ? "cannot write " + path : error;
        engine::MainThread::Post([weak, result = std::move(result)] {
            std::shared_ptr<State> s = weak.lock();
            if (!s || s->queue.empty()) return;
            OnComplete onComplete = std::move(s->queue.front().onComplete);
            if (onComplete) onComplete(result);
            // Removed only after the callback: a SaveAsync made inside it sees a size of at least
            // 2 and starts no second worker, and the next line then starts the new front.
            s->queue.pop_front();
            if (!s->queue.empty()) StartFront(s);
        });
    });
}

void FileWriter::LoadBinaryAsync(std::string path, OnLoaded onComplete) {
    // Detached on purpose: a read holds nothing of the caller's but the completion.
    std::thread([path = std::move(path), onComplete = std::move(onComplete)]() mutable {
        std::vector<uint8_t> bytes;
        std::optional<std::string> error;
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            error = "cannot open " + path;
        } else {
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            if (in.bad()) {
                error = "cannot read " + path;
                bytes.clear();
            }
        }
        engine::MainThread::Post([onComplete = std::move(onComplete), bytes = std::move(bytes), error = std::move(error)]() mutable {
            // An empty file also gives empty bytes, so the caller must tell failure by the error.
            if (onComplete) onComplete(std::move(bytes), std::move(error));
        });
    }).detach();
}

} // namespace Tovik
