// What reaches a terminal from a stored name: bidirectional controls are escaped like every
// other control character, and the progress line shortens a long name only between characters.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "app/term/printable.h"
#include "app/term/terminal.h"

namespace brx {
namespace {

struct PrintableCase {
    std::string text, shown;
};

// "invoice<RLO>txt.exe" would show as "invoiceexe.txt": each mark and embedding becomes "?".
TEST(Printable, BidirectionalControlsAreEscaped) {
    const PrintableCase cases[] = {
        {"invoice\u202Etxt.exe", "invoice?txt.exe"},
        {"a\u202Ab\u202Bc\u202Cd\u202De", "a?b?c?d?e"},
        {"\u2066a\u2067b\u2068c\u2069", "?a?b?c?"},
        {"lrm\u200Erlm\u200Falm\u061C", "lrm?rlm?alm?"},
        // Neighbours of the controls are ordinary text and stay.
        {"\u200D\u2010\u2029\u202F\u2065\u206A\u061B\u061D",
         "\u200D\u2010\u2029\u202F\u2065\u206A\u061B\u061D"},
        {"esc\x1b[1m del\x7f c1\xc2\x9b", "esc?[1m del? c1?"},
        {"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80"},
    };
    // Streaming c.text names the failing input, since several cases differ only in invisible
    // characters.
    for (const PrintableCase& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.text;
    // PrintableText keeps the line break while still turning the override before it into "?".
    EXPECT_EQ(PrintableText("line\u202E\nnext"), "line?\nnext");
}

// Everything a progress line with this name writes to a terminal.
std::string ProgressLineOnTerminal(const std::string& name) {
    // Stderr points at a pseudo-terminal's slave end for one Show, and the bytes are read back
    // from the master end.
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) return "no pty";
    // Flushing before the redirection keeps earlier buffered output out of the pty; the flush
    // after the block pushes out what Show left buffered.
    std::fflush(stderr);
    int savedErr = ::dup(STDERR_FILENO);
    ::dup2(slave, STDERR_FILENO);
    {
        // The inner block ends the line's lifetime while stderr still points at the pty, so output
        // from its destruction is captured too.
        TProgressLine line;
        line.Show(42, name);
    }
    std::fflush(stderr);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedErr);
    ::close(slave);
    ::fcntl(master, F_SETFL, O_NONBLOCK);
    std::string out;
    char buffer[4096];
    for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) out.append(buffer, size_t(n));
    ::close(master);
    return out;
}

// The bytes between the progress line's prefix and its clearing.
std::string ShownName(const std::string& terminal) {
    const std::string prefix = "[ 42%] ";
    size_t from = terminal.find(prefix);
    if (from == std::string::npos) return "no progress line in: " + terminal;
    from += prefix.size();
    // Without a carriage return, find gives npos and substr takes the rest of the output.
    return terminal.substr(from, terminal.find('\r', from) - from);
}

bool IsValidUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        // The lead byte alone decides the length; continuation bytes and 0xC0 or 0xC1 give 0 and
        // fail.
        size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 ? 2 : 0;
        if (n == 0 || i + n > text.size()) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

std::string Repeat(const std::string& s, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

struct ProgressCase {
    const char* what;
    std::string name, shown;
};

TEST(ProgressLine, ALongNameIsCutBetweenCharacters) {
    // Every shortened case shows 60 characters: 70 two-byte letters give "..." plus 57, and 10
    // overrides plus 55 "c" give "...", two "?" and the 55, so the cut keeps the tail and counts
    // characters, not bytes.
    const ProgressCase cases[] = {
        {"short, as it is", "dir/\xc3\xa9t\xc3\xa9.txt", "dir/\xc3\xa9t\xc3\xa9.txt"},
        {"sixty characters of two bytes", Repeat("\xc3\xa9", 60), Repeat("\xc3\xa9", 60)},
        {"two-byte letters", Repeat("\xc3\xa9", 70), "..." + Repeat("\xc3\xa9", 57)},
        {"three-byte letters", "x" + Repeat("\xe4\xb8\xad", 70),
         "..." + Repeat("\xe4\xb8\xad", 57)},
        {"four-byte letters", Repeat("\xf0\x9f\x98\x80", 61) + "ab",
         "..." + Repeat("\xf0\x9f\x98\x80", 55) + "ab"},
        {"odd offset", "a" + Repeat("\xe4\xb8\xad", 30) + Repeat("b", 40),
         "..." + Repeat("\xe4\xb8\xad", 17) + Repeat("b", 40)},
        {"escaped controls count once", Repeat("\u202E", 10) + Repeat("c", 55),
         "...??" + Repeat("c", 55)},
    };
    for (const ProgressCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string terminal = ProgressLineOnTerminal(c.name);
        // A cut inside a multi-byte character would leave a stray byte, which this check catches
        // anywhere in the output.
        EXPECT_TRUE(IsValidUtf8(terminal)) << terminal;
        EXPECT_EQ(ShownName(terminal), c.shown);
    }
}

}  // namespace
}  // namespace brx
