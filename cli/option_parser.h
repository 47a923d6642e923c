#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brx::cli {

// The arguments of one brx command, read the same way for every command: options may stand
// anywhere, "--" ends them, "-" and "" are plain arguments, "--name=value" and "--name value"
// both give a value. "-h" or "--help" prints the help (exit 0); wrong usage prints
// "brx COMMAND: reason" and the usage on stderr (exit 2).
//
//     TOptionParser p("delete", PrintUsage);
//     p.Flag("-r|--recurse", recurse).Value("--root", root);
//     if (auto status = p.Parse(args, positional, [&] { return CheckPositional(); }))
//         return *status;
class TOptionParser {
  public:
    using TPrinter = std::function<void(std::FILE* out)>;
    // Checks and stores an option's value; returns why the value is wrong, or "".
    using TApply = std::function<std::string(const std::string& value)>;

    // help is what --help prints; by default the usage.
    TOptionParser(std::string command, TPrinter usage, TPrinter help = {});

    // names: one or more spellings separated by "|", such as "-r|--recurse".
    TOptionParser& Flag(std::string_view names, bool& target);
    TOptionParser& Value(std::string_view names, std::string& target);
    TOptionParser& Value(std::string_view names, std::optional<std::string>& target);
    // Each occurrence appends its value.
    TOptionParser& List(std::string_view names, std::vector<std::string>& target);
    TOptionParser& Option(std::string_view names, TApply apply);

    // nullopt when the arguments are valid: the command goes on. Otherwise the exit status the
    // command returns. The arguments that are not options land in positional; check runs once
    // all are read and returns a usage error, or "".
    std::optional<int> Parse(std::span<char*> args, std::vector<std::string>& positional,
                             const std::function<std::string()>& check = {}) const;

    // Reports wrong usage found by the command itself; returns 2.
    int UsageError(const std::string& reason) const;

  private:
    struct TOption {
        std::vector<std::string> names;
        bool takesValue;
        TApply apply;
    };
    TOptionParser& Add(std::string_view names, bool takesValue, TApply apply);
    const TOption* Find(std::string_view name) const;
    std::string ReadAll(std::span<char*> args, std::vector<std::string>& positional,
                        bool& help) const;

    std::string command_;
    TPrinter usage_;
    TPrinter help_;
    std::vector<TOption> options_;
};

}  // namespace brx::cli
