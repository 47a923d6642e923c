/*
 * Gives the extraction tests their fixtures: file reading and writing, time and mode probes, a
 * spawner for outside programs, two zip writers and a recorder of engine events. A test describes
 * members as TPyEntry values and hands them to MakePyZip, which turns them into JSON and lets
 * Python's zipfile write the archive, or to MakeZip, which writes the same layout directly with
 * zlib. After a run, TreeOf, Slurp, ModeOf and MtimeOf read back what landed on disk.
 * TEventLog::Attach overwrites all six handlers it sets, so it must run before a test wraps any of
 * them.
 */
#pragma once

// Shared by the extraction tests: scratch folders, file helpers, archives built at test time by
// Python's zipfile (from a JSON description) and by the classic tools, and an event recorder.

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/decompress/decompress.h"
#include "tests/platform/test_dir.h"

// posix_spawnp takes the environment to hand on, so the child gets the test's own.
extern char** environ;

namespace brx::testing {

namespace fs = std::filesystem;

using TScratch = test::TestPathDir;

// Reads the whole file as raw bytes, with no newline translation.
inline std::string Slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Makes any missing parent folders first, then replaces the file's contents entirely.
inline void WriteFile(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Sets both access and modification time to the given second; AT_SYMLINK_NOFOLLOW changes a link's
// own times, not its target's.
inline void SetMtime(const fs::path& path, int64_t seconds) {
    struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Uses lstat, so a link reports its own time; -1 marks a path that lstat cannot reach.
inline int64_t MtimeOf(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? int64_t(st.st_mtime) : -1;
}

// Keeps the permission bits plus set-uid, set-gid and sticky, and drops the file type: st_mode
// 0100644 gives 0644. A path lstat cannot reach gives 0.
inline mode_t ModeOf(const fs::path& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// Runs a program by argument vector (never through a shell); returns its exit status.
inline int RunProgram(const std::vector<std::string>& args, const fs::path& cwd = {},
                      const fs::path& stdoutFile = {}) {
    // Child setup runs in order: change folder if asked, then stdout to the given file or
    // /dev/null, then stdin from /dev/null so a program that asks a question reads end-of-file
    // instead of waiting.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!cwd.empty()) posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    const char* out = stdoutFile.empty() ? "/dev/null" : stdoutFile.c_str();
    posix_spawn_file_actions_addopen(&actions, 1, out, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    // posix_spawnp takes char* but does not write through it; the strings live in args for the
    // whole call.
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    // The p variant searches PATH, so "python3", "zip" and "unzip" need no full path.
    int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn and a child killed by a signal both give -1, which no exit status can be.
    if (rc != 0) return -1;
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One member of an archive made by Python's zipfile.
struct TPyEntry {
    std::string Name;  // stored exactly as given ("\" and ".." included)
    std::string Data;
    int Method = 8;                                     // 0 stored, 8 deflated
    std::vector<int> Date = {2020, 6, 15, 12, 30, 44};  // y m d H M S, not checked
    int Mode = 0644;                                    // Unix mode bits; -1 leaves them 0
};

// Lower-case hex, two digits per byte, high nibble first: byte 0xA7 gives "a7". bytes.fromhex in
// the script reverses it, so any bytes, NUL included, reach Python intact.
inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    return hex;
}

inline std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Writes the archive with Python's zipfile: names, dates and modes exactly as given.
inline void MakePyZip(const fs::path& archive, const std::vector<TPyEntry>& entries) {
    // One object per entry; a comma goes before every object but the first, which is when json
    // holds more than the opening bracket.
    std::string json = "[";
    for (const TPyEntry& e : entries) {
        if (json.size() > 1) json += ",";
        json += "{\"name\":" + JsonString(e.Name) + ",\"data\":\"" + Hex(e.Data) +
                "\",\"method\":" + std::to_string(e.Method) +
                ",\"mode\":" + std::to_string(e.Mode) + ",\"date\":[";
        for (size_t i = 0; i < e.Date.size(); ++i) {
            if (i) json += ",";
            json += std::to_string(e.Date[i]);
        }
        json += "]}";
    }
    json += "]";
    // The description sits beside the archive and is removed once Python has run.
    fs::path description = archive.string() + ".json";
    WriteFile(description, json);
    // ZipInfo is built with a placeholder name and then given the entry's name, so the stored name
    // is exactly as given. create_system 3 declares Unix, so readers take the high 16 bits of
    // external_attr as the mode, with 0o100000 marking a regular file; with mode -1 the attributes
    // keep ZipInfo's default.
    static const char* kScript = R"(
import json, sys, zipfile
entries = json.load(open(sys.argv[2]))
with zipfile.ZipFile(sys.argv[1], "w") as z:
    for e in entries:
        info = zipfile.ZipInfo("x", tuple(e["date"]))
        info.filename = e["name"]
        info.orig_filename = e["name"]
        info.compress_type = e["method"]
        info.create_system = 3
        if e["mode"] >= 0:
            info.external_attr = (0o100000 | e["mode"]) << 16
        z.writestr(info, bytes.fromhex(e["data"]))
)";
    int rc = RunProgram({"python3", "-c", kScript, archive.string(), description.string()});
    fs::remove(description);
    // abort ends the whole test binary, since no test can go on without its archive.
    if (rc != 0) std::abort();
}

// Little-endian, as every zip field is: 0x0314 is written as the bytes 14 03.
inline void Put16(std::string& out, uint32_t v) {
    out += char(v & 0xFF);
    out += char((v >> 8) & 0xFF);
}

inline void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The same archive as MakePyZip would write, by a small writer over zlib: quicker than starting
// Python for the many small archives of the behaviour tests.
inline void MakeZip(const fs::path& archive, const std::vector<TPyEntry>& entries) {
    // out collects local headers with their data; central collects the matching central-directory
    // records, appended after all data.
    std::string out, central;
    for (const TPyEntry& e : entries) {
        uint32_t crc =
            uint32_t(crc32(0, reinterpret_cast<const Bytef*>(e.Data.data()), uInt(e.Data.size())));
        // Method 0 stores the data as it is.
        std::string packed = e.Data;
        if (e.Method == 8) {
            z_stream z{};
            // Window bits -15 give raw deflate with no zlib header or checksum, which is what
            // zip's method 8 holds; the buffer is sized from deflateBound so one Z_FINISH call
            // completes the stream.
            deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
            packed.resize(deflateBound(&z, uLong(e.Data.size())) + 16);
            z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(e.Data.data()));
            z.avail_in = uInt(e.Data.size());
            z.next_out = reinterpret_cast<Bytef*>(packed.data());
            z.avail_out = uInt(packed.size());
            deflate(&z, Z_FINISH);
            packed.resize(z.total_out);
            deflateEnd(&z);
        }
        // MS-DOS date and time in one word: years since 1980, month, day, hour, minute and halved
        // seconds. {2020, 6, 15, 12, 30, 44} gives 40<<25 | 6<<21 | 15<<16 | 12<<11 | 30<<5 | 22;
        // an odd second falls to the even one before it.
        uint32_t dos = uint32_t((e.Date[0] - 1980) << 25 | e.Date[1] << 21 | e.Date[2] << 16 |
                                e.Date[3] << 11 | e.Date[4] << 5 | e.Date[5] / 2);
        // Offset of this entry's local header, taken before it is written, for the central record.
        uint32_t offset = uint32_t(out.size());
        // Fields the local header and the central record share, in the same order, from version
        // needed to extra length.
        auto common = [&](std::string& rec) {
            Put16(rec, 20);  // version needed
            Put16(rec, 0);   // flags
            Put16(rec, uint32_t(e.Method));
            Put32(rec, dos);
            Put32(rec, crc);
            Put32(rec, uint32_t(packed.size()));
            Put32(rec, uint32_t(e.Data.size()));
            Put16(rec, uint32_t(e.Name.size()));
            Put16(rec, 0);  // extra field
        };
        Put32(out, 0x04034B50);
        common(out);
        out += e.Name + packed;
        Put32(central, 0x02014B50);
        // High byte 3 says Unix, so the external attributes below hold the mode; low byte 20 is
        // version 2.0.
        Put16(central, 0x0314);  // made by Unix
        common(central);
        Put16(central, 0);  // comment
        Put16(central, 0);  // disk
        Put16(central, 0);  // internal attributes
        // Mode in the high 16 bits with regular-file type 0100000, as the Python writer stores it;
        // 0 when the entry has no mode.
        Put32(central, e.Mode >= 0 ? uint32_t(0100000 | e.Mode) << 16 : 0);
        Put32(central, offset);
        central += e.Name;
    }
    // End record: disk numbers 0, entry count on this disk and in total, central size and offset,
    // no comment. Offsets are 32-bit and counts 16-bit, with no Zip64 record.
    uint32_t centralOffset = uint32_t(out.size());
    out += central;
    Put32(out, 0x06054B50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, uint32_t(entries.size()));
    Put16(out, uint32_t(entries.size()));
    Put32(out, uint32_t(central.size()));
    Put32(out, centralOffset);
    Put16(out, 0);
    WriteFile(archive, out);
}

// Every regular file, folder and link below root, as relative paths ("a/b", folders with "/").
inline std::set<std::string> TreeOf(const fs::path& root) {
    // Errors go into ec instead of throwing, so a root that does not exist gives an empty set.
    std::set<std::string> tree;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(root, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        std::string rel = it->path().lexically_relative(root).string();
        // A link to a folder gets no "/" and is not entered, since the iterator does not follow
        // folder links by default. The root itself is not listed: a root holding only a/b gives
        // {"a/", "a/b"}.
        if (it->is_directory(ec) && !it->is_symlink(ec)) rel += "/";
        tree.insert(rel);
    }
    return tree;
}

// Records the events of a run as lines, in order.
struct TEventLog {
    // Every handler appends here, so Lines keeps the order across all kinds of event.
    std::vector<std::string> Lines;
    // The reason is written as its enum number, the form tests use to build expected strings.
    std::vector<std::string> Skipped;  // "reason:name"
    std::vector<std::string> BadCrc;   // stored names
    std::vector<std::string> Ended;    // target names
    int Completed = 0;

    // Replaces six engine handlers; a test that chains its own must read the handler after this
    // call.
    void Attach(TqvDeCompress& e) {
        e.OnStartUnZipInfo = [this](TqvDeCompress&, int n, int64_t bytes, bool&) {
            Lines.push_back("info " + std::to_string(n) + " " + std::to_string(bytes));
        };
        e.OnStartUnZip = [this](TqvDeCompress&, int i, std::string& name, bool&) {
            Lines.push_back("start " + std::to_string(i) + " " + name);
        };
        e.OnEndUnZip = [this](TqvDeCompress&, int i, const std::string& name) {
            Lines.push_back("end " + std::to_string(i) + " " + name);
            Ended.push_back(name);
        };
        e.OnSkippingFile = [this](TqvDeCompress&, TSkipReason r, const std::string& name, int i,
                                  bool&) {
            Lines.push_back("skip " + std::to_string(int(r)) + " " + std::to_string(i) + " " +
                            name);
            Skipped.push_back(std::to_string(int(r)) + ":" + name);
        };
        e.OnBadCRC = [this](TqvDeCompress& s, uint32_t, uint32_t, int i) {
            Lines.push_back("badcrc " + std::to_string(i));
            // A bad CRC is recorded by stored name, looked up by index, while Ended and Skipped
            // get the target name the engine passes.
            BadCrc.push_back(s.Entry(i).FullName());
        };
        e.OnUnZipComplete = [this](TqvDeCompress&, int count) {
            Lines.push_back("complete " + std::to_string(count));
            ++Completed;
        };
    }
};

}  // namespace brx::testing
