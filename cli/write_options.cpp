#include "cli/write_options.h"

#include <charconv>
#include <string_view>

#include "engine/compress/compress_errors.h"

namespace brx::cli {
namespace {

// Walks the arguments; options may stand anywhere, "--" ends them.
class ArgReader {
  public:
    explicit ArgReader(std::span<char*> args) : args_(args) {}
    bool Done() const { return i_ >= args_.size(); }
    std::string_view Next() { return args_[i_++]; }
    bool OptionsEnded() const { return optionsEnded_; }
    void EndOptions() { optionsEnded_ = true; }
    // The value of the option just read; false when it is missing.
    bool Value(std::string& out) {
        if (Done()) return false;
        out = args_[i_++];
        return true;
    }

  private:
    std::span<char*> args_;
    size_t i_ = 0;
    bool optionsEnded_ = false;
};

bool IsOption(const ArgReader& r, std::string_view arg) {
    return !r.OptionsEnded() && arg.size() > 1 && arg[0] == '-';
}

std::string Missing(std::string_view option) {
    return "option " + std::string(option) + " needs a value";
}

std::string ParseAddOption(std::string_view opt, ArgReader& r, AddOptions& out) {
    std::string value;
    if (opt == "-r" || opt == "--recurse") {
        out.recurse = true;
        return {};
    }
    if (opt == "--move") {
        out.move = true;
        return {};
    }
    static constexpr std::string_view kWithValue[] = {"--level",         "--action",  "--paths",
                                                      "--root",          "--exclude", "--store",
                                                      "--password-file", "--split"};
    bool known = false;
    for (std::string_view k : kWithValue) known = known || k == opt;
    if (!known) return "unknown option " + std::string(opt);
    if (!r.Value(value)) return Missing(opt);
    if (opt == "--level") {
        if (value.size() != 1 || value[0] < '0' || value[0] > '9') return "--level takes 0 to 9";
        out.level = value[0] - '0';
    } else if (opt == "--action") {
        if (value == "update")
            out.action = AddAction::Update;
        else if (value == "replace")
            out.action = AddAction::Replace;
        else if (value == "freshen")
            out.action = AddAction::Freshen;
        else
            return "--action takes update, replace or freshen";
    } else if (opt == "--paths") {
        if (value == "none")
            out.pathMode = PathMode::None;
        else if (value == "full")
            out.pathMode = PathMode::Full;
        else if (value == "relative")
            out.pathMode = PathMode::Relative;
        else
            return "--paths takes none, full or relative";
    } else if (opt == "--root") {
        out.root = value;
    } else if (opt == "--exclude") {
        out.exclude.push_back(value);
    } else if (opt == "--store") {
        out.store.push_back(value);
    } else if (opt == "--password-file") {
        out.passwordFile = value;
    } else {
        auto size = ParseSize(value);
        if (!size || *size < kMinSplitSize) return "--split takes a size of at least 64k";
        out.splitSize = *size;
    }
    return {};
}

}  // namespace

std::optional<uint64_t> ParseSize(const std::string& text) {
    uint64_t value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p == text.data() || value == 0) return std::nullopt;
    int shift = 0;
    if (p != end) {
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
    if (value > (UINT64_MAX >> shift)) return std::nullopt;
    return value << shift;
}

std::string ParseAddOptions(std::span<char*> args, AddOptions& out) {
    ArgReader r(args);
    std::vector<std::string> positional;
    while (!r.Done()) {
        std::string_view arg = r.Next();
        if (!r.OptionsEnded() && arg == "--") {
            r.EndOptions();
        } else if (IsOption(r, arg)) {
            if (std::string error = ParseAddOption(arg, r, out); !error.empty()) return error;
        } else {
            positional.emplace_back(arg);
        }
    }
    if (positional.size() < 2) return "add needs an archive and at least one path";
    out.archive = positional[0];
    out.paths.assign(positional.begin() + 1, positional.end());
    if (!out.root.empty() && out.pathMode != PathMode::Relative)
        return "--root goes with --paths relative";
    return {};
}

std::string ParseDeleteOptions(std::span<char*> args, DeleteOptions& out) {
    ArgReader r(args);
    std::vector<std::string> positional;
    while (!r.Done()) {
        std::string_view arg = r.Next();
        if (!r.OptionsEnded() && arg == "--")
            r.EndOptions();
        else if (IsOption(r, arg))
            return "unknown option " + std::string(arg);
        else
            positional.emplace_back(arg);
    }
    if (positional.size() < 2) return "delete needs an archive and at least one pattern";
    out.archive = positional[0];
    out.patterns.assign(positional.begin() + 1, positional.end());
    return {};
}

std::string ParseCommentOptions(std::span<char*> args, CommentOptions& out) {
    ArgReader r(args);
    std::vector<std::string> positional;
    while (!r.Done()) {
        std::string_view arg = r.Next();
        std::string value;
        if (!r.OptionsEnded() && arg == "--") {
            r.EndOptions();
        } else if (IsOption(r, arg)) {
            if (arg != "--set" && arg != "--from" && arg != "--entry")
                return "unknown option " + std::string(arg);
            if (!r.Value(value)) return Missing(arg);
            if (arg == "--set")
                out.setText = value;
            else if (arg == "--from")
                out.fromFile = value;
            else
                out.entry = value;
        } else {
            positional.emplace_back(arg);
        }
    }
    if (positional.size() != 1) return "comment needs exactly one archive";
    if (out.setText && out.fromFile) return "--set and --from exclude each other";
    out.archive = positional[0];
    return {};
}

std::string ParseRepairOptions(std::span<char*> args, RepairOptions& out) {
    ArgReader r(args);
    std::vector<std::string> positional;
    while (!r.Done()) {
        std::string_view arg = r.Next();
        if (!r.OptionsEnded() && arg == "--") {
            r.EndOptions();
        } else if (IsOption(r, arg)) {
            if (arg != "-o" && arg != "--output") return "unknown option " + std::string(arg);
            if (!r.Value(out.output) || out.output.empty()) return Missing(arg);
        } else {
            positional.emplace_back(arg);
        }
    }
    if (positional.size() != 1) return "repair needs exactly one archive";
    out.archive = positional[0];
    return {};
}

void PrintWriteError(const char* command, const std::exception& error) {
    std::fprintf(stderr, "brx %s: %s", command, Printable(error.what()).c_str());
    auto* damaged = dynamic_cast<const EArchiveDamaged*>(&error);
    if (damaged && std::string_view(command) != "repair")
        std::fprintf(stderr, ". Run 'brx repair %s' to write a repaired copy.",
                     Printable(damaged->Archive()).c_str());
    std::fputc('\n', stderr);
}

}  // namespace brx::cli
