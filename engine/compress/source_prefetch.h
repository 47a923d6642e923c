#pragma once

// Reading and compressing the next small files on a second thread while the writer puts the
// previous ones into the archive. When the file the writer needs next is still being prepared,
// the writer prepares a later one itself instead of waiting, so both cores compress. Preparing
// only puts bytes in memory: every event, question, progress report, cancel check and archive
// write stays on the writer's thread, which replays what was recorded. Whatever the worker
// cannot do exactly as the writer would (a file it cannot open, a read error, a file too large)
// it leaves to the writer, which then meets the same condition itself.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/deflate/deflate.h"
#include "platform/file.h"

namespace brx {

// One file as the worker read and compressed it.
struct TPreparedSource {
    FileStamp Stamp;               // of the open file, as the writer's own open would give
    bool Store = false;            // whether Data holds the file as it is (else Deflate's output)
    std::vector<uint8_t> Raw;      // the file's bytes
    std::vector<uint32_t> Reads;   // the sizes of the source blocks read, in order
    std::vector<uint8_t> Data;     // Deflate's output (empty when Store: Raw is the data)
    std::vector<uint32_t> Writes;  // the sizes of the blocks given to the archive, in order
    DeflateResult Result;          // CRC, sizes, method and attributes of the entry
};

class TSourcePrefetch {
  public:
    struct TJob {
        std::string Name;
        bool Take = false;   // false: the writer handles this one itself
        bool Store = false;  // stored as it is (level 0 or the no-compress list)
    };

    // Starts the worker over jobs, in order.
    TSourcePrefetch(std::vector<TJob> jobs, int level);
    // Stops the worker and waits for it.
    ~TSourcePrefetch();
    TSourcePrefetch(const TSourcePrefetch&) = delete;
    TSourcePrefetch& operator=(const TSourcePrefetch&) = delete;

    // The prepared form of job `index`, waiting for the worker if it has begun it (and
    // preparing later jobs meanwhile); null when the writer must do it itself (also when no
    // one has begun it yet). Indexes are taken in increasing order; skipped ones are dropped.
    std::unique_ptr<TPreparedSource> Take(size_t index);

    // Files above this size are left to the writer.
    static constexpr uint64_t kMaxFileSize = 1024 * 1024;

  private:
    enum class TState : uint8_t { Waiting, Begun, Done };

    void Work();
    // Under lock: begins the next job, prepares it with the lock released, and files it.
    void PrepareNext(std::unique_lock<std::mutex>& lock, DeflateBuffers* deflate);
    std::unique_ptr<TPreparedSource> Prepare(const TJob& job, DeflateBuffers* deflate) const;
    void PrepareData(File& file, TPreparedSource& out, DeflateBuffers* deflate) const;

    const std::vector<TJob> jobs_;
    const int level_;
    std::unique_ptr<DeflateBuffers> workerDeflate_;
    std::unique_ptr<DeflateBuffers> writerDeflate_;

    bool HasRoom() const;  // under mutex_: whether another file may be prepared

    std::mutex mutex_;
    std::condition_variable writerWakes_;  // a job finished
    std::condition_variable workerWakes_;  // room in the queue, or stop
    bool writerWaiting_ = false;
    bool workerWaiting_ = false;
    // Finished jobs not yet taken, by index.
    std::map<size_t, std::unique_ptr<TPreparedSource>> ready_;
    size_t readyBytes_ = 0;
    std::vector<TState> states_;  // of every job
    size_t next_ = 0;             // the first job no one has begun
    size_t taken_ = 0;            // the writer takes nothing below this
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace brx
