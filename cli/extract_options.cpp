/*
 * Reads the arguments of brx test and brx extract into a TExtractOptions through TOptionParser.
 * Both commands take --password-file. -d, --junk-paths, --root and --overwrite are registered only
 * for extract, so test reports them as unknown options and exits 2. After parsing, the first plain
 * argument is the archive and the rest are patterns.
 */
#include "cli/extract_options.h"

#include <string_view>

namespace brx::cli {
namespace {

// Exact, case-sensitive match against the five spellings. On no match, choice keeps its old value
// and false makes the --overwrite callback return its error text.
bool ParseOverwrite(std::string_view value, TOverwriteChoice& choice) {
    static constexpr std::pair<std::string_view, TOverwriteChoice> kChoices[] = {
        {"ask", TOverwriteChoice::Ask},     {"always", TOverwriteChoice::Always},
        {"never", TOverwriteChoice::Never}, {"newer", TOverwriteChoice::Newer},
        {"older", TOverwriteChoice::Older},
    };
    for (const auto& [name, value_] : kChoices) {
        if (name == value) {
            choice = value_;
            return true;
        }
    }
    return false;
}

}  // namespace

std::optional<int> ParseExtractOptions(std::span<char*> args, bool extractCommand,
                                       TExtractOptions& options,
                                       const TOptionParser::TPrinter& usage,
                                       const TOptionParser::TPrinter& help) {
    TOptionParser parser(extractCommand ? "extract" : "test", usage, help);
    parser.Value("--password-file", options.PasswordFile);
    if (extractCommand) {
        parser.Value("-d", options.DestDir)
            .Flag("--junk-paths", options.JunkPaths)
            .Value("--root", options.Root)
            .Option("--overwrite", [&](const std::string& value) {
                return ParseOverwrite(value, options.Overwrite)
                           ? std::string()
                           : "--overwrite takes ask, always, never, newer or older, not '" + value +
                                 "'";
            });
    }
    std::vector<std::string> positional;
    auto status = parser.Parse(args, positional, [&] {
        return positional.empty() ? std::string("no archive given") : std::string();
    });
    if (status) return status;
    // positional is not empty here: the check above turns an empty list into a usage error.
    options.Archive = positional[0];
    options.Patterns.assign(positional.begin() + 1, positional.end());
    return std::nullopt;
}

}  // namespace brx::cli
