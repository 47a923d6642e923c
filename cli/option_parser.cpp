/*
 * Implements the shared option parser. Commands register options, each with a TApply callback that
 * stores or checks its value, then call Parse once. Parse reads every argument through ReadAll,
 * putting plain arguments into positional and handing option values to their callbacks. It then
 * checks for help and finally runs the command's own check. The callbacks write into variables
 * held by reference, which must outlive the Parse call.
 */
#include "cli/option_parser.h"

#include "app/term/printable.h"

namespace brx::cli {

TOptionParser::TOptionParser(std::string command, TPrinter usage, TPrinter help)
    : command_(std::move(command)), usage_(std::move(usage)), help_(std::move(help)) {
    if (!help_) help_ = usage_;
}

// Splits names on '|': '-r|--recurse' gives '-r' and '--recurse', and the loop ends once start
// passes the end. A later registration of the same spelling is never found, since Find returns the
// first match.
TOptionParser& TOptionParser::Add(std::string_view names, bool takesValue, TApply apply) {
    TOption option{{}, takesValue, std::move(apply)};
    for (size_t start = 0; start <= names.size();) {
        size_t bar = names.find('|', start);
        if (bar == std::string_view::npos) bar = names.size();
        option.names.emplace_back(names.substr(start, bar - start));
        start = bar + 1;
    }
    options_.push_back(std::move(option));
    return *this;
}

TOptionParser& TOptionParser::Flag(std::string_view names, bool& target) {
    return Add(names, false, [&target](const std::string&) {
        target = true;
        return std::string();
    });
}

TOptionParser& TOptionParser::Value(std::string_view names, std::string& target) {
    return Option(names, [&target](const std::string& value) {
        target = value;
        return std::string();
    });
}

TOptionParser& TOptionParser::Value(std::string_view names, std::optional<std::string>& target) {
    return Option(names, [&target](const std::string& value) {
        target = value;
        return std::string();
    });
}

TOptionParser& TOptionParser::List(std::string_view names, std::vector<std::string>& target) {
    return Option(names, [&target](const std::string& value) {
        target.push_back(value);
        return std::string();
    });
}

TOptionParser& TOptionParser::Option(std::string_view names, TApply apply) {
    return Add(names, true, std::move(apply));
}

const TOptionParser::TOption* TOptionParser::Find(std::string_view name) const {
    for (const TOption& option : options_)
        for (const std::string& n : option.names)
            if (n == name) return &option;
    return nullptr;
}

// The first usage error, or "". Stops at the first error; help is set by -h or --help.
std::string TOptionParser::ReadAll(std::span<char*> args, std::vector<std::string>& positional,
                                   bool& help) const {
    bool optionsEnded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        // An argument shorter than two characters or not starting with '-' is positional, so '-'
        // and '' pass through, as does every argument after '--'.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            help = true;
            continue;
        }
        std::string_view name = arg;
        std::optional<std::string> value;
        // Only long options split at '='. '--root=a=b' gives the name '--root' and the value
        // 'a=b', while '-d=x' is looked up whole.
        if (size_t eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = std::string(arg.substr(eq + 1));
        }
        const TOption* option = Find(name);
        if (!option) return "unknown option '" + std::string(name) + "'";
        if (!option->takesValue && value) return "option " + std::string(name) + " takes no value";
        if (option->takesValue && !value) {
            if (i + 1 >= args.size()) return "option " + std::string(name) + " needs a value";
            // The value is the next argument even when that argument starts with '-'.
            value = args[++i];
        }
        if (std::string error = option->apply(value.value_or("")); !error.empty()) return error;
    }
    return {};
}

std::optional<int> TOptionParser::Parse(std::span<char*> args, std::vector<std::string>& positional,
                                        const std::function<std::string()>& check) const {
    bool help = false;
    std::string error = ReadAll(args, positional, help);
    // Help wins over anything wrong elsewhere on the line.
    for (size_t i = 0; !help && i < args.size() && std::string_view(args[i]) != "--"; ++i)
        help = std::string_view(args[i]) == "-h" || std::string_view(args[i]) == "--help";
    if (help) {
        help_(stdout);
        return 0;
    }
    // check runs only when the arguments themselves were valid, so a command sees one error at a
    // time.
    if (error.empty() && check) error = check();
    if (!error.empty()) return UsageError(error);
    return std::nullopt;
}

int TOptionParser::UsageError(const std::string& reason) const {
    std::fprintf(stderr, "brx %s: %s\n", command_.c_str(), Printable(reason).c_str());
    usage_(stderr);
    return 2;
}

}  // namespace brx::cli
