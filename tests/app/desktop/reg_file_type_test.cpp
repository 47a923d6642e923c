// The association in a private home, checked with the desktop's own tools.
#include "app/desktop/reg_file_type.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/desktop/desktop_entry.h"
#include "app/desktop/mimeapps.h"
#include "app/fileutil/files.h"
#include "platform/run_program.h"
#include "tests/app/desktop/desktop_home.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

// Members are built in declaration order, so the private home is in place before the TRegFileType
// under test is made.
class RegFileTypeTest : public testing::Test {
  protected:
    test::DesktopHome home;
    TRegFileType reg;
};

TEST_F(RegFileTypeTest, AssociatesTheRunningProgramForThisUserOnly) {
    // By default ProgramPath is the running executable, as /proc/self/exe resolves it.
    EXPECT_EQ(reg.ProgramPath, fs::read_symlink("/proc/self/exe").string());
    EXPECT_FALSE(reg.IsAssociated());
    reg.Associate();
    EXPECT_TRUE(reg.IsAssociated());

    // The entry lands in XDG_DATA_HOME/applications, which DesktopHome puts inside its scratch
    // folder.
    EXPECT_EQ(reg.DesktopEntryPath(), home / "data/applications/brindlex.desktop");
    const TProgramRun check = RunProgram("desktop-file-validate", {reg.DesktopEntryPath()});
    EXPECT_TRUE(check.Succeeded()) << check.Output << check.Errors;
    // The default is checked twice: once with xdg-mime itself and once with the code's own reading
    // of mimeapps.list.
    EXPECT_EQ(test::DesktopHome::QueryDefault("application/zip"), "brindlex.desktop");
    EXPECT_EQ(UserDefaultApplications("application/zip"),
              std::vector<std::string>{"brindlex.desktop"});
    // update-desktop-database ran over the folder.
    EXPECT_NE(ReadWholeFile(home / "data/applications/mimeinfo.cache").find("brindlex.desktop"),
              std::string::npos);
    // The entry must have mode 0644; masking with perms::all drops the bits that are not
    // permissions.
    EXPECT_EQ(fs::status(reg.DesktopEntryPath()).permissions() & fs::perms::all, fs::perms(0644));
}

TEST_F(RegFileTypeTest, AProgramPathWithSpaceAndPercentRoundTrips) {
    // A path holding spaces and a percent sign must survive the Exec quoting and read back
    // exactly.
    reg.ProgramPath = "/opt/100% tested/my apps/brindlex";
    reg.Associate();
    EXPECT_TRUE(reg.IsAssociated());
    EXPECT_EQ(ExecProgram(ReadWholeFile(reg.DesktopEntryPath())), reg.ProgramPath);

    TRegFileType elsewhere;
    // A prefix of the associated path must not count as associated.
    elsewhere.ProgramPath = "/opt/100% tested/my apps";  // a prefix of the same path
    EXPECT_FALSE(elsewhere.IsAssociated());
}

TEST_F(RegFileTypeTest, AnotherDefaultOrAnOldEntryIsNotAssociatedUntilAssociated) {
    reg.Associate();
    // Another program took the type over.
    std::ofstream(home / "config/mimeapps.list")
        << "[Default Applications]\napplication/zip=other.desktop;brindlex.desktop;\n";
    EXPECT_FALSE(reg.IsAssociated());
    reg.Associate();
    EXPECT_TRUE(reg.IsAssociated());

    // The entry still names the program's old place (the program moved).
    TRegFileType moved;
    // Only the instance whose path the entry names counts as associated, so after moved
    // associates, reg no longer does.
    moved.ProgramPath = "/usr/local/bin/brindlex";
    EXPECT_FALSE(moved.IsAssociated());
    moved.Associate();
    EXPECT_TRUE(moved.IsAssociated());
    EXPECT_FALSE(reg.IsAssociated());
}

TEST_F(RegFileTypeTest, ADesktopSpecificListComesFirst) {
    reg.Associate();
    ::setenv("XDG_CURRENT_DESKTOP", "Brx-Test:GNOME", 1);
    std::ofstream(home / "config/brx-test-mimeapps.list")
        << "[Default Applications]\napplication/zip=other.desktop\n";
    EXPECT_FALSE(reg.IsAssociated());
    ::unsetenv("XDG_CURRENT_DESKTOP");
    EXPECT_TRUE(reg.IsAssociated());
}

struct FailingStep {
    const char* Tool;
    std::string Expected;  // the message
};

TEST_F(RegFileTypeTest, EveryFailingStepIsReported) {
    const FailingStep steps[] = {
        {"xdg-mime", "xdg-mime default brindlex.desktop application/zip: exit status 4: no way"},
        {"update-desktop-database",
         "update-desktop-database " + home / "data/applications" + ": exit status 4: no way"},
    };
    for (const FailingStep& step : steps) {
        home.StandIn(step.Tool, "echo no way >&2; exit 4");
        try {
            reg.Associate();
            ADD_FAILURE() << step.Tool << " failed unnoticed";
        } catch (const EAssociationError& e) {
            EXPECT_EQ(e.what(), step.Expected);
        }
        fs::remove(home / ("bin/" + std::string(step.Tool)));
    }
}

TEST_F(RegFileTypeTest, AnEntryThatCannotBeWrittenIsReported) {
    fs::create_directories(home / "data");
    // A plain file where the applications folder belongs makes writing the entry fail; a relative
    // program path is refused as well.
    std::ofstream(home / "data/applications") << "a file where the folder belongs";
    EXPECT_THROW(reg.Associate(), EAssociationError);
    reg.ProgramPath = "relative/brindlex";
    EXPECT_THROW(reg.Associate(), EAssociationError);
}

}  // namespace
}  // namespace brx
