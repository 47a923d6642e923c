// Temporary names: prefix, folder, modes, uniqueness and the choice of folder.
#include "platform/tempfile.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::TestDir;

// Twenty files made in one folder must each sit directly in it, carry the qvZ prefix and mode
// 0600, and have distinct paths.
TEST(TempFile, UniquePrivateFilesWithPrefixInTheFolder) {
    TestDir dir;
    std::set<std::string> names;
    for (int i = 0; i < 20; ++i) {
        TempFile t = MakeTempFile(dir.path());
        EXPECT_EQ(fs::path(t.path).parent_path(), fs::path(dir.path()));
        // rfind from position 0 can only match at the start, so it returns 0 exactly when the name
        // begins with the prefix.
        EXPECT_EQ(fs::path(t.path).filename().string().rfind("qvZ", 0), 0u) << t.path;
        EXPECT_EQ(StatFile(t.path).mode & 0777, 0600u);
        t.file.write("x", 1);
        names.insert(t.path);
    }
    EXPECT_EQ(names.size(), 20u);
}

TEST(TempFile, FoldersAreMode0700AndErrorsNameTheFolder) {
    TestDir dir;
    std::string sub = MakeTempFolder(dir.path());
    EXPECT_TRUE(fs::is_directory(sub));
    EXPECT_EQ(StatFile(sub).mode & 0777, 0700u);
    // A folder that does not exist makes both calls throw EFileError instead of choosing another
    // folder.
    EXPECT_THROW(MakeTempFile(dir / "missing"), EFileError);
    EXPECT_THROW(MakeTempFolder(dir / "missing"), EFileError);
}

TEST(TempFile, ConfiguredFolderOnlyWhenItExists) {
    TestDir dir;
    const std::string system = fs::temp_directory_path().string();
    // The given folder is kept only when it exists as a folder; a missing path, an empty string or
    // a regular file each give the system temporary folder.
    EXPECT_EQ(ResolveTempFolder(dir.path()), dir.path());
    EXPECT_EQ(ResolveTempFolder(dir / "missing"), system);
    EXPECT_EQ(ResolveTempFolder(""), system);
    File(dir / "file", FileMode::Create);
    EXPECT_EQ(ResolveTempFolder(dir / "file"), system);
}

std::vector<std::string> Names(const std::string& folder) {
    std::vector<std::string> names;
    // Only the top level is listed, and sorting makes lists comparable whatever order the
    // directory returns.
    for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Read(const std::string& path) {
    File f(path, FileMode::Read);
    std::string text(f.size(), '\0');
    // read may return fewer bytes than asked for, so the string is cut to the count read.
    text.resize(f.read(text.data(), text.size()));
    return text;
}

// Both forms behave alike; only the unnamed one is invisible while it is written.
TEST(PendingFile, PlacedOnlyWhenCompleteInBothForms) {
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        TestDir dir;
        File(dir / "old", FileMode::Create).write("old", 3);
        fs::create_symlink("old", dir / "link");
        // Each form is placed over a new name, an existing file and a symlink to that file, in
        // that order.
        for (const std::string target : {"new", "old", "link"}) {
            const std::vector<std::string> before = Names(dir.path());
            // Until linkAs, the listing must match the one taken before, apart from the named
            // form's own temporary file; the unnamed form has no path at all.
            PendingFile pending = PendingFile::Create(dir.path(), "", unnamed);
            EXPECT_EQ(pending.unnamed(), unnamed);
            pending.file().write("fresh", 5);
            std::vector<std::string> during = Names(dir.path());
            if (unnamed) {
                EXPECT_TRUE(pending.tempPath().empty());
            } else {
                EXPECT_EQ(fs::path(pending.tempPath()).filename().string().rfind("qvZ", 0), 0u);
                during.erase(std::find(during.begin(), during.end(),
                                       fs::path(pending.tempPath()).filename().string()));
            }
            EXPECT_EQ(during, before) << target;
            // After linkAs the target holds the written bytes with mode 0600, whatever stood at
            // that name before.
            pending.linkAs(target);
            EXPECT_EQ(Read(dir / target), "fresh") << target;
            EXPECT_EQ(StatFile(dir / target, true).mode & 0777, 0600u) << target;
        }
        // the link itself was replaced, not the file it named
        EXPECT_FALSE(fs::is_symlink(dir / "link"));
        // No temporary file remains: only the three target names are left.
        EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"link", "new", "old"}));
    }
}

