#pragma once

// The cancel token of a run. Any thread, or a signal handler, sets it; the engine checks it at
// every block of work (each block read, expanded, compressed or copied, and before each entry)
// and ends the run with EUserCanceled("Cancelled").

#include <atomic>

namespace brx {

class TCancelToken {
  public:
    static_assert(std::atomic<bool>::is_always_lock_free, "Cancel must be async-signal-safe");

    // Safe from another thread and from a signal handler.
    void Cancel() noexcept { cancelled_.store(true, std::memory_order_relaxed); }
    bool Cancelled() const noexcept { return cancelled_.load(std::memory_order_relaxed); }
    // Makes the token usable for another run.
    void Reset() noexcept { cancelled_.store(false, std::memory_order_relaxed); }
    // Throws EUserCanceled("Cancelled") once Cancel was called.
    void ThrowIfCancelled() const;

  private:
    std::atomic<bool> cancelled_{false};
};

// Throws EUserCanceled("Cancelled") when the token (which may be null) is set.
void CheckCancelled(const TCancelToken* token);

}  // namespace brx
