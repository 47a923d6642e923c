// Split output: volumes in blocks beside the archive and spanned volumes on "disks" that the
// folder provider supplies. Other tools read both once the volumes carry their names.
#include <gtest/gtest.h>

#include <cerrno>

#include "engine/compress/compress_errors.h"
#include "engine/compress/volume_names.h"
#include "engine/decompress/volume_provider.h"
#include "engine/stream/file_routines.h"
#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

// Renames volumes 1..n-1 to .z01... and the last one to .zip, joins them with zip -s 0 and
// checks the result with unzip and by extracting it.
void ExpectJoinedSetExtractsTo(const std::vector<std::string>& volumes, const std::string& work,
                               const std::map<std::string, std::string>& expected,
                               const std::string& password = "") {
    std::filesystem::create_directories(work);
    for (size_t i = 0; i < volumes.size(); ++i) {
        char ext[32];
        // Volume i + 1 gets a two-digit suffix: the first is ".z01", the tenth ".z10".
        std::snprintf(ext, sizeof ext, ".z%02zu", i + 1);
        // The last volume takes ".zip", so three volumes become set.z01, set.z02 and set.zip.
        std::string name = work + "/set" + (i + 1 == volumes.size() ? ".zip" : ext);
        std::filesystem::copy_file(volumes[i], name);
    }
    // unzip takes the password as a separate "-P pw " argument and gets nothing when the password
    // is empty.
    std::string pw = password.empty() ? "" : "-P " + password + " ";
    EXPECT_EQ(Shell("7z t -p" + password + " " + Quote(work + "/set.zip")).status, 0);
    // zip -s 0 reads the split set through set.zip and writes one unsplit joined.zip that unzip
    // can test and extract.
    ToolResult join = Shell("cd " + Quote(work) + " && zip -q -s 0 set.zip --out joined.zip");
    ASSERT_EQ(join.status, 0) << join.output;
    ToolResult test = Shell("unzip -tq " + pw + Quote(work + "/joined.zip"));
    EXPECT_EQ(test.status, 0) << test.output;
    EXPECT_EQ(Shell("unzip -q " + pw + Quote(work + "/joined.zip") + " -d " + Quote(work + "/out"))
                  .status,
              0);
    // out holds only what unzip extracted, so the tree must equal the expected source files byte
    // for byte.
    EXPECT_EQ(ReadTree(work + "/out"), expected);
}

class Split : public WriterTest {};

TEST_F(Split, BlocksAreNumberedBesideTheArchiveAndJoinBackIntoIt) {
    // The password is also part of the set and work folder names, so "blocks.zip" and
    // "blockspw.zip" never share files.
    for (const char* password : {"", "pw"}) {
        SCOPED_TRACE(password);
        std::string set = dir / (std::string("blocks") + password + ".zip");
        TqvCompress z;
        Configure(z, set);
        z.PackLevel = 0;
        z.Password = password;
        z.SetMultiMode(mmBlocks);
        // zip -s 0 garbles the local name of an encrypted entry that is not ASCII
        if (*password) z.ExcludeList = {"caf*"};
        z.MultiZipInfo.FirstBlockSize = 50000;
        z.MultiZipInfo.BlockSize = 64 * 1024;
        std::vector<int> disks;
        // One call per volume boundary is expected, so the recorded disks are one fewer than the
        // volumes.
        z.OnPrepareNextDisk = [&](TqvCompress&, int disk) { disks.push_back(disk); };
        // The encrypted run has one entry fewer because of the caf* exclusion above.
        const int entries = *password ? 8 : 9;
        ASSERT_EQ(AddTree(z), entries);
        std::vector<std::string> volumes;
        // Volume names are probed from 1 upward until the first one that does not exist.
        for (int n = 1; std::filesystem::exists(BlockVolumeName(set, n)); ++n)
            volumes.push_back(BlockVolumeName(set, n));
        // At least three volumes make sure the set passes more than one block boundary after the
        // first.
        ASSERT_GE(volumes.size(), 3u);
        EXPECT_EQ(disks.size(), volumes.size() - 1);
        EXPECT_EQ(z.ZipName(), volumes.back());
        EXPECT_LE(std::filesystem::file_size(volumes[0]), 50000u);
        for (size_t i = 1; i < volumes.size(); ++i)
            EXPECT_LE(std::filesystem::file_size(volumes[i]), 65536u);
        // The plain archive name stays unused; the last volume carries a block name of its own.
        EXPECT_FALSE(std::filesystem::exists(set));

        // Our reader reads the set from its last volume.
        TqvCompress reader;
        reader.SetZipName(volumes.back());
        reader.ReadZip();
        EXPECT_EQ(reader.Count(), entries);
        // Volumes() counts the same files the probe found, as read back from the last volume.
        EXPECT_EQ(reader.Volumes(), int(volumes.size()));

        // ... and refuses to update it, or to start a new set over it.
        TqvCompress update;
        update.SetZipName(volumes.back());
        update.FilesList() = {src + "/text.txt"};
        // An update of an existing split set is refused with EUpdateRefused rather than written.
        EXPECT_THROW(update.ZipFiles(), EUpdateRefused);
        TqvCompress again;
        Configure(again, set);
        again.SetMultiMode(mmBlocks);
        // A fresh mmBlocks run on the same name is refused too while the old volumes are still
        // there.
        EXPECT_THROW(AddTree(again), EUpdateRefused);

        auto expected = ReadTree(src);
        // The excluded file must be missing from the expected tree as well, or the extracted tree
        // would never match.
        if (*password) expected.erase("sub/caf\xc3\xa9.txt");
        ExpectJoinedSetExtractsTo(volumes, dir / (std::string("join") + password), expected,
                                  password);
    }
}

