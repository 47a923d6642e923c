// Path and file routines: replacing files without losing them, temporary names, labels.
#include "engine/stream/file_routines.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/dostime.h"
#include "platform/file.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::TestDir;

// Writes the text to a new file and then sets its mode with fchmod, so the mode is exact whatever
// the process umask.
void Put(const std::string& path, const std::string& text, mode_t mode = 0644) {
    File f(path, FileMode::Create);
    f.write(text.data(), text.size());
    ::fchmod(f.fd(), mode);
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string Get(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(FileRoutines, LeftRightAndShortNames) {
    EXPECT_EQ(RightStr("archive.zip", 4), ".zip");
    // A count past the length returns the whole string, at either end.
    EXPECT_EQ(RightStr("zip", 10), "zip");
    EXPECT_EQ(LeftStr("archive.zip", 7), "archive");
    EXPECT_EQ(LeftStr("a", 5), "a");
    // With false the path comes back unchanged.
    EXPECT_EQ(ConvertPathNames("/Some/Long Name.txt", false), "/Some/Long Name.txt");
}

TEST(FileRoutines, MoveReplacesTheTargetAtOnce) {
    TestDir dir;
    Put(dir / "new", "new contents");
    Put(dir / "old", "old");
    // The target is replaced with the new contents, and the source no longer exists.
    MoveOrCopyFile(dir / "new", dir / "old");
    EXPECT_EQ(Get(dir / "old"), "new contents");
    EXPECT_FALSE(fs::exists(dir / "new"));
    // A missing source makes ReplaceFile return false.
    EXPECT_FALSE(ReplaceFile(dir / "missing", dir / "old"));
    EXPECT_EQ(Get(dir / "old"), "new contents");  // a failed replace keeps the target
}

// /dev/shm is a separate file system on Linux, so rename cannot work and the copy must.
TEST(FileRoutines, CopyAcrossFileSystemsKeepsTheSourceAndItsMode) {
    TestDir dir;
    // A fresh folder is made under /dev/shm for the source.
    std::string shm = MakeTempFolder("/dev/shm", "brxtest");
    std::string source = shm + "/qvZsource";
    Put(source, std::string(100000, 'z'), 0640);
    Put(dir / "target.zip", "previous");
    MoveOrCopyFile(source, dir / "target.zip");
    EXPECT_EQ(Get(dir / "target.zip"), std::string(100000, 'z'));
    // The source's mode 0640 carries over to the target.
    EXPECT_EQ(StatFile(dir / "target.zip").mode & 0777, 0640u);
    EXPECT_TRUE(fs::exists(source));                                      // the caller removes it
    // The folder holds only the target, so no intermediate copy is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 1);  // no leftovers

    // A failed copy names both files and leaves the target as it was.
    EXPECT_THROW(MoveOrCopyFile(shm + "/missing", dir / "target.zip"), EBrxError);
    EXPECT_EQ(Get(dir / "target.zip"), std::string(100000, 'z'));
    fs::remove_all(shm);
}

TEST(FileRoutines, TempNamesDatesAndFolders) {
    TestDir dir;
    // MakeTempFileName creates the file itself, in the given folder.
    std::string temp = MakeTempFileName(dir.path());
    EXPECT_EQ(fs::path(temp).parent_path(), fs::path(dir.path()));
    EXPECT_EQ(fs::path(temp).filename().string().substr(0, 3), "qvZ");
    EXPECT_TRUE(fs::is_regular_file(temp));
    // An empty folder selects the system temporary folder.
    EXPECT_EQ(fs::path(MakeTempFileName("")).parent_path(), fs::temp_directory_path());

    SetFileMtimeNs(temp, int64_t(1700000001) * 1000000000);
    // DOS times keep seconds in steps of two; the odd second 1700000001 must give the value for
    // 1700000002.
    EXPECT_EQ(FileDateTime(temp), TimeToDosDateTime(std::time_t(1700000002)));
    EXPECT_TRUE(IsValidDosDateTime(FileDateTime(dir / "missing")));  // now

    // ForceDirectories creates every missing level.
    EXPECT_TRUE(ForceDirectories(dir / "a/b/c"));
    EXPECT_TRUE(DirectoryExists(dir / "a/b/c"));
    EXPECT_FALSE(DirectoryExists(temp));
    // It fails when one of the levels is a file.
    EXPECT_FALSE(ForceDirectories(temp + "/sub"));
}

TEST(FileRoutines, VolumeLabelsLiveInTheFolder) {
    TestDir dir;
    // A folder without a label gives an empty string.
    EXPECT_EQ(GetVolumeLabel(dir.path()), "");
    EXPECT_TRUE(SetVolumeLabel(dir.path(), "PKBACK# 001"));
    EXPECT_EQ(GetVolumeLabel(dir.path()), "PKBACK# 001");
    EXPECT_TRUE(SetVolumeLabel(dir.path(), "A much longer label"));
    // Labels longer than 11 characters are cut to 11.
    EXPECT_EQ(GetVolumeLabel(dir.path()), "A much long");  // 11 characters
    EXPECT_TRUE(SetVolumeLabel(dir.path(), ""));
    EXPECT_EQ(GetVolumeLabel(dir.path()), "");
    // A missing folder cannot take a label.
    EXPECT_FALSE(SetVolumeLabel(dir / "missing", "X"));
    // Clearing the label leaves no file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), {}), 0);
}

}  // namespace
}  // namespace brx
