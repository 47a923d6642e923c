/*
 * Counts bytes done for a run and for its current entry, and passes throttled snapshots to a sink.
 * A run calls Start, then for each entry BeginEntry, Advance, and EndEntry, with RestartEntry for
 * a retry and Skip for bytes not read. Finish completes it. Each entry owns a share of the run
 * total, and EndEntry snaps Done to the entry's start plus that share, so miscounted entries do
 * not drift the total. Advance and BeginEntry also check the cancel token.
 */
#include "engine/common/progress.h"

#include <algorithm>
#include <utility>

namespace brx {

TProgressMeter::TProgressMeter(TSink sink, TProgressClock clock, const TCancelToken* cancel)
    : sink_(std::move(sink)), clock_(std::move(clock)), cancel_(cancel) {
    // Without a clock supplied, the steady clock is used.
    if (!clock_) clock_ = [] { return std::chrono::steady_clock::now(); };
}

void TProgressMeter::Start(int64_t total) {
    counted_ = TByteProgress{0, 0, 0, std::max<int64_t>(total, 0)};
    reported_ = TByteProgress{};
    entryOpen_ = false;
    anyReport_ = false;
}

void TProgressMeter::BeginEntry(int64_t entryTotal, int64_t share) {
    // An entry still open is closed first, so its share is counted.
    if (entryOpen_) EndEntry();
    counted_.EntryDone = 0;
    counted_.EntryTotal = std::max<int64_t>(entryTotal, 0);
    reported_.EntryDone = 0;
    entryStart_ = counted_.Done;
    entryShare_ = std::max<int64_t>(share, 0);
    entryOpen_ = true;
    CheckCancelled(cancel_);
}

void TProgressMeter::Advance(int64_t entryBytes, int64_t runBytes) {
    counted_.EntryDone += entryBytes;
    counted_.Done += runBytes;
    Report(false);
    CheckCancelled(cancel_);
}

void TProgressMeter::EndEntry() {
    if (!entryOpen_) return;
    // An entry begun at Done 1000 with share 500 ends at Done 1500, whether it advanced 480 or 520
    // bytes.
    counted_.Done = entryStart_ + entryShare_;
    entryOpen_ = false;
}

void TProgressMeter::RestartEntry() {
    counted_.EntryDone = 0;
    // Only the counted values rewind. The shown values stay put because Report never goes
    // backwards, so the bar waits until the retry passes them.
    counted_.Done = entryStart_;
}

void TProgressMeter::Skip(int64_t runBytes) {
    counted_.Done += std::max<int64_t>(runBytes, 0);
}

void TProgressMeter::Finish() {
    EndEntry();
    counted_.Done = counted_.Total;
    counted_.EntryDone = counted_.EntryTotal;
    Report(true);
}

void TProgressMeter::Report(bool force) {
    if (!sink_) return;
    auto now = clock_();
    // The first report and forced ones ignore the interval.
    if (!force && anyReport_ && now - lastReport_ < kInterval) return;
    // Never backwards, never past the totals: a retried entry or a file that grew does not
    // make the bar jump.
    TByteProgress shown = counted_;
    shown.Done = std::clamp(shown.Done, reported_.Done, shown.Total);
    // BeginEntry zeroes reported_.EntryDone, so a new entry starts from 0. After a restart with
    // EntryTotal 1000, counted 300 and reported 700, the report shows 700.
    shown.EntryDone = std::clamp(shown.EntryDone, std::min(reported_.EntryDone, shown.EntryTotal),
                                 shown.EntryTotal);
    reported_ = shown;
    lastReport_ = now;
    anyReport_ = true;
    sink_(shown);
}

}  // namespace brx
