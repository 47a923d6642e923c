/*
 * Turns the program's arguments into a TCommandLine. One table maps each mode switch's text to its
 * mode number, and ModeOfSwitch and SwitchOfMode read it in both directions. ParseCommandLine
 * walks the arguments from index 1 and records switches until "--"; CommandLineItems later uses
 * the position recorded there to cut out the job's items. StartedWithArchive looks only at
 * argument 1.
 */
#include "app/start/command_line.h"

#include <algorithm>
#include <charconv>
#include <iterator>

#include "app/jobs/extract_mode.h"

namespace brx {

namespace {

struct TSwitch {
    std::string_view Name;
    int Mode;
};

// Lookup is by exact text, so order does not matter for matching; mode 16 has no switch here, and
// 0 stays free to mean no mode switch.
constexpr TSwitch kModeSwitches[] = {
    {"--zip-ask", 1},
    {"--zip-to-root", 2},
    {"--zip", 3},
    {"--zip-mail", 4},
    {"--zip-mail-alt", 5},
    {"--zip-folders-ask", 6},
    {"--zip-folders-recursive", 7},
    {"--zip-folders", 8},
    {"--zip-files-ask", 9},
    {"--zip-files-recursive", 10},
    {"--zip-files", 11},
    {"--extract-ask", 12},
    {"--extract-to-root", 13},
    {"--extract-here", 14},
    {"--extract-to-folders", 15},
    {"--extract-to-root-recursive", 17},
    {"--extract-here-recursive", 18},
    {"--extract-to-folders-recursive", 19},
    {"--nothing", 20},
    {"--about", 21},
};

constexpr std::string_view kNumberSwitch = "--number";
constexpr std::string_view kItemListSwitch = "--";

// One or more decimal digits that fit a signed 32-bit number.
bool ReadNumber(std::string_view text, int& value) {
    // The digit check comes first because from_chars would accept a leading minus sign; from_chars
    // then rejects what does not fit an int, so 99999999999 gives an out-of-range error and false.
    if (text.empty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

int ModeOfSwitch(std::string_view name) {
    for (const TSwitch& s : kModeSwitches)
        if (s.Name == name) return s.Mode;
    return 0;
}

std::string_view SwitchOfMode(int mode) {
    for (const TSwitch& s : kModeSwitches)
        if (s.Mode == mode) return s.Name;
    return {};
}

bool ParseCommandLine(std::span<const std::string> args, TCommandLine& line) {
    if (args.size() <= 1) return false;
    bool result = true;
    for (size_t i = 1; i < args.size();) {
        std::string_view a = args[i];
        if (!a.starts_with('-')) {
            result = false;
            ++i;
            continue;
        }
        if (a == kNumberSwitch) {
            // A missing or bad number ends parsing at once with false, even if later arguments are
            // valid; from_chars leaves CommandNumber unchanged on error.
            if (i + 1 >= args.size() || !ReadNumber(args[i + 1], line.CommandNumber)) return false;
            i += 2;
        } else if (int mode = ModeOfSwitch(a)) {
            line.CommandMode = mode;
            ++i;
        } else if (a == kItemListSwitch) {
            // The items start after "--"; when "--" is the last argument this index equals
            // args.size(), which CommandLineItems treats as no items.
            line.FirstItemIndex = int(i + 1);
            break;
        } else {
            if (a == "--help" || a == "-h")
                line.Help = true;
            else if (a == "--version")
                line.Version = true;
            else if (a == "--wizard")
                line.Wizard = TWizardSwitch::Compression;
            else if (a == "--wizard-extract")
                line.Wizard = TWizardSwitch::Extraction;
            else
                result = false;
            ++i;
        }
    }
    return result;
}

std::vector<std::string> CommandLineItems(std::span<const std::string> args,
                                          const TCommandLine& line) {
    if (line.FirstItemIndex <= 0 || size_t(line.FirstItemIndex) >= args.size()) return {};
    return {args.begin() + line.FirstItemIndex, args.end()};
}

bool StartedWithArchive(std::span<const std::string> args) {
    return args.size() > 1 && HasZipExtension(args[1]);
}

}  // namespace brx
