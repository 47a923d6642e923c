/*
 * Runs one worker thread that expands queued entries from their compressed bytes in memory, with a
 * CRC, while the caller goes on. A job passes from batch_ (Submit) to queued_ (Start, which wakes
 * the worker), then to working_ and finished_, all under mutex_. Take hands a finished job back by
 * index, drops older ones, and waits on done_ while the wanted one is still queued or running.
 * packedBytes_ counts each job's compressed bytes from Submit until Take removes the job, and
 * together with the job count it bounds how far ahead the caller may read.
 */
#include "engine/decompress/expand_ahead.h"

#include <algorithm>
#include <cstring>

#include "engine/crypto/crc32.h"

namespace brx {
namespace {

class TMemorySource : public ExpandSource {
  public:
    explicit TMemorySource(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    size_t Read(uint8_t* buffer, size_t count) override {
        // at_ never passes the vector's size, so once every byte has been given, each later call
        // returns 0.
        size_t n = std::min(count, bytes_.size() - at_);
        std::memcpy(buffer, bytes_.data() + at_, n);
        at_ += n;
        return n;
    }

  private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

struct TTooBig {};

// Collects the output up to the recorded size, with its CRC.
class TMemorySink : public ExpandSink {
  public:
    TMemorySink(std::vector<uint8_t>& out, uint64_t limit) : out_(out), limit_(limit) {}
    void Write(const uint8_t* data, size_t count) override {
        // Checked before anything is kept: with a limit of 100 and 96 bytes held, a block of 8
        // throws TTooBig and the vector stays at 96, so a job never holds more than its recorded
        // size.
        if (out_.size() + count > limit_) throw TTooBig{};
        out_.insert(out_.end(), data, data + count);
        crc_.Update(data, count);
    }
    uint32_t Crc() const { return crc_.Value(); }

  private:
    std::vector<uint8_t>& out_;
    uint64_t limit_;
    RunningCRC crc_;
};

}  // namespace

TExpandAhead::TExpandAhead() : worker_([this] { Work(); }) {}

TExpandAhead::~TExpandAhead() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    // stop_ is set under the lock so that the worker's wait predicate sees it; the worker leaves
    // without taking jobs still queued, and they are dropped with the members.
    wake_.notify_all();
    worker_.join();
}

size_t TExpandAhead::Jobs() const {
    return queued_.size() + finished_.size() + (working_ >= 0 ? 1 : 0) + batch_.size();
}

bool TExpandAhead::RunningLow() const {
    std::lock_guard lock(mutex_);
    // Half of each limit: with 64 jobs and 8 MiB, more are read only once at most 32 jobs and
    // under 4 MiB remain, so refills come in batches.
    return Jobs() <= kMaxJobs / 2 && packedBytes_ < kMaxPackedBytes / 2;
}

bool TExpandAhead::HasRoom() const {
    std::lock_guard lock(mutex_);
    return Jobs() < kMaxJobs && packedBytes_ < kMaxPackedBytes;
}

void TExpandAhead::Submit(std::unique_ptr<TAheadJob> job) {
    std::lock_guard lock(mutex_);
    packedBytes_ += job->Packed.size();
    batch_.push_back(std::move(job));
}

void TExpandAhead::Start() {
    {
        std::lock_guard lock(mutex_);
        if (batch_.empty()) return;
        for (auto& job : batch_) queued_.push_back(std::move(job));
        batch_.clear();
    }
    wake_.notify_one();
}

std::unique_ptr<TAheadJob> TExpandAhead::Take(int index) {
    std::unique_lock lock(mutex_);
    for (;;) {
        // The single worker finishes jobs in the order they were queued, so while jobs are
        // submitted in rising Index order, any job at the front below index is one the caller
        // passed over.
        while (!finished_.empty() && finished_.front()->Index < index) {
            packedBytes_ -= finished_.front()->Packed.size();
            finished_.pop_front();
        }
        if (!finished_.empty() && finished_.front()->Index == index) {
            std::unique_ptr<TAheadJob> job = std::move(finished_.front());
            finished_.pop_front();
            packedBytes_ -= job->Packed.size();
            return job;
        }
        // A job still in batch_ does not count as coming, so without a Start, Take returns null
        // for it instead of waiting.
        bool coming =
            working_ == index || std::any_of(queued_.begin(), queued_.end(),
                                             [&](const auto& job) { return job->Index == index; });
        if (!coming) return nullptr;
        done_.wait(lock);
    }
}

void TExpandAhead::Work() {
    Expander expander;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !queued_.empty(); });
        if (stop_) return;
        std::unique_ptr<TAheadJob> job = std::move(queued_.front());
        queued_.pop_front();
        working_ = job->Index;
        // The lock is released while expanding and writing, so Submit, Start and Take go on
        // meanwhile; working_ keeps Take waiting for this index.
        lock.unlock();
        Expand(expander, *job);
        if (job->Folder) WriteOutput(*job);
        lock.lock();
        working_ = -1;
        finished_.push_back(std::move(job));
        done_.notify_all();
    }
}

void TExpandAhead::Expand(Expander& expander, TAheadJob& job) {
    TMemorySource source(job.Packed);
    TMemorySink sink(job.Data, job.Entry.UncompressedSize);
    job.Data.reserve(size_t(job.Entry.UncompressedSize));
    try {
        ExpandResult result = expander.Expand(job.Entry, source, sink);
        if (result.Status == ExpandStatus::Damaged) job.Damage = "the compressed data is damaged";
        // A stream whose end lies past the recorded size still yields data that the size and
        // CRC check; peers read it so, and a streamed entry is judged so too.
        job.Good = result.Status != ExpandStatus::PrematureEnd;
    } catch (const TTooBig&) {
        job.Damage = "The entry expands to more bytes than its recorded size";
    } catch (...) {
        job.Damage = "the entry could not be expanded";
    }
    job.Crc = sink.Crc();
}

void TExpandAhead::WriteOutput(TAheadJob& job) {
    // Only checked data; any failure leaves the file to the run, which then meets it itself.
    if (!job.Good || job.Crc != job.ExpectedCrc || job.Data.size() != job.Entry.UncompressedSize)
        return;
    std::string error;
    std::optional<TTempTarget> output = TTempTarget::Create(*job.Folder, error, job.NewFilePerms);
    // Any failure here leaves Output empty, so the caller creates the file itself.
    if (!output || !output->Write(job.Data.data(), job.Data.size())) return;
    if (job.Mtime && !output->SetMtime(*job.Mtime)) return;
    job.Output = std::move(output);
}

}  // namespace brx
