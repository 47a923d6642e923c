#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "cli/option_parser.h"

namespace brx::cli {

enum class TOverwriteChoice { Ask, Always, Never, Newer, Older };

// Arguments of `brx test` and `brx extract`.
struct TExtractOptions {
    std::string Archive;
    std::vector<std::string> Patterns;  // as given; empty selects every entry
    std::string DestDir;                // -d; empty is the current folder
    bool JunkPaths = false;
    std::string Root;  // --root: stored folder prefix to drop
    TOverwriteChoice Overwrite = TOverwriteChoice::Ask;
    std::optional<std::string> PasswordFile;
};

// extractCommand false accepts only what `brx test` takes (patterns and --password-file).
// nullopt: valid, go on; else the exit status (after --help or wrong usage).
std::optional<int> ParseExtractOptions(std::span<char*> args, bool extractCommand,
                                       TExtractOptions& options,
                                       const TOptionParser::TPrinter& usage,
                                       const TOptionParser::TPrinter& help);

}  // namespace brx::cli
