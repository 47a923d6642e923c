#pragma once

// Expanding small entries ahead, on a second thread, while the run writes the ones before them.
// Extracting many small files spends most of its time in the file system; the inflating and
// CRC of the next entries fit into that time on another core. The run reads each entry's
// compressed bytes itself, and everything that names a file, asks a question or reports an
// event stays on its thread, in its order. An entry expanded ahead is held in memory, checked,
// until the run comes to it, so a bad one still leaves nothing. Where the run already knows the
// folder an entry goes to, the worker also writes the checked data into a new file there that
// does not have its name yet (none at all where the file system allows); the run gives it its
// name, or drops it, which leaves nothing either.

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/decompress/extract_target.h"
#include "engine/methods/expand.h"
#include "platform/file.h"

namespace brx {

// One entry to expand ahead: what the run read of it, and, once done, what it expands to.
struct TAheadJob {
    int Index = 0;
    // From the local header, so the run need not read it again.
    int64_t DataOffset = 0;
    uint32_t LocalDosTime = 0;
    std::optional<int64_t> ExtendedMtime;
    ExpandEntry Entry;
    std::vector<uint8_t> Packed;

    // Where the file is expected to go, with what it is expected to be; no Folder: nowhere.
    std::shared_ptr<const File> Folder;
    uint32_t ExpectedCrc = 0;
    uint32_t NewFilePerms = 0;
    std::optional<int64_t> Mtime;

    std::vector<uint8_t> Data;
    uint32_t Crc = 0;
    // Nothing cut the expansion short or ran past the recorded size; the run then judges the
    // output by its size and CRC, as it does a streamed entry's.
    bool Good = false;
    std::string Damage;  // what went wrong, in the run's words
    // The checked data in a pending file of Folder, its time set; after Folder, so it goes
    // before the folder may close.
    std::optional<TTempTarget> Output;
    bool OutputTaken = false;  // the run took Output as the entry's file
};

class TExpandAhead {
  public:
    // How far ahead the run reads: entries and compressed bytes.
    static constexpr size_t kMaxJobs = 64;
    static constexpr size_t kMaxPackedBytes = 8 << 20;
    // Larger entries are expanded by the run itself, streaming: they are few, and buffers of
    // their size would each cost fresh pages from the system.
    static constexpr uint64_t kMaxEntrySize = 64 << 10;

    TExpandAhead();
    ~TExpandAhead();  // stops the worker; jobs not taken are dropped
    TExpandAhead(const TExpandAhead&) = delete;
    TExpandAhead& operator=(const TExpandAhead&) = delete;

    // Whether the queue has run low enough to be filled again: in batches, so the worker wakes
    // once for many jobs.
    bool RunningLow() const;
    // Whether another job may be queued now.
    bool HasRoom() const;
    // Queues a job; the worker sees it at the next Start.
    void Submit(std::unique_ptr<TAheadJob> job);
    void Start();
    // The finished job of the entry, waiting for it; null when none was queued for it. Jobs of
    // entries before it (which the run no longer wants) are dropped.
    std::unique_ptr<TAheadJob> Take(int index);

  private:
    void Work();
    static void Expand(Expander& expander, TAheadJob& job);
    static void WriteOutput(TAheadJob& job);
    size_t Jobs() const;  // held in any state; mutex_ held

    mutable std::mutex mutex_;
    std::condition_variable wake_;                   // the worker: a job came, or stop
    std::condition_variable done_;                   // the run: a job finished
    std::vector<std::unique_ptr<TAheadJob>> batch_;  // submitted, not yet started
    std::deque<std::unique_ptr<TAheadJob>> queued_;
    std::deque<std::unique_ptr<TAheadJob>> finished_;
    int working_ = -1;  // the index being expanded, -1 when none
    size_t packedBytes_ = 0;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace brx
