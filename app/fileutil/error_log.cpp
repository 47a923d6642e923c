/*
 * Appends escaped, timestamped lines to an error log in the application's data folder.
 * EscapeForLog walks the text one UTF-8 sequence at a time with Utf8Length. It keeps valid
 * printable sequences and writes control characters and invalid bytes as \xNN through AppendHex.
 * AppendToErrorLog prefixes the local time from Now and appends the line with a single write.
 */
#include "app/fileutil/error_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

#include "platform/xdg_folders.h"

namespace brx {

namespace {

// Length of the valid UTF-8 sequence at text[i], 0 when there is none.
size_t Utf8Length(std::string_view text, size_t i) {
    // Reads past the end give 0, which fails every continuation test, so a sequence cut off at the
    // end counts as invalid.
    auto byte = [&](size_t k) { return k < text.size() ? uint8_t(text[k]) : 0; };
    auto cont = [&](size_t k, uint8_t lo = 0x80, uint8_t hi = 0xBF) {
        return byte(k) >= lo && byte(k) <= hi;
    };
    uint8_t b = byte(i);
    // Lead bytes C0, C1 and F5 to FF are rejected; the narrowed second-byte bounds reject overlong
    // three- and four-byte forms, surrogates after ED, and code points above U+10FFFF after F4.
    if (b < 0x80) return 1;
    if (b >= 0xC2 && b <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        uint8_t lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        uint8_t lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

void AppendHex(std::string& out, uint8_t b) {
    static const char digits[] = "0123456789ABCDEF";
    out += "\\x";
    out += digits[b >> 4];
    out += digits[b & 15];
}

std::string Now() {
    std::time_t t = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

}  // namespace

std::string ErrorLogFile() {
    return BrindlexDataFolder() + "/Error.log";
}

std::string EscapeForLog(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        uint8_t b = uint8_t(text[i]);
        size_t n = Utf8Length(text, i);
        // C0 controls, DEL and the C1 controls (U+0080 to U+009F) are escaped.
        bool control =
            n == 1 ? (b < 0x20 || b == 0x7F) : (n == 2 && b == 0xC2 && uint8_t(text[i + 1]) < 0xA0);
        if (n == 0 || control) {
            // An invalid byte is escaped alone and the scan resumes at the next byte; a control
            // sequence is escaped byte by byte, e.g. U+0085 as \xC2\x85.
            for (size_t k = 0; k < (n ? n : 1); ++k) AppendHex(out, uint8_t(text[i + k]));
            i += n ? n : 1;
        } else {
            out.append(text.substr(i, n));
            i += n;
        }
    }
    return out;
}

bool AppendToErrorLog(std::string_view text) {
    try {
        std::string file = ErrorLogFile();
        std::error_code ec;
        std::filesystem::create_directories(BrindlexDataFolder(), ec);
        std::string line = Now() + "     " + EscapeForLog(text) + "\n";
        // O_NOFOLLOW makes the open fail when the log's name is a symbolic link, and a newly
        // created log is readable only by its owner.
        int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return false;
        // One write per line, so lines of two running instances never interleave.
        ssize_t written;
        do written = ::write(fd, line.data(), line.size());
        while (written < 0 && errno == EINTR);
        bool ok = written == ssize_t(line.size());
        // A failed close also reports failure, after the write's result was taken.
        ok = ::close(fd) == 0 && ok;
        return ok;
    } catch (...) {
        return false;
    }
}

}  // namespace brx
