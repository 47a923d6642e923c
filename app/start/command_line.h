#pragma once

// The command line of brindlex. A switch is an argument starting with "-", compared exactly
// with the table below; "--" ends the switches and the items of the job follow. A mode switch
// selects a batch mode (a later one wins); "--number N" reads a decimal number.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace brx {

// --wizard opens the batch wizard for compression, --wizard-extract for extraction.
enum class TWizardSwitch { None, Compression, Extraction };

struct TCommandLine {
    int CommandMode = 0;                         // the last mode switch given; 0 when none
    int FirstItemIndex = 0;                      // the argument after "--"; 0 when there is none
    int CommandNumber = 0;                       // the value of --number
    bool Help = false;                           // --help
    bool Version = false;                        // --version
    TWizardSwitch Wizard = TWizardSwitch::None;  // the last of --wizard, --wizard-extract
};

// The mode of a mode switch ("--extract-here" 14); 0 for any other text.
int ModeOfSwitch(std::string_view name);
// The switch of a mode; empty for a number that selects none.
std::string_view SwitchOfMode(int mode);

// args[0] is the program. True when the arguments ask for a command-line run: every argument
// before "--" (or to the end) is a known switch. A plain word or an unknown switch before "--"
// makes it false, as does --number without a decimal number after it that fits 32 bits (that
// one stops at once). --help, --version, --wizard and --wizard-extract are recorded and leave
// the result as it is.
bool ParseCommandLine(std::span<const std::string> args, TCommandLine& line);

// The items of the job: the arguments from FirstItemIndex on (none without "--").
std::vector<std::string> CommandLineItems(std::span<const std::string> args,
                                          const TCommandLine& line);

// True when argument 1 ends in ".zip", letter case ignored.
bool StartedWithArchive(std::span<const std::string> args);

// Writes where the program lives for other programs to find; nothing to do on Linux.
inline void RecordProgramPath() {}

}  // namespace brx
