// The brindlex command line: which arguments make a command-line run, the mode, the items and
// the number; and what a start then does.
#include "app/start/command_line.h"

#include <gtest/gtest.h>

#include "app/start/program_start.h"

namespace brx {
namespace {

// One row: the arguments after the program name, whether ParseCommandLine reports a command-line
// run, and the mode, first item index and number it leaves in the line. It also holds the start
// kind and items that PlanStart derives from the same arguments.
struct TParseCase {
    std::vector<std::string> Args;  // after the program
    bool Run;
    int Mode;
    int FirstItem;
    int Number;
    TStartKind Start;
    std::vector<std::string> Items;
};

// Lets gtest name a failing row by its arguments instead of printing the struct's bytes.
void PrintTo(const TParseCase& c, std::ostream* os) {
    for (const std::string& a : c.Args) *os << a << ' ';
}

class ParseCommandLineTest : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseCommandLineTest, Table) {
    const TParseCase& c = GetParam();
    // args[0] is the program path, so FirstItemIndex counts it. In "--extract-to-folders -- a.zip"
    // the item a.zip is at index 3.
    std::vector<std::string> args = {"/usr/bin/brindlex"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    TCommandLine line;
    // The return value and the fields are checked separately, because a parse that stops early
    // still leaves what it had read. "--extract-here a.zip -- b.zip" returns false yet keeps mode
    // 14 and FirstItemIndex 4.
    EXPECT_EQ(ParseCommandLine(args, line), c.Run);
    EXPECT_EQ(line.CommandMode, c.Mode);
    EXPECT_EQ(line.FirstItemIndex, c.FirstItem);
    EXPECT_EQ(line.CommandNumber, c.Number);
    // PlanStart works from the raw arguments on its own. Its items are filled only for the
    // Extraction and Compression kinds.
    TStartPlan plan = PlanStart(args);
    EXPECT_EQ(plan.Kind, c.Start);
    EXPECT_EQ(plan.Items, c.Items);
}

using K = TStartKind;
// A mode with no items plans Usage, and "--" with no mode plans Nothing. A plain word, wrong
// letter case, a single dash or a bad number makes the parse fail and the start interactive. A bad
// number also leaves mode, index and number at 0. The largest accepted number is 2147483647, and
// one more fails. --help and --version win over any mode.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCommandLineTest,
    ::testing::Values(
        TParseCase{{}, false, 0, 0, 0, K::Interactive, {}},
        TParseCase{{"a.zip"}, false, 0, 0, 0, K::Interactive, {}},
        TParseCase{{"--extract-to-folders", "--", "a.zip", "b.zip"},
                   true,
                   15,
                   3,
                   0,
                   K::Extraction,
                   {"a.zip", "b.zip"}},
        // The later mode wins; the items may look like switches.
        TParseCase{
            {"--zip", "--extract-here", "--", "-x.zip"}, true, 14, 4, 0, K::Extraction, {"-x.zip"}},
        // Every mode switch of the table.
        TParseCase{{"--zip-ask", "--", "f"}, true, 1, 3, 0, K::Compression, {"f"}},
        TParseCase{{"--zip-to-root", "--", "f"}, true, 2, 3, 0, K::Compression, {"f"}},
        TParseCase{{"--zip-mail", "--", "f"}, true, 4, 3, 0, K::Compression, {"f"}},
        TParseCase{{"--zip-mail-alt", "--", "f"}, true, 5, 3, 0, K::Compression, {"f"}},
        TParseCase{{"--zip-folders-ask", "--", "f"}, true, 6, 3, 0, K::Compression, {"f"}},
        TParseCase{{"--zip-folders-recursive", "--", "f"}, true, 7, 3, 0, K::Compression, {"f"}},
        TParseCase{{"--zip-folders", "--", "f"}, true, 8, 3, 0, K::Compression, {"f"}},
        TParseCase{{"--zip-files-ask", "--", "f"}, true, 9, 3, 0, K::Compression, {"f"}},
        TParseCase{{"--zip-files-recursive", "--", "f"}, true, 10, 3, 0, K::Compression, {"f"}},
        TParseCase{{"--zip-files", "--", "f"}, true, 11, 3, 0, K::Compression, {"f"}},
        TParseCase{{"--extract-ask", "--", "f"}, true, 12, 3, 0, K::Extraction, {"f"}},
        TParseCase{{"--extract-to-root", "--", "f"}, true, 13, 3, 0, K::Extraction, {"f"}},
        TParseCase{
            {"--extract-to-root-recursive", "--", "f"}, true, 17, 3, 0, K::Extraction, {"f"}},
        TParseCase{{"--extract-here-recursive", "--", "f"}, true, 18, 3, 0, K::Extraction, {"f"}},
        TParseCase{
            {"--extract-to-folders-recursive", "--", "f"}, true, 19, 3, 0, K::Extraction, {"f"}},
        TParseCase{{"--nothing", "--", "f"}, true, 20, 3, 0, K::Nothing, {}},
        TParseCase{{"--about"}, true, 21, 0, 0, K::About, {}},
        // A mode without "--", or with nothing after it, has no items.
        TParseCase{{"--extract-here"}, true, 14, 0, 0, K::Usage, {}},
        TParseCase{{"--extract-here", "--"}, true, 14, 3, 0, K::Usage, {}},
        // The items without a mode: nothing at all.
        TParseCase{{"--", "a.zip"}, true, 0, 2, 0, K::Nothing, {}},
        // A plain word or an unknown switch before "--": the interactive start.
        TParseCase{{"--extract-here", "a.zip", "--", "b.zip"}, false, 14, 4, 0, K::Interactive, {}},
        TParseCase{{"--Extract-Here", "--", "a.zip"}, false, 0, 3, 0, K::Interactive, {}},
        TParseCase{{"-extract-here", "--", "a.zip"}, false, 0, 3, 0, K::Interactive, {}},
        // The number: decimal digits that fit 32 bits, else the parse stops at once.
        TParseCase{{"--number", "42", "--extract-here", "--", "a.zip"},
                   true,
                   14,
                   5,
                   42,
                   K::Extraction,
                   {"a.zip"}},
        TParseCase{
            {"--number", "2147483647", "--nothing"}, true, 20, 0, 2147483647, K::Nothing, {}},
        TParseCase{{"--number", "2147483648", "--extract-here", "--", "a.zip"},
                   false,
                   0,
                   0,
                   0,
                   K::Interactive,
                   {}},
        TParseCase{{"--number", "-1", "--extract-here", "--", "a.zip"},
                   false,
                   0,
                   0,
                   0,
                   K::Interactive,
                   {}},
        TParseCase{{"--extract-here", "--number"}, false, 14, 0, 0, K::Interactive, {}},
        TParseCase{{"--help"}, true, 0, 0, 0, K::Help, {}},
        TParseCase{{"--extract-here", "--version"}, true, 14, 0, 0, K::Version, {}}));

// --wizard and --wizard-extract pick the wizard's mode, and the later one wins. The wizard wins
// over a mode with items, --help wins over the wizard, and a near spelling leaves Wizard at None
// and the start interactive.
TEST(WizardSwitch, OpensTheWizardInItsModeWithoutItems) {
    struct Case {
        std::vector<std::string> Args;
        TWizardSwitch Wizard;
        TStartKind Start;
    };
    const Case cases[] = {
        {{"--wizard"}, TWizardSwitch::Compression, K::Wizard},
        {{"--wizard-extract"}, TWizardSwitch::Extraction, K::Wizard},
        {{"--wizard", "--wizard-extract"}, TWizardSwitch::Extraction, K::Wizard},
        {{"--extract-here", "--wizard", "--", "a.zip"}, TWizardSwitch::Compression, K::Wizard},
        {{"--wizard", "--help"}, TWizardSwitch::Compression, K::Help},
        {{"--wizards"}, TWizardSwitch::None, K::Interactive},
        {{"-wizard"}, TWizardSwitch::None, K::Interactive},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"brindlex"};
        args.insert(args.end(), c.Args.begin(), c.Args.end());
        const TStartPlan plan = PlanStart(args);
        EXPECT_EQ(plan.Line.Wizard, c.Wizard) << c.Args.front();
        EXPECT_EQ(plan.Kind, c.Start) << c.Args.front();
    }
}

// An archive argument is recognised by its .zip extension in any letter case; with no argument
// after the program name the answer is false.
TEST(StartedWithArchive, ByExtensionLetterCaseIgnored) {
    EXPECT_TRUE(StartedWithArchive(std::vector<std::string>{"brindlex", "/x/A.ZIP"}));
    EXPECT_FALSE(StartedWithArchive(std::vector<std::string>{"brindlex", "notes.txt"}));
    EXPECT_FALSE(StartedWithArchive(std::vector<std::string>{"brindlex"}));
}

// Collects the modes 0 to 21 that need a dialog. In the parse table these are --zip-ask,
// --zip-mail, --zip-mail-alt, --zip-folders-ask, --zip-files-ask, --extract-ask and --about.
TEST(ModeNeedsDialog, TheDialogModes) {
    std::vector<int> dialog;
    for (int mode = 0; mode <= 21; ++mode)
        if (ModeNeedsDialog(mode)) dialog.push_back(mode);
    EXPECT_EQ(dialog, (std::vector<int>{1, 4, 5, 6, 9, 12, 21}));
}

}  // namespace
}  // namespace brx
