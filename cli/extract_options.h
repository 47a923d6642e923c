#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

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
    bool Help = false;
};

// extractCommand false accepts only what `brx test` takes (patterns and --password-file).
// False with error set on wrong usage.
bool ParseExtractOptions(std::span<char*> args, bool extractCommand, TExtractOptions& options,
                         std::string& error);

// The first line of a password file, without its line end. False with error set when the file
// cannot be read.
bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error);

}  // namespace brx::cli
