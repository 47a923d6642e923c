#include "cli/extract_options.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <string_view>

namespace brx::cli {
namespace {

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

bool ParseExtractOptions(std::span<char*> args, bool extractCommand, TExtractOptions& options,
                         std::string& error) {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            if (options.Archive.empty())
                options.Archive = arg;
            else
                options.Patterns.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "--help" || arg == "-h") {
            options.Help = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string_view> inlineValue;
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        auto takeValue = [&](std::string& out) {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = "option " + std::string(name) + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        bool known = true;
        std::string value;
        if (name == "--password-file") {
            if (!takeValue(value)) return false;
            options.PasswordFile = value;
        } else if (!extractCommand) {
            known = false;
        } else if (name == "-d") {
            if (!takeValue(value)) return false;
            options.DestDir = value;
        } else if (name == "--junk-paths") {
            options.JunkPaths = true;
        } else if (name == "--root") {
            if (!takeValue(value)) return false;
            options.Root = value;
        } else if (name == "--overwrite") {
            if (!takeValue(value)) return false;
            if (!ParseOverwrite(value, options.Overwrite)) {
                error = "--overwrite takes ask, always, never, newer or older, not '" + value + "'";
                return false;
            }
        } else {
            known = false;
        }
        if (!known) {
            error = "unknown option '" + std::string(arg) + "'";
            return false;
        }
        if (inlineValue && (name == "--junk-paths")) {
            error = "option --junk-paths takes no value";
            return false;
        }
    }
    if (options.Archive.empty() && !options.Help) {
        error = "no archive given";
        return false;
    }
    return true;
}

bool ReadPasswordFile(const std::string& path, std::string& password, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the password file " + path + ": " + std::strerror(errno);
        return false;
    }
    std::getline(in, password);
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return true;
}

}  // namespace brx::cli
