/*
 * Gives a run its terminal I/O: prompts and answers go through /dev/tty, opened only when standard
 * input is a terminal, and ReadPassword hides the answer. While echo is off, the saved settings
 * and descriptor sit in file-scope globals so that a SIGINT, SIGTERM or SIGQUIT handler can
 * restore the terminal before the signal takes its default effect. TProgressLine draws a throttled
 * status line on standard error and erases it again.
 */
#include "cli/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "cli/printable.h"

namespace brx::cli {
namespace {

// Restores the terminal when an interrupt arrives while echo is off, then lets the signal do
// what it would have done.
int gEchoFd = -1;
// Shared between ReadPassword and the signal handler; a gEchoFd of -1 means there is nothing to
// restore.
struct termios gSavedTermios;

// After restoring, the default action is reinstated and the signal raised again, so the process
// ends or stops just as it would have without this handler.
void RestoreEchoAndReraise(int sig) {
    if (gEchoFd >= 0) ::tcsetattr(gEchoFd, TCSAFLUSH, &gSavedTermios);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<TTerminal> TTerminal::Open() {
    if (!::isatty(STDIN_FILENO)) return nullptr;
    // O_NOCTTY keeps the open from making this the controlling terminal, and O_CLOEXEC keeps the
    // descriptor out of child processes.
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::unique_ptr<TTerminal>(new TTerminal(fd));
}

TTerminal::~TTerminal() {
    ::close(fd_);
}

// Loops over partial writes and retries after EINTR; any other error, or a write of zero bytes,
// drops the rest silently.
void TTerminal::Say(const std::string& text) {
    const char* p = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd_, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        p += n;
        left -= size_t(n);
    }
}

// Reads one byte at a time, so nothing past the newline is consumed. Nothing is returned only when
// end of input or an error comes before any byte; a partial line is returned as it stands.
std::optional<std::string> TTerminal::ReadLine() {
    std::string line;
    for (;;) {
        char c;
        ssize_t n = ::read(fd_, &c, 1);
        if (n <= 0) {  // an interrupt counts as the end of input: the safe answer
            if (line.empty()) return std::nullopt;
            break;
        }
        if (c == '\n') break;
        line += c;
    }
    // "yes\r\n" gives "yes".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> TTerminal::Ask(const std::string& question) {
    Say(question);
    return ReadLine();
}

std::optional<std::string> TTerminal::ReadPassword(const std::string& prompt) {
    struct termios saved;
    // When the settings cannot be read, the prompt and the read still happen, but echo and the
    // signal handlers stay as they are.
    bool haveTermios = ::tcgetattr(fd_, &saved) == 0;
    struct sigaction oldInt, oldTerm, oldQuit, restore = {};
    if (haveTermios) {
        gSavedTermios = saved;
        gEchoFd = fd_;
        restore.sa_handler = RestoreEchoAndReraise;
        ::sigemptyset(&restore.sa_mask);
        ::sigaction(SIGINT, &restore, &oldInt);
        ::sigaction(SIGTERM, &restore, &oldTerm);
        ::sigaction(SIGQUIT, &restore, &oldQuit);
        struct termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still echoes the newline, so the cursor moves to the next line after Enter even
        // though the typed characters stay hidden.
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd_, TCSAFLUSH, &quiet);
    }
    // Echo goes off before the prompt shows, so nothing typed after it can be echoed or dropped.
    Say(prompt);
    std::optional<std::string> line = ReadLine();
    // The settings are restored before gEchoFd is cleared and the old handlers are reinstated, so
    // a signal arriving in between still finds the terminal restored.
    if (haveTermios) {
        ::tcsetattr(fd_, TCSANOW, &saved);
        gEchoFd = -1;
        ::sigaction(SIGINT, &oldInt, nullptr);
        ::sigaction(SIGTERM, &oldTerm, nullptr);
        ::sigaction(SIGQUIT, &oldQuit, nullptr);
    }
    return line;
}

TProgressLine::TProgressLine() : enabled_(::isatty(STDERR_FILENO)) {}

TProgressLine::~TProgressLine() {
    Clear();
}

void TProgressLine::Show(int percent, const std::string& name) {
    if (!enabled_) return;
    long long now = NowMs();
    // After the first draw, which is always immediate, at most one redraw every 200 ms; updates in
    // between are dropped, not queued.
    if (shown_ && now - lastDrawMs_ < 200) return;
    lastDrawMs_ = now;
    std::string shown = Printable(name);
    // Names longer than 60 characters keep their last 57 behind "...". A 100-character name shows
    // "..." and its characters 43 to 99, 60 characters in all.
    std::string shortName = shown.size() > 60 ? "..." + shown.substr(shown.size() - 57) : shown;
    // Carriage return plus the erase-to-end-of-line escape overwrite the previous line in place.
    std::fprintf(stderr, "\r\033[K[%3d%%] %s", percent, shortName.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void TProgressLine::Clear() {
    // A line that was never drawn is not touched, so the destructor writes nothing in that case.
    if (!shown_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    shown_ = false;
}

}  // namespace brx::cli