TEST_F(Split, ASetOfOneVolumeTakesTheArchivesName) {
    TqvCompress z;
    Configure(z, zip);
    z.SetMultiMode(mmBlocks);
    z.MultiZipInfo.SaveZipInfoOnFirstDisk = true;
    ASSERT_EQ(AddTree(z), 9);
    EXPECT_EQ(z.ZipName(), zip);
    EXPECT_EQ(ListFolder(dir.path()), (std::vector<std::string>{"a.zip", "src"}));
    EXPECT_EQ(PyZip(zip).test, "ok");
}

TEST_F(Split, TheConfigurationFileHoldsTheDirectory) {
    TqvCompress z;
    Configure(z, zip);
    z.PackLevel = 0;
    z.SetMultiMode(mmBlocks);
    // Both limits are 64 KiB, so the set splits and the directory is written to the "zfc" file.
    z.MultiZipInfo.FirstBlockSize = z.MultiZipInfo.BlockSize = 64 * 1024;
    z.MultiZipInfo.SaveZipInfoOnFirstDisk = true;
    AddTree(z);
    std::string zfc = ReadFile(dir / "a.zfc");
    // More than 22 bytes means there is room for at least one directory record before the 22-byte
    // end record.
    ASSERT_GT(zfc.size(), 22u);
    // A ZIP central directory file header signature opens the file, so it starts with the
    // directory and not with file data.
    EXPECT_EQ(zfc.substr(0, 4), std::string("PK\1\2", 4));
    // The end of central directory record starts exactly 22 bytes before the end, which also means
    // its comment is empty.
    EXPECT_EQ(zfc.substr(zfc.size() - 22, 4), std::string("PK\5\6", 4));
}

TEST_F(Split, SpannedVolumesGoOnOneDiskEachWithTheirLabels) {
    std::string disks = dir / "disks";
    // Every disk folder under disks takes at most 80000 bytes, so the tree spreads over several
    // disks.
    TFolderVolumeProvider provider(disks, 80000);
    TqvCompress z;
    Configure(z, dir / "backup.zip");
    z.PackLevel = 0;
    z.SetMultiMode(mmSpan);
    z.VolumeProvider = &provider;
    ASSERT_EQ(AddTree(z), 9);
    std::vector<std::string> volumes;
    for (int n = 1; std::filesystem::exists(provider.VolumePath(n, "backup.zip")); ++n) {
        volumes.push_back(provider.VolumePath(n, "backup.zip"));
        char label[32];
        // Disk n must carry a label with a three-digit number: disk 1 reads "PKBACK# 001".
        std::snprintf(label, sizeof label, "PKBACK# %03d", n);
        EXPECT_EQ(provider.ReadLabel(n), label);
    }
    ASSERT_GE(volumes.size(), 2u);
    EXPECT_EQ(z.ZipName(), volumes.back());
    // Spanned volumes go through the same join as blocks, so other tools must read them once they
    // are renamed.
    ExpectJoinedSetExtractsTo(volumes, dir / "join", ReadTree(src));
}

// A provider whose disk `failing` cannot take its label, as a disk pulled out mid-run.
class TFailingLabelProvider : public TFolderVolumeProvider {
  public:
    TFailingLabelProvider(const std::string& root, uint64_t capacity, int failing)
        : TFolderVolumeProvider(root, capacity), failing_(failing) {}
    void WriteLabel(int disk, const std::string& label) override {
        // Only the chosen disk throws, with EIO; any other disk gets its label through the base
        // provider.
        if (disk == failing_) throw EFileError("cannot write the label of", DiskFolder(disk), EIO);
        TFolderVolumeProvider::WriteLabel(disk, label);
    }

