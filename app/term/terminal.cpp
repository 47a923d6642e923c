/*
 * Asks questions and shows progress on the terminal while an archive job runs. TTerminal reads and
 * writes /dev/tty directly. ReadPassword turns echo off around a single ReadLine, and file-scope
 * state lets a signal handler put the saved settings back. TProgressLine keeps one throttled,
 * self-erasing line on standard error. TTerminalPrompter turns job questions into prompts, clears
 * the progress line before it writes anything, and gives a refusing answer when there is no
 * terminal or input ends. TTerminalProgress passes the current entry name and percentage to the
 * progress line.
 */
#include "app/term/terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>

#include "app/term/printable.h"

namespace brx {
namespace {

// Restores the terminal when an interrupt arrives while echo is off, then lets the signal do
// what it would have done.
int gEchoFd = -1;
// These are the settings the handler restores. They are written before the handlers are installed,
// and gEchoFd stays -1 whenever there is nothing to restore.
struct termios gSavedTermios;

// TCSAFLUSH also discards typed input that has not been read yet. Resetting to SIG_DFL and raising
// again ends the process with the same signal it received.
void RestoreEchoAndReraise(int sig) {
    if (gEchoFd >= 0) ::tcsetattr(gEchoFd, TCSAFLUSH, &gSavedTermios);
    ::signal(sig, SIG_DFL);
    ::raise(sig);
}

// A steady clock keeps the redraw throttle working even if the wall clock is changed.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<TTerminal> TTerminal::Open() {
    // Only standard input is checked, but /dev/tty is opened for both reading and writing, so
    // prompts reach the user even when standard output or error is redirected. O_NOCTTY stops the
    // terminal from becoming the controlling terminal, and O_CLOEXEC keeps the descriptor out of
    // child processes.
    if (!::isatty(STDIN_FILENO)) return nullptr;
    int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::unique_ptr<TTerminal>(new TTerminal(fd));
}

TTerminal::~TTerminal() {
    ::close(fd_);
}

// Partial writes are resumed from where they stopped and EINTR is retried. Any other error, or a
// zero-byte write, ends the write silently.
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

// Reads one byte at a time so nothing after the newline is consumed. For example, "abc" then end
// of input returns "abc", but end of input with nothing read returns nullopt.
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
    // Removes one trailing CR, so "y\r\n" becomes "y".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::optional<std::string> TTerminal::Ask(const std::string& question) {
    Say(question);
    return ReadLine();
}

std::optional<std::string> TTerminal::ReadPassword(const std::string& prompt) {
    struct termios saved;
    // If tcgetattr fails, the line is read with the terminal settings left unchanged.
    bool haveTermios = ::tcgetattr(fd_, &saved) == 0;
    struct sigaction oldInt, oldTerm, oldQuit, restore = {};
    if (haveTermios) {
        // The globals are filled before sigaction so a signal arriving immediately still finds the
        // settings it needs.
        gSavedTermios = saved;
        gEchoFd = fd_;
        restore.sa_handler = RestoreEchoAndReraise;
        ::sigemptyset(&restore.sa_mask);
        ::sigaction(SIGINT, &restore, &oldInt);
        ::sigaction(SIGTERM, &restore, &oldTerm);
        ::sigaction(SIGQUIT, &restore, &oldQuit);
        struct termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // ECHONL still echoes the newline, so the cursor leaves the prompt line.
        quiet.c_lflag |= ECHONL;
        ::tcsetattr(fd_, TCSAFLUSH, &quiet);
    }
    // Echo goes off before the prompt shows, so nothing typed after it can be echoed or dropped.
    Say(prompt);
    std::optional<std::string> line = ReadLine();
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
    // The first draw always happens. After that, draws come at most once every 200 ms: a draw at
    // 1000 ms means a call at 1100 is dropped and one at 1200 is shown.
    if (shown_ && now - lastDrawMs_ < 200) return;
    lastDrawMs_ = now;
    std::string shortName = TailOfLength(Printable(name), 60);
    // "\r" returns to column 0 and ESC[K erases the rest of the line, so a shorter name leaves
    // nothing of the previous one behind.
    std::fprintf(stderr, "\r\033[K[%3d%%] %s", percent, shortName.c_str());
    std::fflush(stderr);
    shown_ = true;
}

void TProgressLine::Clear() {
    // Nothing has been drawn, so nothing is erased. When standard error is not a terminal, shown_
    // never becomes true.
    if (!shown_) return;
    std::fprintf(stderr, "\r\033[K");
    std::fflush(stderr);
    shown_ = false;
}

void TTerminalPrompter::ClearProgress() {
    if (progress_) progress_->Clear();
}

// The letters of the overwrite window's buttons.
constexpr struct {
    char Letter;
    const char* Word;
    TOverwriteAnswer Answer;
} kOverwriteKeys[] = {
    {'y', "yes", TOverwriteAnswer::Yes},       {'a', "", TOverwriteAnswer::YesToAll},
    {'r', "rename", TOverwriteAnswer::Rename}, {'n', "no", TOverwriteAnswer::No},
    {'l', "", TOverwriteAnswer::NoToAll},      {'m', "", TOverwriteAnswer::RenameToAll},
};

