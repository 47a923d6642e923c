// A spanned set the writer puts on several disks is read back by the engine through the same
// disks: listed, tested and extracted byte for byte, by any of its names, each disk's label
// checked on the way.
#include <gtest/gtest.h>

#include "engine/decompress/volume_provider.h"
#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

// The names whose bytes differ between two trees, or that only one of them holds.
std::vector<std::string> Differences(const std::string& a, const std::string& b) {
    std::map<std::string, std::string> left = ReadTree(a), right = ReadTree(b);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : left)
        if (!right.count(name) || right.at(name) != bytes) names.push_back(name);
    for (const auto& [name, bytes] : right)
        if (!left.count(name)) names.push_back(name);
    return names;
}

class SpannedSet : public WriterTest {
  protected:
    // Writes src as "backup.zip" on the disks beside it (the writer's default) or on those of
    // `provider`; returns the number of disks.
    int WriteSet(TVolumeProvider* provider = nullptr, const std::string& password = "") {
        TqvCompress z;
        Configure(z, archive);
        z.PackLevel = 0;  // stored data spans disks in predictable pieces
        z.Password = password;
        z.SetMultiMode(mmSpan);
        z.VolumeProvider = provider;
        if (!provider) {
            // the default disks hold as much as the file system: keep them small
            capacity = std::make_unique<TFolderVolumeProvider>(dir.path(), 80000);
            z.VolumeProvider = capacity.get();
        }
        EXPECT_EQ(AddTree(z), 9);
        z.VolumeProvider = nullptr;
        int disks = 0;
        TFolderVolumeProvider own(dir.path());
        TVolumeProvider& on = provider ? *provider : own;
        while (std::filesystem::exists(on.VolumePath(disks + 1, archive))) ++disks;
        return disks;
    }

    // Lists, tests and extracts the set by `name`; the extracted tree must equal src.
    void ExpectReadBack(const std::string& name, int disks, TVolumeProvider* provider = nullptr,
                        const std::string& password = "") {
        TqvDeCompress reader;
        reader.VolumeProvider = provider;
        reader.Password = password;
        reader.SetZipName(name);
        reader.ReadZip();
        EXPECT_EQ(reader.ArchiveStatus(), TArchiveStatus::Ok) << reader.StatusMessage();
        EXPECT_EQ(reader.MultiMode(), mmSpan);
        EXPECT_EQ(reader.Volumes(), disks);
        ASSERT_EQ(reader.Count(), 9);
        reader.DoAll = true;
        EXPECT_EQ(reader.TestZip(), 6);  // the files; folders have nothing to test

        std::string out = dir / ("out" + std::to_string(++extractions));
        reader.SetDestDir(out);
        reader.DoAll = true;
        reader.RecreateDirs = true;
        reader.OverwriteMode = Always;
        reader.UnZip();
        EXPECT_EQ(Differences(out, src), std::vector<std::string>{});
    }

    std::string archive = dir / "backup.zip";
    std::unique_ptr<TFolderVolumeProvider> capacity;
    int extractions = 0;
};

TEST_F(SpannedSet, IsListedTestedAndExtractedByAnyOfItsNames) {
    const int disks = WriteSet();
    ASSERT_GE(disks, 3);
    TFolderVolumeProvider on(dir.path());
    const struct {
        const char* what;
        std::string name;
    } names[] = {
        {"the last disk's volume", on.VolumePath(disks, archive)},
        {"the set's own name", archive},
        {"the first disk's volume", on.VolumePath(1, archive)},
        {"a middle disk's volume", on.VolumePath(2, archive)},
    };
    for (const auto& n : names) {
        SCOPED_TRACE(n.what);
        ExpectReadBack(n.name, disks);
    }
}

TEST_F(SpannedSet, IsReadThroughTheProviderItWasWrittenWith) {
    TFolderVolumeProvider elsewhere(dir / "media", 70000);
    const int disks = WriteSet(&elsewhere, "secret");
    ASSERT_GE(disks, 3);
    ExpectReadBack(archive, disks, &elsewhere, "secret");
    ExpectReadBack(elsewhere.VolumePath(disks, archive), disks, &elsewhere, "secret");
}

TEST_F(SpannedSet, TheWriterReadsBackTheSetItJustWrote) {
    TqvCompress z;
    Configure(z, archive);
    z.PackLevel = 0;
    z.SetMultiMode(mmSpan);
    TFolderVolumeProvider small(dir.path(), 80000);
    z.VolumeProvider = &small;
    ASSERT_EQ(AddTree(z), 9);
    z.VolumeProvider = nullptr;  // the writer's own disks from here on
    z.SetDestDir(dir / "out");
    z.DoAll = true;
    z.RecreateDirs = true;
    z.OverwriteMode = Always;
    z.UnZip();
    EXPECT_EQ(Differences(dir / "out", src), std::vector<std::string>{});
}

TEST_F(SpannedSet, ADiskWithTheWrongLabelIsRefused) {
    const int disks = WriteSet();
    ASSERT_GE(disks, 3);
    TFolderVolumeProvider on(dir.path());
    const std::string last = on.VolumePath(disks, archive);
    const struct {
        const char* what;
        int disk;  // the disk relabelled
        std::string label;
        bool whenListed;  // refused when the directory is read, not later
    } cases[] = {
        {"the first disk carries the second's label", 1, SpanDiskLabel(2), false},
        {"a middle disk lost its label", 2, "", false},
        {"the last disk carries another's label", disks, SpanDiskLabel(1), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        on.WriteLabel(c.disk, c.label);
        const std::string volume = on.VolumePath(c.disk, archive);
        try {
            TqvDeCompress reader;
            reader.SetZipName(last);
            reader.ReadZip();
            EXPECT_FALSE(c.whenListed);
            reader.SetDestDir(dir / "refused");
            reader.DoAll = true;
            reader.RecreateDirs = true;
            reader.UnZip();
            ADD_FAILURE() << "the disk was taken";
        } catch (const EWrongVolumeLabel& e) {
            EXPECT_EQ(e.Volume(), volume);
            EXPECT_EQ(e.Wanted(), SpanDiskLabel(c.disk));
            EXPECT_EQ(e.Found(), c.label);
            EXPECT_NE(std::string(e.what()).find(volume), std::string::npos) << e.what();
        }
        // Told not to check labels, the engine takes the disk.
        TqvDeCompress trusting;
        trusting.SetCheckVolumeLabel(false);
        trusting.SetZipName(last);
        trusting.ReadZip();
        trusting.DoAll = true;
        EXPECT_EQ(trusting.TestZip(), 6);
        on.WriteLabel(c.disk, SpanDiskLabel(c.disk));
    }
}

}  // namespace
}  // namespace brx
