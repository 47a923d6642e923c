/*
 * Parses the arguments of the writing commands. Each flag or option is bound to a field of the
 * command's options struct, with handlers that return an error text, empty on success. After
 * parsing, a check lambda validates the positional count and option combinations, and only then
 * are the positionals copied out. Also holds the size parser used by --split, and the error and
 * cancel reporting shared by these commands.
 */
#include "cli/write_options.h"

#include <charconv>
#include <string_view>

#include "app/term/interrupt.h"
#include "app/term/printable.h"
#include "engine/common/errors.h"

namespace brx::cli {
namespace {

// value as one of names; returns the error when it is none of them.
template <class T, size_t N>
std::string Choose(const std::string& value, const std::pair<const char*, T> (&names)[N], T& out,
                   const char* error) {
    // Exact, case-sensitive match against each name in order; out is left unchanged when none
    // matches.
    for (const auto& [name, choice] : names) {
        if (value == name) {
            out = choice;
            return {};
        }
    }
    return error;
}

std::string ApplyLevel(const std::string& value, int& level) {
    // Exactly one digit: "10", "" and "-1" are all rejected.
    if (value.size() != 1 || value[0] < '0' || value[0] > '9') return "--level takes 0 to 9";
    level = value[0] - '0';
    return {};
}

std::string ApplySplit(const std::string& value, uint64_t& splitSize) {
    auto size = ParseSize(value);
    // "64k" (65536) is the smallest accepted size; "63k" or "65535" gets the error.
    if (!size || *size < kMinSplitSize) return "--split takes a size of at least 64k";
    splitSize = *size;
    return {};
}

}  // namespace

// from_chars accepts only decimal digits here: no sign, no spaces, no leading "+". An overflowing
// number fails with an error code, and zero is rejected outright.
std::optional<uint64_t> ParseSize(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p == text.data() || value == 0) return std::nullopt;
    int shift = 0;
    if (p != end) {
        // Exactly one suffix character may follow the digits, so "10MB" and "10 M" are malformed.
        if (p + 1 != end) return std::nullopt;
        switch (*p) {
            case 'k':
            case 'K':
                shift = 10;
                break;
            case 'm':
            case 'M':
                shift = 20;
                break;
            case 'g':
            case 'G':
                shift = 30;
                break;
            default:
                return std::nullopt;
        }
    }
    // Rejects values that would overflow when shifted. With 'g' (shift 30), the largest accepted
    // value is 2^34 - 1; "1g" gives 1073741824.
    if (value > (UINT64_MAX >> shift)) return std::nullopt;
    return value << shift;
}

std::optional<int> ParseAddOptions(std::span<char*> args, AddOptions& out,
                                   const TOptionParser::TPrinter& usage) {
    static constexpr std::pair<const char*, AddAction> kActions[] = {
        {"update", AddAction::Update},
        {"replace", AddAction::Replace},
        {"freshen", AddAction::Freshen}};
    static constexpr std::pair<const char*, PathMode> kPaths[] = {
        {"none", PathMode::None}, {"full", PathMode::Full}, {"relative", PathMode::Relative}};
    TOptionParser parser("add", usage);
    parser.Flag("-r|--recurse", out.recurse)
        .Flag("--move", out.move)
        .Option("--level", [&](const std::string& v) { return ApplyLevel(v, out.level); })
        .Option("--action",
                [&](const std::string& v) {
                    return Choose(v, kActions, out.action,
                                  "--action takes update, replace or freshen");
                })
        .Option("--paths",
                [&](const std::string& v) {
                    return Choose(v, kPaths, out.pathMode, "--paths takes none, full or relative");
                })
        .Value("--root", out.root)
        .List("--exclude", out.exclude)
        .List("--store", out.store)
        .Value("--password-file", out.passwordFile)
        .Option("--split", [&](const std::string& v) { return ApplySplit(v, out.splitSize); });
    std::vector<std::string> positional;
    // The check runs after every option has been applied, so it sees the final pathMode and root
    // whatever their order on the command line.
    auto status = parser.Parse(args, positional, [&]() -> std::string {
        if (positional.size() < 2) return "add needs an archive and at least one path";
        if (!out.root.empty() && out.pathMode != PathMode::Relative)
            return "--root goes with --paths relative";
        return {};
    });
    // A status means --help or a usage error. Returning here keeps positional from being indexed
    // when it may be short.
    if (status) return status;
    out.archive = positional[0];
    // The check guaranteed at least two positionals: the archive, then one or more paths.
    out.paths.assign(positional.begin() + 1, positional.end());
    return std::nullopt;
}

std::optional<int> ParseDeleteOptions(std::span<char*> args, DeleteOptions& out,
                                      const TOptionParser::TPrinter& usage) {
    std::vector<std::string> positional;
    auto status = TOptionParser("delete", usage).Parse(args, positional, [&] {
        return positional.size() < 2
                   ? std::string("delete needs an archive and at least one pattern")
                   : std::string();
    });
    if (status) return status;
    out.archive = positional[0];
    out.patterns.assign(positional.begin() + 1, positional.end());
    return std::nullopt;
}

std::optional<int> ParseCommentOptions(std::span<char*> args, CommentOptions& out,
                                       const TOptionParser::TPrinter& usage) {
    TOptionParser parser("comment", usage);
    // The optionals tell an option that was not given apart from one given with an empty value.
    parser.Value("--set", out.setText).Value("--from", out.fromFile).Value("--entry", out.entry);
    std::vector<std::string> positional;
    auto status = parser.Parse(args, positional, [&]() -> std::string {
        if (positional.size() != 1) return "comment needs exactly one archive";
        if (out.setText && out.fromFile) return "--set and --from exclude each other";
        return {};
    });
    if (status) return status;
    out.archive = positional[0];
    return std::nullopt;
}

std::optional<int> ParseRepairOptions(std::span<char*> args, RepairOptions& out,
                                      const TOptionParser::TPrinter& usage) {
    TOptionParser parser("repair", usage);
    // The value is stored before the check, but an empty one is refused, because empty output
    // means "use the default name".
    parser.Option("-o|--output", [&](const std::string& value) {
        out.output = value;
        return value.empty() ? std::string("option --output needs a value") : std::string();
    });
    std::vector<std::string> positional;
    auto status = parser.Parse(args, positional, [&] {
        return positional.size() != 1 ? std::string("repair needs exactly one archive")
                                      : std::string();
    });
    if (status) return status;
    out.archive = positional[0];
    return std::nullopt;
}

// The error text is printed only when the cancellation did not come from Ctrl-C.
int ReportCancelled(const char* command, const std::exception& error, bool byUser) {
    std::fprintf(stderr, "brx %s: %s\n", command,
                 byUser ? "Cancelled" : Printable(error.what()).c_str());
    return byUser ? kExitCancelled : 1;
}

void PrintWriteError(const char* command, const std::exception& error) {
    std::fprintf(stderr, "brx %s: %s", command, Printable(error.what()).c_str());
    // The repair hint is added only for a damaged archive, and not when the failing command is
    // repair itself. The newline is written after either form.
    auto* damaged = dynamic_cast<const EArchiveDamaged*>(&error);
    if (damaged && std::string_view(command) != "repair")
        std::fprintf(stderr, ". Run 'brx repair %s' to write a repaired copy.",
                     Printable(damaged->Archive()).c_str());
    std::fputc('\n', stderr);
}

}  // namespace brx::cli
