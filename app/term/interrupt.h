#pragma once

// Ctrl-C (SIGINT) and SIGTERM during a run cancel it through the engine's cancel token instead
// of killing the program, so the engine removes its temporary file and leaves the archive as it
// was. The program then says "Cancelled" and exits with kExitCancelled. A second signal ends it
// at once.

#include "engine/common/cancel.h"

namespace brx {

constexpr int kExitCancelled = 130;  // 128 + SIGINT, as shells report an interrupted program

class TInterruptGuard {
  public:
    TInterruptGuard();   // installs the handlers; one guard at a time
    ~TInterruptGuard();  // restores the handlers found
    TInterruptGuard(const TInterruptGuard&) = delete;
    TInterruptGuard& operator=(const TInterruptGuard&) = delete;

    TCancelToken& Token();
    bool Interrupted() const;
};

}  // namespace brx