TOverwriteAnswer TTerminalPrompter::AskOverwrite(const TOverwriteQuestion& Question) {
    if (!terminal_) return TOverwriteAnswer::No;
    ClearProgress();
    // An unrecognised answer asks the question again, while end of input means No.
    for (;;) {
        auto answer = terminal_->Ask("Replace " + Printable(Question.TargetPath) +
                                     "? Yes (Y), Yes to all (A), Rename (R), No (N), No to all "
                                     "(L), Rename to all (M): ");
        if (!answer) return TOverwriteAnswer::No;
        std::string lower;
        // The answer is lowercased, so "Y", "YES" and "yes" all match. Keys with an empty Word
        // match only their single letter.
        for (char c : *answer) lower += char(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& key : kOverwriteKeys)
            if (lower == std::string(1, key.Letter) || (*key.Word && lower == key.Word))
                return key.Answer;
    }
}

TPasswordReply TTerminalPrompter::AskPassword(const TPasswordQuestion& Question) {
    TPasswordReply reply;
    if (!terminal_) return reply;
    ClearProgress();
    std::string prompt = "Password for " + Printable(Question.EntryName);
    if (Question.PreviousWrong) prompt += " (the last one was wrong)";
    auto answer = terminal_->ReadPassword(prompt + ": ");
    // An empty line or end of input leaves the reply as it was default-constructed.
    if (answer && !answer->empty()) {
        reply.Answer = TPasswordAnswer::Ok;
        reply.Password = *answer;
    }
    return reply;
}

TVolumeReply TTerminalPrompter::AskVolume(const TVolumeQuestion& Question) {
    TVolumeReply reply;
    if (!terminal_) return reply;
    ClearProgress();
    auto answer = terminal_->Ask("Insert disk " + std::to_string(Question.Volume) + " of " +
                                 Printable(Question.SetName) +
                                 " and press Enter (or type the volume's file; q cancels): ");
    // Only an exact "q" or end of input cancels. An empty line confirms without naming a file.
    if (!answer || *answer == "q") return reply;
    reply.Ok = true;
    if (!answer->empty()) reply.File = *answer;
    return reply;
}

void TTerminalPrompter::Say(const std::string& line) {
    ClearProgress();
    // Printable covers the whole message text, but not the program name.
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), Printable(line).c_str());
}

void TTerminalPrompter::Notify(const TNotice& Notice) {
    switch (Notice.Message) {
        case TEngineMessage::UnsupportedMethod: {
            // For example, method 12 with a name is shown as "12 (name)".
            std::string method = std::to_string(Notice.Method);
            if (!Notice.MethodName.empty()) method += " (" + Notice.MethodName + ")";
            Say(Notice.EntryName + ": compression method " + method + " is not supported");
            return;
        }
        case TEngineMessage::ConfigFileNotCreated:
            Say("cannot create the directory copy " + Notice.Path);
            return;
        case TEngineMessage::ConfigFileNotSaved:
            Say("cannot write the directory copy " + Notice.Path);
            return;
        default:
            return;
    }
}

bool TTerminalPrompter::AskYesNo(const TJobNotice& Question) {
    // Only ConfirmDeleteSource is asked; every other notice gets false. Only "y", "Y" or "yes"
    // mean yes.
    if (!terminal_ || Question.Message != TJobMessage::ConfirmDeleteSource) return false;
    ClearProgress();
    auto answer = terminal_->Ask("Delete " + Printable(Question.Subject) + "? [y/N] ");
    return answer && (*answer == "y" || *answer == "Y" || *answer == "yes");
}

void TTerminalPrompter::ShowInformation(const TJobNotice& Notice) {
    // A refused password is reported with its entry as skipped; nothing to add here.
    (void)Notice;
}

void TTerminalPrompter::ShowError(const TJobNotice& Notice) {
    switch (Notice.Message) {
        case TJobMessage::FailedItems: {
            size_t start = 0;
            // Prints one message per line of Detail. Because start may equal size, a Detail ending
            // in "\n", or an empty Detail, also prints a final empty message.
            while (start <= Notice.Detail.size()) {
                size_t end = Notice.Detail.find('\n', start);
                if (end == std::string::npos) end = Notice.Detail.size();
                Say(Notice.Detail.substr(start, end - start));
                start = end + 1;
            }
            return;
        }
        case TJobMessage::ItemFailed:
            Say(Notice.Subject + ": " + Notice.Detail);
            return;
        default:  // an unreadable archive is among the failed items at the end
            return;
    }
}

void TTerminalProgress::EntryStarted(const std::string& EntryName, const std::string&) {
    entry_ = EntryName;
    line_.Show(0, entry_);
}

void TTerminalProgress::BytesDone(const TByteProgress& Progress) {
    // A Total of 0 shows 100. Otherwise the percentage rounds down, so 999 of 1000 shows 99.
    int percent = Progress.Total > 0 ? int(Progress.Done * 100 / Progress.Total) : 100;
    line_.Show(percent, entry_);
}

}  // namespace brx
