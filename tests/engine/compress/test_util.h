/*
 * Gives the writer's tests scratch files and folders, runs outside tools through the shell and
 * reads back what they report. ReadTree and ListFolder turn a folder into values that tests
 * compare with EXPECT_EQ. Shell is the one route to every tool. PyZipMany builds one command for
 * zipcheck.py, runs it through Shell and parses its tab-separated lines into one PyListing per
 * archive. RandomBytes and TextBytes make reproducible content that does not compress or that
 * does.
 */
#pragma once

// Scratch folders, files and the outside tools the writer's archives are checked with.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace brx::test {

// A unique scratch folder removed at the end of the test (ctest runs tests in parallel).
using ScratchDir = TestDir;

inline void WriteFile(const std::string& name, const std::string& bytes) {
    // Parent folders are created first, so a test can write "u/a.txt" into a folder that does not
    // exist yet; trunc replaces any earlier content.
    std::filesystem::create_directories(std::filesystem::path(name).parent_path());
    std::ofstream(name, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    // A file that cannot be opened leaves the stream failed, so both iterators compare equal at
    // once and the result is the empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Names in a folder, for checking that no temporary file stayed behind.
inline std::vector<std::string> ListFolder(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    // directory_iterator gives no fixed order, so the names are sorted to make the vector
    // comparable with a literal list.
    std::sort(names.begin(), names.end());
    return names;
}

// Every file and folder below root, relative, folders with a trailing "/", mapped to content.
inline std::map<std::string, std::string> ReadTree(const std::string& root) {
    std::map<std::string, std::string> tree;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root)) {
        // Keys are relative to root, so two trees from different folders compare equal when their
        // contents match.
        std::string rel = std::filesystem::relative(e.path(), root).string();
        if (e.is_directory())
            tree[rel + "/"] = "";
        else
            tree[rel] = ReadFile(e.path().string());
    }
    return tree;
}

inline std::string Quote(const std::string& s) {
    // The string is wrapped in single quotes for the shell; each embedded quote becomes '\'' so
    // that it's turns into 'it'\''s'.
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

struct ToolResult {
    // The status stays -1 when the command could not be started or did not exit normally.
    int status = -1;
    std::string output;
};

// Runs a shell command line (test code only), stdout and stderr together.
inline ToolResult Shell(const std::string& command) {
    ToolResult r;
    // stderr is folded into the pipe so tool messages reach output; the unique_ptr closes the pipe
    // if reading throws.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen((command + " 2>&1").c_str(), "r"), ::pclose);
    if (!pipe) return r;
    char buf[4096];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe.get())) r.output.append(buf, n);
    // release() hands the FILE over before the explicit pclose, so the deleter does not close it a
    // second time.
    int status = ::pclose(pipe.release());
    // A command killed by a signal reports -1, never an exit code.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// One entry as Python's zipfile sees it.
struct PyEntry {
    std::string name;
    unsigned flags = 0, method = 0, system = 0;
    // Numbers are parsed from the script's decimal fields; offset is the entry's local header
    // offset as zipfile reports it.
    unsigned long externalAttr = 0, crc = 0, size = 0, csize = 0, offset = 0;
    std::string commentHex, extraHex;
};

struct PyListing {
    std::vector<PyEntry> entries;
    std::string commentHex;
    std::string test;  // "ok" or the first bad entry
    // Every line the script printed for this archive, kept for failure messages.
    std::string raw;
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& e : entries) names.push_back(e.name);
        return names;
    }
    // Returns the first entry with that exact name, or nullptr when there is none.
    const PyEntry* Find(const std::string& name) const {
        for (const auto& e : entries)
            if (e.name == name) return &e;
        return nullptr;
    }
};

// Python's view of several archives in one run (each with its password, or none).
inline std::map<std::string, PyListing> PyZipMany(
    const std::vector<std::pair<std::string, std::string>>& archives) {
    std::string script = std::string(BRX_SOURCE_DIR) + "/tests/engine/compress/zipcheck.py";
    std::string command = "python3 " + Quote(script);
    for (const auto& [archive, password] : archives)
        command += (password.empty() ? "" : " -p " + Quote(password)) + " " + Quote(archive);
    ToolResult r = Shell(command);
    std::map<std::string, PyListing> result;
    PyListing* listing = nullptr;
    std::istringstream lines(r.output);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::istringstream fields(line);
        for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
        // An "A" line opens the listing for the archive it names; the lines after it belong to
        // that archive until the next "A".
        if (f.size() == 2 && f[0] == "A") {
            listing = &result[f[1]];
            continue;
        }
        // Lines printed before the first "A" line belong to no archive and are dropped.
        if (!listing) continue;
        listing->raw += line + "\n";
        // Only an "E" line with all twelve fields becomes an entry; a shorter line is kept in raw
        // alone.
        if (f.size() == 12 && f[0] == "E") {
            PyEntry e;
            e.name = f[1];
            e.flags = std::stoul(f[2]);
            e.method = std::stoul(f[3]);
            e.system = std::stoul(f[4]);
            e.externalAttr = std::stoul(f[5]);
            e.crc = std::stoul(f[6]);
            e.size = std::stoul(f[7]);
            e.csize = std::stoul(f[8]);
            e.commentHex = f[9];
            e.extraHex = f[10];
            e.offset = std::stoul(f[11]);
            listing->entries.push_back(e);
        } else if (!f.empty() && f[0] == "C") {
            // A "C" line without a second field means the archive has an empty comment.
            listing->commentHex = f.size() > 1 ? f[1] : "";
        } else if (f.size() == 2 && f[0] == "T") {
            listing->test = f[1];
        }
    }
    if (r.status != 0)
        for (auto& [name, l] : result) l.raw += r.output;
    return result;
}

inline PyListing PyZip(const std::string& archive, const std::string& password = "") {
    auto all = PyZipMany({{archive, password}});
    // An archive the script never named yields an empty listing whose test field is "", which
    // fails any check for "ok".
    return all.count(archive) ? all[archive] : PyListing{};
}

inline std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // Each byte gives two lowercase digits, high nibble first: 0xA5 becomes "a5".
    for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
    return out;
}

// Bytes that do not compress.
inline std::string RandomBytes(size_t n, unsigned seed) {
    // A fixed seed makes the bytes the same on each run, so archive sizes stay reproducible.
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = char(rng());
    return s;
}

// Text that does.
inline std::string TextBytes(size_t n, unsigned seed) {
    static const char* words[] = {"archive ", "entry ", "deflate ", "folder\n", "the ", "zip "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n) s += words[rng() % 6];
    s.resize(n);
    return s;
}

// Sets a file's modification time (seconds since the epoch).
inline void SetMtime(const std::string& name, time_t t) {
    // The access and the modification time are both set to t, with no nanoseconds.
    struct timespec times[2] = {{t, 0}, {t, 0}};
    ::utimensat(AT_FDCWD, name.c_str(), times, 0);
}

}  // namespace brx::test
