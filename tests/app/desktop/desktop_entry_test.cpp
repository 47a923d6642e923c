// Desktop entries: Exec quoting that survives any program path, and reading values back.
#include "app/desktop/desktop_entry.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/fileutil/files.h"
#include "platform/errors.h"
#include "platform/run_program.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

const std::vector<std::string> kZip = {"application/zip"};

struct ExecCase {
    std::string Path;
    std::string ExecLine;  // as the file holds it
};

// Prints only the path, so gtest names a failing parameter by the program path.
std::ostream& operator<<(std::ostream& out, const ExecCase& c) {
    return out << c.Path;
}

class ExecQuoting : public testing::TestWithParam<ExecCase> {};

TEST_P(ExecQuoting, TheProgramPathRoundTripsAndTheEntryIsValid) {
    const ExecCase& c = GetParam();
    // The Exec line must appear verbatim on a line of its own. ExecProgram must give the path
    // back, splitting the Exec value must yield exactly the path and "%f", and
    // desktop-file-validate must accept the file.
    const std::string text = AssociationEntryText(c.Path, "%f", kZip);
    EXPECT_NE(text.find("\n" + c.ExecLine + "\n"), std::string::npos) << text;
    EXPECT_EQ(ExecProgram(text), c.Path);
    const auto exec = DesktopEntryValue(text, "Desktop Entry", "Exec");
    ASSERT_TRUE(exec);
    EXPECT_EQ(SplitExecValue(*exec), (std::vector<std::string>{c.Path, "%f"}));

    test::TestDir dir;
    std::ofstream(dir / "brindlex.desktop") << text;
    const TProgramRun check = RunProgram("desktop-file-validate", {dir / "brindlex.desktop"});
    EXPECT_TRUE(check.Succeeded()) << check.Output << check.Errors << text;
}

// Expected lines carry C++ escapes on top of the file's own. For example, path /a"quote/b expects
// Exec="/a\\"quote/b" %f: the quote gets a backslash, and that backslash is doubled by the string
// escaping of the file. Percent signs become %% whether quoted or not; the plain, percent-only and
// UTF-8 paths stay unquoted.
INSTANTIATE_TEST_SUITE_P(
    Paths, ExecQuoting,
    testing::Values(ExecCase{"/usr/bin/brindlex", "Exec=/usr/bin/brindlex %f"},
                    ExecCase{"/opt/my apps/brindlex", "Exec=\"/opt/my apps/brindlex\" %f"},
                    ExecCase{"/opt/100%/brindlex", "Exec=/opt/100%%/brindlex %f"},
                    ExecCase{"/opt/50% off/b%f", "Exec=\"/opt/50%% off/b%%f\" %f"},
                    ExecCase{"/a\"quote/b", "Exec=\"/a\\\\\"quote/b\" %f"},
                    ExecCase{"/back\\slash/b", "Exec=\"/back\\\\\\\\slash/b\" %f"},
                    ExecCase{"/x$HOME/`id`/b", "Exec=\"/x\\\\$HOME/\\\\`id\\\\`/b\" %f"},
                    ExecCase{"/t~/a'b;c&d|e<f>g*h?i#j(k)l/b",
                             "Exec=\"/t~/a'b;c&d|e<f>g*h?i#j(k)l/b\" %f"},
                    ExecCase{"/home/用户/程序/brindlex", "Exec=/home/用户/程序/brindlex %f"}));

TEST(DesktopEntryTest, APathAnExecKeyCannotHoldIsRefused) {
    // The three paths hold a newline, a tab and a byte that is not valid UTF-8; each must make
    // AssociationEntryText throw EBrxError.
    for (const char* path : {"/a\nb/brindlex", "/a\tb", "/bad\xff/utf8"})
        EXPECT_THROW(AssociationEntryText(path, "%f", kZip), EBrxError) << path;
}

TEST(DesktopEntryTest, SplittingExecValues) {
    using Args = std::vector<std::string>;
    // Runs of spaces and tabs separate arguments, and quotes keep "b c" together as one argument.
    EXPECT_EQ(SplitExecValue("a  \"b c\"\t%F"), (Args{"a", "b c", "%F"}));
    // An empty pair of quotes still yields an empty argument.
    EXPECT_EQ(SplitExecValue("\"\" x"), (Args{"", "x"}));
    // Inside quotes a backslash escapes \, ", $ and `, giving the single argument a\b"c$d`e.
    EXPECT_EQ(SplitExecValue("\"a\\\\b\\\"c\\$d\\`e\""), (Args{"a\\b\"c$d`e"}));
    // Outside quotes, %% becomes a single %.
    EXPECT_EQ(SplitExecValue("100%%"), (Args{"100%"}));
    // An unclosed quote gives nullopt rather than a partial list, whereas an empty value gives an
    // empty list.
    EXPECT_EQ(SplitExecValue("\"unclosed"), std::nullopt);
    EXPECT_EQ(SplitExecValue(""), Args{});
}

