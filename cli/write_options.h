#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "cli/printable.h"

// Options of the commands that write archives: add, delete, comment, repair. Each parser returns an
// empty string when the arguments are valid, else the one-line usage error.
namespace brx::cli {

enum class AddAction { Update, Replace, Freshen };
enum class PathMode { None, Full, Relative };

struct AddOptions {
    std::string archive;
    std::vector<std::string> paths;
    bool recurse = false;
    int level = 6;
    AddAction action = AddAction::Update;
    PathMode pathMode = PathMode::Relative;
    std::string root;  // empty: the current folder
    std::vector<std::string> exclude;
    std::vector<std::string> store;
    std::string passwordFile;
    uint64_t splitSize = 0;  // 0: one file
    bool move = false;
};

struct DeleteOptions {
    std::string archive;
    std::vector<std::string> patterns;
};

struct CommentOptions {
    std::string archive;
    std::optional<std::string> setText;
    std::optional<std::string> fromFile;
    std::optional<std::string> entry;
};

struct RepairOptions {
    std::string archive;
    std::string output;  // empty: NAME.repaired.zip beside the archive
};

std::string ParseAddOptions(std::span<char*> args, AddOptions& out);
std::string ParseDeleteOptions(std::span<char*> args, DeleteOptions& out);
std::string ParseCommentOptions(std::span<char*> args, CommentOptions& out);
std::string ParseRepairOptions(std::span<char*> args, RepairOptions& out);

// Prints why a writing command failed; a damaged archive is pointed to "brx repair".
void PrintWriteError(const char* command, const std::exception& error);

// "1457600", "64k", "10M", "1g" (binary multiples); nullopt when malformed or zero.
std::optional<uint64_t> ParseSize(const std::string& text);

// The common start of the writing commands: "--help" prints the usage (exit 0); a usage error
// prints the reason and the usage on stderr (exit 2). nullopt: the options are valid, go on.
template <class Options>
std::optional<int> ParseCommand(const char* command, std::span<char*> args, Options& out,
                                std::string (*parse)(std::span<char*>, Options&),
                                void (*usage)(std::FILE*)) {
    for (char* a : args) {
        std::string_view arg = a;
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        }
    }
    if (std::string error = parse(args, out); !error.empty()) {
        std::fprintf(stderr, "brx %s: %s\n", command, Printable(error).c_str());
        usage(stderr);
        return 2;
    }
    return std::nullopt;
}

// Smallest volume of a split set: a volume must hold at least a few headers.
inline constexpr uint64_t kMinSplitSize = 64 * 1024;

}  // namespace brx::cli
