// Merging Brindlex's actions into Thunar's uca.xml: the user's actions stay byte for byte, ours
// replace earlier ones, and the merged file is well-formed XML.
#include "app/desktop/thunar_actions.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/fileutil/files.h"
#include "platform/run_program.h"
#include "tests/app/desktop/desktop_home.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

// The shipped actions, read from the source tree once for every case.
const std::string kOurs =
    ReadWholeFile(std::string(BRX_SOURCE_DIR) + "/data/Thunar/brindlex-actions.xml");

const std::string kHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<actions>\n";
const std::string kUser =
    "<action>\n\t<icon>utilities-terminal</icon>\n\t<name>Open Terminal Here</name>\n"
    "\t<unique-id>1234-1</unique-id>\n\t<command>exo-open --launch TerminalEmulator &quot;%f"
    "&quot;</command>\n\t<patterns>*</patterns>\n\t<directories/>\n</action>\n";
// An action whose unique-id starts with "brindlex-" but is not among the shipped ones; merging
// must drop it.
const std::string kOldOurs =
    "\t<action>\n\t\t<name>Old</name>\n\t\t<unique-id>brindlex-gone</unique-id>\n"
    "\t\t<command>brindlex --nothing -- %F</command>\n\t</action>\n";

struct MergeCase {
    std::string Name;
    std::string Before;  // uca.xml as the user has it
    std::string After;   // with ours merged; "" for "refused"
};

std::ostream& operator<<(std::ostream& out, const MergeCase& c) {
    return out << c.Name;
}

// The expected files show the rules. A missing or blank file gets a fresh document, and a user's
// actions stay where they were while ours go just before </actions>. CRLF and a missing final line
// end are kept, a closing tag on the same line gets a line end before ours, and a commented-out
// action of ours is left alone. A file with no </actions> is refused.
const MergeCase kMergeCases[] = {
    {"Missing", "", kHead + kOurs + "</actions>\n"},
    {"Blank", " \n", kHead + kOurs + "</actions>\n"},
    {"Empty list", kHead + "</actions>\n", kHead + kOurs + "</actions>\n"},
    {"User action kept", kHead + kUser + "</actions>\n", kHead + kUser + kOurs + "</actions>\n"},
    {"Ours replaced, theirs around them stay", kHead + kUser + kOldOurs + kUser + "</actions>\n",
     kHead + kUser + kUser + kOurs + "</actions>\n"},
    {"CRLF and no final line end",
     kHead + "<action><unique-id>x</unique-id></action>\r\n</actions>",
     kHead + "<action><unique-id>x</unique-id></action>\r\n" + kOurs + "</actions>"},
    {"Closing tag shares a line", kHead + "<action><unique-id>x</unique-id></action></actions>\n",
     kHead + "<action><unique-id>x</unique-id></action>\n" + kOurs + "</actions>\n"},
    {"Commented action of ours is left",
     kHead + "<!-- <action><unique-id>brindlex-x</unique-id></action> -->\n</actions>\n",
     kHead + "<!-- <action><unique-id>brindlex-x</unique-id></action> -->\n" + kOurs +
         "</actions>\n"},
    {"Not closed", kHead + kUser, ""},
};

// Blank means only spaces, CR and LF; such a file is merged like a missing one.
bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \r\n") == std::string::npos;
}

class ThunarMerge : public testing::TestWithParam<MergeCase> {};