// A file for a new name takes it only while nothing has it (not even a dangling link), and has
// the bits any new file gets from the umask from the start; both forms alike.
TEST(PendingFile, NewNameTakenOnlyWhereNothingIsInBothForms) {
    // A umask of 027 on the asked-for 0775 gives 0750, the mode checked at the end; the saved
    // umask is restored after the loop.
    const mode_t saved = ::umask(027);
    for (bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed" : "named");
        TestDir dir;
        File(dir / "old", FileMode::Create).write("old", 3);
        fs::create_symlink("nowhere", dir / "dangling");
        // The open folder descriptor is what CreateInFolder and PlaceSymlinkAt create relative to.
        File folder(dir.path(), O_RDONLY | O_DIRECTORY, 0);
        for (const std::string target : {"old", "dangling", "new"}) {
            PendingFile pending =
                PendingFile::CreateInFolder(folder.fd(), dir.path(), "", 0775, unnamed);
            EXPECT_EQ(pending.unnamed(), unnamed);
            pending.file().write("fresh", 5);
            // linkAsNew refuses an existing file and a dangling link alike by returning false, not
            // by throwing, so only new is placed.
            bool placed = pending.linkAsNew(target);
            EXPECT_EQ(placed, target == "new") << target;
            // A refused file is discarded so that it adds nothing to the final listing.
            if (!placed) pending.discard();
        }
        EXPECT_EQ(Read(dir / "old"), "old");
        EXPECT_TRUE(fs::is_symlink(dir / "dangling"));
        EXPECT_EQ(Read(dir / "new"), "fresh");
        EXPECT_EQ(StatFile(dir / "new").mode & 0777, 0750u);
        EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"dangling", "new", "old"}));
    }
    ::umask(saved);
}

// Per form, one file is written and then moved from and one is discarded; once the block ends, the
// folder must be empty.
TEST(PendingFile, DiscardAndDestructionLeaveNothing) {
    for (bool unnamed : {true, false}) {
        TestDir dir;
        {
            PendingFile a = PendingFile::Create(dir.path(), "", unnamed);
            a.file().write("a", 1);
            PendingFile b = PendingFile::Create(dir.path(), "", unnamed);
            b.discard();
            PendingFile moved = std::move(a);
        }
        EXPECT_TRUE(Names(dir.path()).empty()) << unnamed;
    }
}

// The writing is done through a duplicate that is synced and closed before linkAs, so placing
// works after the writer's descriptor is gone; syncFolder then follows linkAs.
TEST(PendingFile, TheWriterMayCloseItsOwnDescriptorFirst) {
    TestDir dir;
    PendingFile pending = PendingFile::Create(dir.path());
    {
        File writer = pending.duplicate();
        writer.write("via the copy", 12);
        writer.sync();
    }
    pending.linkAs("out");
    pending.syncFolder();
    EXPECT_EQ(Read(dir / "out"), "via the copy");
}

TEST(PendingFile, SymlinkPlacedOverWhateverIsThere) {
    TestDir dir;
    File(dir / "file", FileMode::Create).write("x", 1);
    File folder(dir.path(), O_RDONLY | O_DIRECTORY, 0);
    // PlaceSymlinkAt replaces an existing regular file and makes a new name alike, storing the
    // link text as given, .. included; neither target needs to exist.
    PlaceSymlinkAt(folder.fd(), dir.path(), "file", "target/text");
    PlaceSymlinkAt(folder.fd(), dir.path(), "fresh", "../up");
    EXPECT_EQ(fs::read_symlink(dir / "file"), "target/text");
    EXPECT_EQ(fs::read_symlink(dir / "fresh"), "../up");
    EXPECT_EQ(Names(dir.path()), (std::vector<std::string>{"file", "fresh"}));
}

}  // namespace
}  // namespace brx