TEST(DesktopEntryTest, ValuesComeFromTheirGroupAndKeyExactly) {
    // The text holds traps: an Exec in a comment line, an Exec in another group, a localized key,
    // spaces around '=' and the value, escapes in a value, and a second Exec in the same group.
    const std::string text =
        "# Exec=comment\n"
        "[Other]\nExec=wrong\n"
        "[Desktop Entry]\n"
        "Name[zh_CN]=名称\n"
        "Name = Brindlex \n"
        "Exec=first\\sline\\nnext\\\\end\n"
        "Exec=second\n"
        "[Desktop Action new]\nName=New\n";
    // Spaces around the key and the value are trimmed.
    EXPECT_EQ(DesktopEntryValue(text, "Desktop Entry", "Name"), "Brindlex");
    EXPECT_EQ(DesktopEntryValue(text, "Desktop Entry", "Name[zh_CN]"), "名称");
    EXPECT_EQ(DesktopEntryValue(text, "Desktop Entry", "Exec"), "first line\nnext\\end");
    EXPECT_EQ(DesktopEntryValue(text, "Desktop Entry", "Comment"), std::nullopt);
    // Group names match case-sensitively.
    EXPECT_EQ(DesktopEntryValue(text, "desktop entry", "Name"), std::nullopt);
    EXPECT_EQ(DesktopEntryValue(text, "Desktop Action new", "Name"), "New");
    // An entry without an Exec key names no program.
    EXPECT_EQ(ExecProgram("[Desktop Entry]\nName=x\n"), std::nullopt);
}

// The shipped entry (installed for everyone) and the one the association writes for the user
// (which hides it) describe the program alike; only the command differs.
TEST(DesktopEntryTest, TheShippedEntryAndTheAssociationsEntryAgree) {
    const std::string shippedPath = std::string(BRX_SOURCE_DIR) + "/data/brindlex.desktop";
    const TProgramRun check = RunProgram("desktop-file-validate", {shippedPath});
    EXPECT_TRUE(check.Succeeded()) << check.Output << check.Errors;

    const std::string shipped = ReadWholeFile(shippedPath);
    const std::string written = AssociationEntryText("/usr/bin/brindlex", "%f", kZip);
    // The shipped entry runs the program by name with %F, while the written one uses the full path
    // and %f, so Exec is left out of the key-by-key comparison below.
    EXPECT_EQ(DesktopEntryValue(shipped, "Desktop Entry", "Exec"), "brindlex %F");
    int compared = 0;
    std::istringstream lines(shipped);
    for (std::string line; std::getline(lines, line);) {
        const std::string key = line.substr(0, line.find('='));
        // Lines without '=' (group headers, blank lines) are skipped before their key is used.
        if (line.find('=') == line.npos || key == "Exec") continue;
        EXPECT_EQ(DesktopEntryValue(written, "Desktop Entry", key),
                  DesktopEntryValue(shipped, "Desktop Entry", key))
            << key;
        ++compared;
    }
    // At least ten keys must have been compared, so a shipped file that is empty or cut short
    // cannot pass by comparing nothing.
    EXPECT_GE(compared, 10);
    EXPECT_EQ(DesktopEntryValue(written, "Desktop Entry", "MimeType"), "application/zip;");
    // The user's entry hides the shipped one, so it offers the same actions, run by its program.
    const auto actions = DesktopEntryValue(shipped, "Desktop Entry", "Actions");
    ASSERT_TRUE(actions);
    std::istringstream ids(*actions);
    // Actions is a ';'-separated list; getline on ';' yields each id, and the trailing ';' adds no
    // empty id.
    for (std::string id; std::getline(ids, id, ';');) {
        const std::string group = "Desktop Action " + id;
        for (const char* key : {"Name", "Name[zh_CN]", "Name[zh_TW]", "Icon"})
            EXPECT_EQ(DesktopEntryValue(written, group, key),
                      DesktopEntryValue(shipped, group, key))
                << group << " " << key;
        const auto exec = DesktopEntryValue(shipped, group, "Exec");
        ASSERT_TRUE(exec) << group;
        // Each action's Exec in the written entry is the shipped one with /usr/bin/ in front, the
        // folder of the program path used above.
        EXPECT_EQ(DesktopEntryValue(written, group, "Exec"), "/usr/bin/" + *exec) << group;
    }
}

// The shipped metainfo file is validated offline, with --no-net.
TEST(DesktopEntryTest, TheShippedMetainfoIsValid) {
    const TProgramRun check = RunProgram(
        "appstreamcli", {"validate", "--no-net",
                         std::string(BRX_SOURCE_DIR) + "/data/org.brindlex.brindlex.metainfo.xml"});
    EXPECT_TRUE(check.Succeeded()) << check.Output << check.Errors;
}

}  // namespace
}  // namespace brx
