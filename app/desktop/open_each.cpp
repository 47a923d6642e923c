/*
 * Splits a start with several archives into one run per archive. FurtherArchives picks the
 * archives after the first, and OpenFurtherArchives spawns a detached copy of the program for each
 * one, collecting one message per failed spawn.
 */
#include "app/desktop/open_each.h"

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/shell_open.h"

namespace brx {

std::vector<std::string> FurtherArchives(std::span<const std::string> args) {
    // args[0] is the program and args[1] the archive this run opens. Example: "brindlex a.zip
    // b.zip" gives b.zip.
    if (args.size() < 3) return {};
    const auto isSwitch = [](const std::string& a) { return a.starts_with('-'); };
    if (std::any_of(args.begin() + 1, args.end(), isSwitch)) return {};
    return {args.begin() + 2, args.end()};
}

std::vector<std::string> OpenFurtherArchives(std::span<const std::string> args,
                                             const std::string& program) {
    std::string self = program;
    std::error_code error;
    // If /proc/self/exe cannot be read, self stays empty and the spawns are still attempted.
    if (self.empty()) self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    std::vector<std::string> failures;
    for (const std::string& archive : FurtherArchives(args))
        if (const int failed = SpawnDetached(self, {archive}, {}))
            failures.push_back(self + " " + archive + ": " + std::strerror(failed));
    return failures;
}

}  // namespace brx
