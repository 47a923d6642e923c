/*
 * Reads and compresses small files ahead of the archive writer on a background thread. It records
 * the size of each read and each write so the writer can later replay them in the same steps. One
 * mutex guards the shared state: each job's state (waiting, begun or done), the next unbegun
 * index, and the finished results by index with the bytes they hold. The writer calls Take with
 * increasing indexes. While its own job is still being prepared, the writer prepares later jobs
 * itself with its own deflate buffers instead of idling. Any failure in preparing yields null,
 * which leaves that file to the writer.
 */
#include "engine/compress/source_prefetch.h"

#include <algorithm>
#include <utility>

#include "engine/crypto/crc32.h"

namespace brx {
namespace {

// How far the worker may run ahead: a few MB of prepared files, and a bounded count.
constexpr size_t kQueueBytes = 8 * 1024 * 1024;
constexpr size_t kQueueEntries = 4096;
// The writer's block size for stored entries, so progress and writes come in the same steps.
constexpr size_t kStoredBlock = 32 * 1024;

// Thrown when a file grows past the worker's limit while it is read.
struct TTooLarge {};

class TRecordingSource : public DeflateSource {
  public:
    TRecordingSource(File& file, TPreparedSource& out) : file_(file), out_(out) {}
    size_t Read(uint8_t* buffer, size_t count) override {
        size_t n = file_.read(buffer, count);
        if (n == 0) return 0;
        // Checked on every read rather than trusting the stamp, because the file may grow while it
        // is read; the throw ends the whole preparation through Prepare's catch.
        if (out_.Raw.size() + n > TSourcePrefetch::kMaxFileSize) throw TTooLarge{};
        out_.Raw.insert(out_.Raw.end(), buffer, buffer + n);
        out_.Reads.push_back(uint32_t(n));
        return n;
    }

  private:
    File& file_;
    TPreparedSource& out_;
};

class TRecordingSink : public DeflateSink {
  public:
    explicit TRecordingSink(TPreparedSource& out) : out_(out) {}
    void Write(const uint8_t* data, size_t count) override {
        out_.Data.insert(out_.Data.end(), data, data + count);
        out_.Writes.push_back(uint32_t(count));
    }

  private:
    TPreparedSource& out_;
};

// Counts capacity rather than size, since capacity is what stays allocated while a result waits in
// the queue.
size_t HeldBytes(const TPreparedSource& p) {
    return p.Raw.capacity() + p.Data.capacity();
}

}  // namespace

TSourcePrefetch::TSourcePrefetch(std::vector<TJob> jobs, int level)
    : jobs_(std::move(jobs)), level_(level), states_(jobs_.size(), TState::Waiting) {
    if (level_ > 0) workerDeflate_ = std::make_unique<DeflateBuffers>();
    worker_ = std::thread([this] { Work(); });
}

TSourcePrefetch::~TSourcePrefetch() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    workerWakes_.notify_one();
    worker_.join();
}

std::unique_ptr<TPreparedSource> TSourcePrefetch::Take(size_t index) {
    std::unique_lock lock(mutex_);
    // Nothing below index will be asked for again. Results already filed are erased here, and
    // PrepareNext discards any that finish later.
    taken_ = std::max(taken_, index);
    while (!ready_.empty() && ready_.begin()->first < index) {
        readyBytes_ -= HeldBytes(*ready_.begin()->second);
        ready_.erase(ready_.begin());
    }
    if (states_[index] == TState::Waiting) {
        // No one has begun it: the writer does it itself, and preparing goes on after it.
        next_ = index + 1;
        return nullptr;
    }
    while (states_[index] != TState::Done) {
        // Instead of waiting, the writer prepares the next unbegun job itself if the queue has
        // room; a later Take of that index then finds it done.
        if (next_ < jobs_.size() && HasRoom()) {
            // The writer's buffers are made only the first time it has to compress a job for the
            // queue.
            if (level_ > 0 && !writerDeflate_) writerDeflate_ = std::make_unique<DeflateBuffers>();
            PrepareNext(lock, writerDeflate_.get());
            continue;
        }
        // The waiting flags let each side notify the other only when the other is actually
        // blocked.
        writerWaiting_ = true;
        if (workerWaiting_) workerWakes_.notify_one();
        writerWakes_.wait(lock, [&] { return states_[index] == TState::Done; });
        writerWaiting_ = false;
    }
    auto found = ready_.find(index);
    // A done job with no result was not marked Take, or its preparation failed; the writer handles
    // it itself.
    if (found == ready_.end()) return nullptr;
    std::unique_ptr<TPreparedSource> prepared = std::move(found->second);
    readyBytes_ -= HeldBytes(*prepared);
    ready_.erase(found);
    if (workerWaiting_ && HasRoom()) workerWakes_.notify_one();
    return prepared;
}

