/*
 * Routes SIGINT and SIGTERM into one process-wide cancel token while a TInterruptGuard exists,
 * restoring the previous handlers when it ends.
 */
#include "app/term/interrupt.h"

#include <signal.h>

namespace brx {
namespace {

TCancelToken gToken;
struct sigaction gOldInt, gOldTerm;

void OnSignal(int sig) {
    // The default action is restored and the signal raised again, so a second Ctrl-C ends the
    // program as if no handler were installed.
    if (gToken.Cancelled()) {  // asked twice: stop waiting for the run
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        return;
    }
    gToken.Cancel();
}

}  // namespace

TInterruptGuard::TInterruptGuard() {
    gToken.Reset();
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, &gOldInt);
    ::sigaction(SIGTERM, &action, &gOldTerm);
}

TInterruptGuard::~TInterruptGuard() {
    ::sigaction(SIGINT, &gOldInt, nullptr);
    ::sigaction(SIGTERM, &gOldTerm, nullptr);
}

TCancelToken& TInterruptGuard::Token() {
    return gToken;
}

bool TInterruptGuard::Interrupted() const {
    return gToken.Cancelled();
}

}  // namespace brx