  private:
    // Number of the disk whose label write fails; the test passes 0 when no disk should fail.
    int failing_;
};

// Every file under root except the disks' labels, with its bytes.
std::map<std::string, std::string> FilesBesideLabels(const std::string& root) {
    std::map<std::string, std::string> files = ReadTree(root);
    // Folder keys (trailing "/") and label files drop out, so only the volumes' bytes are
    // compared.
    std::erase_if(files, [](const auto& f) {
        return f.first.ends_with("/") || f.first.ends_with(kVolumeLabelFile);
    });
    return files;
}

TEST_F(Split, AFailedRunLeavesNoVolumeAndNoTemporaryFile) {
    enum class Failure { Cancelled, DiskFull, LabelUnwritable };
    const struct {
        const char* what;
        TMultiMode mode;
        Failure failure;
    } cases[] = {
        {"blocks, cancelled at the third volume", mmBlocks, Failure::Cancelled},
        {"blocks, disk full at the third volume", mmBlocks, Failure::DiskFull},
        {"spanned, cancelled at the third disk", mmSpan, Failure::Cancelled},
        {"spanned, the second disk's label cannot be written", mmSpan, Failure::LabelUnwritable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir work;
        std::string set = work / "set.zip";
        std::string disks = work / "disks";
        // A spanned set written before: the failed run must leave its volumes as they were.
        std::map<std::string, std::string> before;
        // Spanned runs first write a smaller set on the same disks; its files, without labels, are
        // what the failed run must leave untouched.
        if (c.mode == mmSpan) {
            TFolderVolumeProvider old(disks, 50000);
            TqvCompress z;
            Configure(z, set);
            z.PackLevel = 0;
            z.SetMultiMode(mmSpan);
            z.VolumeProvider = &old;
            z.FilesList() = {src + "/text.txt", src + "/random.bin"};
            ASSERT_EQ(z.ZipFiles(), 2);
            before = FilesBesideLabels(disks);
            // At least three files at 50000 bytes per disk means the old set spans disks that the
            // failed run will visit.
            ASSERT_GE(before.size(), 3u);
        }
        // Only the label-unwritable case fails on disk 2; the other cases pass 0, which matches no
        // disk in these tests.
        TFailingLabelProvider provider(disks, 80000, c.failure == Failure::LabelUnwritable ? 2 : 0);
        TqvCompress z;
        Configure(z, set);
        z.PackLevel = 0;
        z.SetMultiMode(c.mode);
        z.MultiZipInfo.FirstBlockSize = z.MultiZipInfo.BlockSize = 50000;
        z.VolumeProvider = &provider;
        z.OnPrepareNextDisk = [&](TqvCompress&, int disk) {
            // Volumes finished so far are still under their temporary names.
            for (int n = 1; n < disk; ++n) {
                std::string onDisk = "disk" + std::to_string(n) + "/set.zip";
                std::string volume =
                    c.mode == mmBlocks ? BlockVolumeName(set, n) : disks + "/" + onDisk;
                if (before.count(onDisk))
                    EXPECT_EQ(ReadFile(volume), before.at(onDisk)) << volume;
                else
                    EXPECT_FALSE(std::filesystem::exists(volume)) << volume;
            }
            // Disks 1 and 2 pass; the failure hits when the third is requested.
            if (disk < 3) return;
            if (c.failure == Failure::Cancelled) throw EUserCanceled("cancelled");
            if (c.failure == Failure::DiskFull) throw ENotEnoughRoom("the disk is full");
        };
        // The test expects all three kinds of error to surface as EBrxError.
        EXPECT_THROW(AddTree(z), EBrxError);
        // Block runs must leave the work folder empty; spanned runs leave only the disks folder
        // that the old set created.
        EXPECT_EQ(ListFolder(work.path()), c.mode == mmBlocks ? std::vector<std::string>{}
                                                              : std::vector<std::string>{"disks"});
        if (c.mode == mmSpan) {
            EXPECT_EQ(FilesBesideLabels(disks), before);
        }
    }
}

TEST_F(Split, AVolumeTooSmallForAHeaderIsAClearError) {
    TqvCompress z;
    Configure(z, zip);
    z.SetMultiMode(mmBlocks);
    // 20 bytes is less than a 30-byte local file header, so no entry fits in one volume.
    z.MultiZipInfo.FirstBlockSize = z.MultiZipInfo.BlockSize = 20;
    EXPECT_THROW(AddTree(z), ESizeLimitError);
    // The refused run leaves only the source folder: no volume, no archive and no temporary file.
    EXPECT_EQ(ListFolder(dir.path()), std::vector<std::string>{"src"});
}

}  // namespace
}  // namespace brx
