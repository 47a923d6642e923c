#pragma once

#include <cstdint>
#include <cstdio>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/option_parser.h"

// Options of the commands that write archives: add, delete, comment, repair.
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

// nullopt: the arguments are valid, go on; else the exit status (after --help or wrong usage).
std::optional<int> ParseAddOptions(std::span<char*> args, AddOptions& out,
                                   const TOptionParser::TPrinter& usage);
std::optional<int> ParseDeleteOptions(std::span<char*> args, DeleteOptions& out,
                                      const TOptionParser::TPrinter& usage);
std::optional<int> ParseCommentOptions(std::span<char*> args, CommentOptions& out,
                                       const TOptionParser::TPrinter& usage);
std::optional<int> ParseRepairOptions(std::span<char*> args, RepairOptions& out,
                                      const TOptionParser::TPrinter& usage);

// Prints why a writing command failed; a damaged archive is pointed to "brx repair".
void PrintWriteError(const char* command, const std::exception& error);
// Prints how a writing command was cancelled and returns its exit status: "Cancelled" and
// kExitCancelled after Ctrl-C, else the engine's reason and 1.
int ReportCancelled(const char* command, const std::exception& error, bool byUser);

// "1457600", "64k", "10M", "1g" (binary multiples); nullopt when malformed or zero.
std::optional<uint64_t> ParseSize(const std::string& text);

// Smallest volume of a split set: a volume must hold at least a few headers.
inline constexpr uint64_t kMinSplitSize = 64 * 1024;

}  // namespace brx::cli