bool TSourcePrefetch::HasRoom() const {
    // An empty queue always counts as having room, so the byte and entry limits never hold back a
    // single waiting file.
    return ready_.empty() || (readyBytes_ < kQueueBytes && ready_.size() < kQueueEntries);
}

void TSourcePrefetch::Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workerWaiting_ = true;
        workerWakes_.wait(lock, [&] { return stop_ || HasRoom(); });
        workerWaiting_ = false;
        // The worker ends once every job has been begun; any job the writer has begun finishes on
        // the writer's thread.
        if (stop_ || next_ >= jobs_.size()) return;
        PrepareNext(lock, workerDeflate_.get());
        if (writerWaiting_) writerWakes_.notify_one();
    }
}

void TSourcePrefetch::PrepareNext(std::unique_lock<std::mutex>& lock, DeflateBuffers* deflate) {
    // The index is claimed under the lock before unlocking, so the worker and the writer never
    // prepare the same job.
    const size_t i = next_++;
    states_[i] = TState::Begun;
    lock.unlock();
    std::unique_ptr<TPreparedSource> prepared;
    if (jobs_[i].Take) prepared = Prepare(jobs_[i], deflate);
    lock.lock();
    // A result for an index the writer has already passed is dropped here instead of being held in
    // the queue forever.
    if (prepared && i >= taken_) {
        readyBytes_ += HeldBytes(*prepared);
        ready_.emplace(i, std::move(prepared));
    }
    states_[i] = TState::Done;
}

std::unique_ptr<TPreparedSource> TSourcePrefetch::Prepare(const TJob& job,
                                                          DeflateBuffers* deflate) const {
    // Any failure leaves the file to the writer, which meets it again and handles it as always.
    try {
        auto out = std::make_unique<TPreparedSource>();
        File file(job.Name, FileMode::ReadNonBlocking);
        out->Stamp = file.stamp();
        // Files that are not regular, or that are larger than kMaxFileSize, are left to the
        // writer.
        if (!out->Stamp.isRegular() || out->Stamp.size > kMaxFileSize) return nullptr;
        out->Store = job.Store;
        // Reserving the stamped size means a file that does not grow is read without Raw
        // reallocating.
        out->Raw.reserve(out->Stamp.size);
        PrepareData(file, *out, deflate);
        return out;
    } catch (...) {
        return nullptr;
    }
}

void TSourcePrefetch::PrepareData(File& file, TPreparedSource& out, DeflateBuffers* deflate) const {
    TRecordingSource source(file, out);
    if (!out.Store) {
        TRecordingSink sink(out);
        out.Result = DeflateEntry(*deflate, level_, source, sink);
        return;
    }
    RunningCRC crc;
    std::vector<uint8_t> block(kStoredBlock);
    while (size_t n = source.Read(block.data(), block.size())) crc.Update(block.data(), n);
    // Data stays empty for stored entries; Raw itself is replayed as the entry's bytes.
    out.Writes = out.Reads;
    out.Result.Method = 0;
    out.Result.Crc32 = crc.Value();
    out.Result.UncompressedSize = out.Result.CompressedSize = out.Raw.size();
}

}  // namespace brx