TEST_P(ThunarMerge, KeepsTheUsersBytesAndRemovesOursAgain) {
    const MergeCase& c = GetParam();
    ASSERT_TRUE(HasOurActions(kOurs));
    if (c.After.empty()) {
        EXPECT_THROW(MergeOurActions(c.Before, kOurs), EThunarActionsError);
        return;
    }
    const std::string merged = MergeOurActions(c.Before, kOurs);
    EXPECT_EQ(merged, c.After);
    EXPECT_TRUE(HasOurActions(merged));
    // Merging an already merged file must change nothing.
    EXPECT_EQ(MergeOurActions(merged, kOurs), merged) << "merging twice";
    const std::string removed = RemoveOurActions(merged);
    EXPECT_FALSE(HasOurActions(removed));
    // Taking ours out again gives the user's file back, unless merging had to add a line end
    // or there was no file, or an old action of ours.
    const bool roundTrips = !HasOurActions(c.Before) && !IsBlank(c.Before) &&
                            c.Name != "Closing tag shares a line" && !c.Name.starts_with("Ours");
    if (roundTrips) {
        EXPECT_EQ(removed, c.Before);
    }

    test::TestDir dir;
    const std::string file = dir / "uca.xml";
    // Binary mode keeps CRLF as it is, so xmllint sees the merged bytes exactly.
    std::ofstream(file, std::ios::binary) << merged;
    const TProgramRun lint = RunProgram("xmllint", {"--noout", file});
    EXPECT_TRUE(lint.Succeeded()) << lint.Output << merged;
}

// gtest parameter names must be alphanumeric, so other characters are dropped; for example "Empty
// list" becomes "Emptylist".
INSTANTIATE_TEST_SUITE_P(Cases, ThunarMerge, testing::ValuesIn(kMergeCases), [](const auto& info) {
    std::string name;
    for (char ch : info.param.Name)
        if (std::isalnum(static_cast<unsigned char>(ch))) name += ch;
    return name;
});

// Every entry of ours is an action of its own with Thunar's elements and a command that runs
// Brindlex alone with the selection after "--".
TEST(ThunarActions, OursAreCompleteActions) {
    size_t count = 0;
    // Each action runs from its "<action>" to the next "</action>". Stepping at one past the match
    // moves the search on to the next action.
    for (size_t at = 0; (at = kOurs.find("<action>", at)) != std::string::npos; ++at) {
        const std::string action = kOurs.substr(at, kOurs.find("</action>", at) - at);
        for (const char* element : {"<icon>brindlex</icon>", "<unique-id>brindlex-",
                                    "<command>brindlex --", " -- %F</command>", "<patterns>",
                                    "<name xml:lang=\"zh_CN\">", "<name xml:lang=\"zh_TW\">"})
            EXPECT_NE(action.find(element), std::string::npos) << element << "\n" << action;
        ++count;
    }
    // The shipped file holds exactly seven actions.
    EXPECT_EQ(count, 7u);
}

TEST(ThunarActions, TheFileIsWrittenWholeAndRemovingLeavesTheUsersFile) {
    test::DesktopHome home;
    const std::string user = kHead + kUser + "</actions>\n";
    // Removing when there is no uca.xml must not create one.
    RemoveThunarActions();  // nothing there: nothing made
    EXPECT_FALSE(std::filesystem::exists(ThunarActionsPath()));
    std::filesystem::create_directories(home / "config/Thunar");
    std::ofstream(ThunarActionsPath(), std::ios::binary) << user;
    AddThunarActions(kOurs);
    EXPECT_EQ(ReadWholeFile(ThunarActionsPath()), kHead + kUser + kOurs + "</actions>\n");
    RemoveThunarActions();
    EXPECT_EQ(ReadWholeFile(ThunarActionsPath()), user);
    std::ofstream(ThunarActionsPath(), std::ios::binary) << kHead << kUser;
    // A file without </actions> makes AddThunarActions throw, and the file must stay byte for byte
    // as it was.
    EXPECT_THROW(AddThunarActions(kOurs), EThunarActionsError);
    EXPECT_EQ(ReadWholeFile(ThunarActionsPath()), kHead + kUser) << "a damaged file is left";
    for (const auto& entry : std::filesystem::directory_iterator(home / "config/Thunar"))
        EXPECT_EQ(entry.path().filename(), "uca.xml") << "no temporary file is left";
}

}  // namespace
}  // namespace brx
