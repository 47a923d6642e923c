// The archive names the wizard proposes and the folder it shows after a run.
#include "app/wizard/wizard_targets.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::TestDir;

// Writes one byte so the path exists as a regular file; the temporary stream is closed at the end
// of the statement.
void Touch(const std::string& path) {
    std::ofstream(path) << "x";
}

// The files and folders exist on disk before the calls. Only the last extension is replaced
// ("archive.tar.gz" gives "archive.tar.zip"), and a name that starts with a dot keeps it whole.
// With single false, the name comes from the folder that holds the source, whatever the source is.
TEST(WizardArchiveName, NamedAfterTheSources) {
    TestDir dir;
    fs::create_directories(dir / "d/a");
    Touch(dir / "d/x.txt");
    Touch(dir / "d/archive.tar.gz");
    Touch(dir / "d/.hidden");
    struct Case {
        std::string path;
        bool single;
        std::string expected;
    } cases[] = {
        {dir / "d/x.txt", true, dir / "d/x.zip"},
        {dir / "d/archive.tar.gz", true, dir / "d/archive.tar.zip"},
        {dir / "d/.hidden", true, dir / "d/.hidden.zip"},
        {dir / "d/a", true, dir / "d/a.zip"},       // a folder: beside it
        {dir / "d/a/", true, dir / "d/a/a.zip"},    // a folder given with "/": inside it
        {dir / "d/x.txt", false, dir / "d/d.zip"},  // several: after the folder holding them
        {dir / "d/a", false, dir / "d/d.zip"},
        {"/", true, "/root.zip"},  // the root has no name of its own
    };
    // The message carries both the path and the flag, so a failing case can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(GetAllToOneDesFullName(c.path, c.single), c.expected) << c.path << c.single;
}

// A taken name gets "(n)" with the lowest free n from 2. A stem ending in "(digits)" has that
// number replaced ("x(1)" gives "x(2)"). A non-number, a parenthesis inside the stem, or a stem
// that is only "(7)" gets "(2)" appended instead.
TEST(WizardArchiveName, ExistingNamesGetTheNextFreeNumber) {
    struct Case {
        const char* name;
        std::vector<std::string> existing;
        const char* source;
        const char* expected;
    } cases[] = {
        {"first taken", {"x.zip"}, "x.txt", "x(2).zip"},
        {"two taken", {"x.zip", "x(2).zip"}, "x.txt", "x(3).zip"},
        {"a gap is taken", {"x.zip", "x(3).zip"}, "x.txt", "x(2).zip"},
        {"a folder counts as taken", {"x.zip/"}, "x.txt", "x(2).zip"},
        {"a numbered name continues", {"x(1).zip"}, "x(1).txt", "x(2).zip"},
        {"not a number", {"x(b).zip"}, "x(b).txt", "x(b)(2).zip"},
        {"a parenthesis that does not end the name", {"x(1)y.zip"}, "x(1)y.txt", "x(1)y(2).zip"},
        {"a parenthesis first", {"(7).zip"}, "(7).txt", "(7)(2).zip"},
        {"free", {}, "x.txt", "x.zip"},
    };
    // Each case gets its own folder, so names taken in one case do not carry into the next.
    for (const Case& c : cases) {
        TestDir dir;
        for (const std::string& e : c.existing) {
            // An entry ending in "/" is made as a folder, which must count as taken just like a
            // file.
            if (e.back() == '/')
                fs::create_directory(dir / e.substr(0, e.size() - 1));
            else
                Touch(dir / e);
        }
        // The source itself is created next to the existing names.
        Touch(dir / c.source);
        EXPECT_EQ(GetAllToOneDesFullName(dir / c.source, true), dir / c.expected) << c.name;
    }
}

// "a/" puts the archive inside the folder as "a.zip". That is already taken there, so the same
// numbering gives "a(2).zip".
TEST(WizardArchiveName, AFolderRunsArchiveInsideTheFolderIsMadeUnique) {
    TestDir dir;
    fs::create_directories(dir / "a");
    Touch(dir / "a/a.zip");
    EXPECT_EQ(GetAllToOneDesFullName(dir / "a/", true), dir / "a/a(2).zip");
}

// The typed name is trimmed. ".zip" is appended unless the name already ends in it in any letter
// case, so "backup.tar" gets a second extension. A bare name goes into CurrentDir; a name with any
// folder part, absolute or relative, is kept as typed. Blank input gives "".
TEST(WizardArchiveName, FinalNameGetsExtensionAndFolder) {
    struct Case {
        const char* typed;
        const char* expected;
    } cases[] = {
        {"backup", "/cur/backup.zip"},
        {"  backup.ZIP ", "/cur/backup.ZIP"},
        {"backup.tar", "/cur/backup.tar.zip"},
        {"/out/x", "/out/x.zip"},
        {"sub/x.zip", "sub/x.zip"},  // a folder part is kept as typed
        {"   ", ""},
    };
    for (const Case& c : cases) {
        TWizardState state;
        state.CurrentDir = "/cur";
        state.TargetArchiveName = c.typed;
        EXPECT_EQ(GetFinalFullTargetZipName(state), c.expected) << c.typed;
        // The final name is also stored back into the state, not only returned.
        EXPECT_EQ(state.TargetArchiveName, c.expected) << c.typed;
    }
}

// Order of choice: a ticked appointed path, trimmed, wins. Otherwise OneFolder with an archive
// shows the archive's folder, and the other modes with an archive show nothing. Without an
// archive, the first source's folder is shown, or in OneFolder the trimmed start folder. Combo
// text without the tick is ignored.
TEST(WizardOpenFolder, FolderShownAfterARun) {
    using P = TWizardProcessMode;
    struct Case {
        const char* name;
        P process;
        bool appointed;
        const char* path;
        const char* archive;
        const char* start;
        const char* expected;
    } cases[] = {
        {"appointed path", P::FilesAndFolders, true, " /out ", "/d/x.zip", "", "/out"},
        {"path left in the disabled combo", P::FilesAndFolders, false, "/out", "", "", "/d"},
        {"one folder with an archive", P::OneFolder, false, "", "/d/s.zip", "/d/s", "/d"},
        {"files with an archive", P::FilesAndFolders, false, "", "/d/x.zip", "", ""},
        {"folders with an archive", P::Folders, false, "", "/r/a/a.zip", "", ""},
        {"files without an archive", P::FilesAndFolders, false, "", "", "", "/d"},
        {"one folder without an archive", P::OneFolder, false, "", "", " /s ", "/s"},
    };
    for (const Case& c : cases) {
        TWizardState state;
        state.ProcessMode = c.process;
        state.Target.AppointedPath = c.appointed;
        state.Target.PathText = c.path;
        state.TargetArchiveName = c.archive;
        state.StartFolder = c.start;
        // Every case lists "/d/x.txt", so the fallback to the first source's folder shows up as
        // "/d".
        state.Sources.push_back({"/d/x.txt"});
        EXPECT_EQ(TargetFolderToOpen(state), c.expected) << c.name;
    }
    // A default state, with no sources, archive or folder, gives an empty path.
    TWizardState nothing;
    EXPECT_EQ(TargetFolderToOpen(nothing), "");
}

}  // namespace
}  // namespace brx
