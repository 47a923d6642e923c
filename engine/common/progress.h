#pragma once

// Byte progress of a run, throttled where it is measured: a progress bar gets at most about 20
// events a second however small the blocks are, and always the last one (Done == Total).

#include <chrono>
#include <cstdint>
#include <functional>

#include "engine/common/cancel.h"

namespace brx {

struct TByteProgress {
    int64_t EntryDone = 0;   // bytes of the current entry
    int64_t EntryTotal = 0;  // its uncompressed size (a kept entry: its stored size)
    int64_t Done = 0;        // bytes of the whole run
    int64_t Total = 0;
};

// Where the throttle reads the time; tests inject their own so that they need not sleep.
using TProgressClock = std::function<std::chrono::steady_clock::time_point()>;

// Counts the bytes of one run. The run total is fixed at Start; every entry accounts for its
// share of it whatever happens to the entry (written, skipped, retried, shorter than stated),
// so Done rises monotonically to exactly Total. Each Advance checks the cancel token.
class TProgressMeter {
  public:
    static constexpr std::chrono::milliseconds kInterval{50};
    using TSink = std::function<void(const TByteProgress&)>;

    // Null sink: nothing is reported; null clock: std::chrono::steady_clock.
    TProgressMeter(TSink sink, TProgressClock clock, const TCancelToken* cancel);

    void Start(int64_t total);
    // The next entry: entryTotal bytes of its own, share bytes of the run total.
    void BeginEntry(int64_t entryTotal, int64_t share);
    // Bytes of the current entry and of the run just done; reports when the interval has
    // passed, then throws EUserCanceled if the run was cancelled.
    void Advance(int64_t entryBytes, int64_t runBytes);
    // The current entry is over, whatever became of it: the run has done its whole share.
    void EndEntry();
    // The current entry is worked again from its start (a retry); reports never go back.
    void RestartEntry();
    // Run bytes that need no work (an entry skipped or replaced).
    void Skip(int64_t runBytes);
    // Reports Done == Total, always.
    void Finish();

    const TByteProgress& Counted() const { return counted_; }

  private:
    void Report(bool force);

    TSink sink_;
    TProgressClock clock_;
    const TCancelToken* cancel_;
    TByteProgress counted_;
    TByteProgress reported_;
    int64_t entryStart_ = 0;
    int64_t entryShare_ = 0;
    bool entryOpen_ = false;
    bool anyReport_ = false;
    std::chrono::steady_clock::time_point lastReport_{};
};

}  // namespace brx
