// The folder provider stands in for removable disks: one folder per disk, a label file, and
// a capacity that shrinks as volumes are written.
#include "engine/decompress/volume_provider.h"

#include <gtest/gtest.h>

#include "tests/engine/compress/test_util.h"

namespace brx {
namespace {

TEST(FolderVolumeProvider, DisksAreFoldersWithLabelsAndLimitedRoom) {
    test::ScratchDir dir;
    TFolderVolumeProvider disks(dir.path(), 10000);
    ASSERT_TRUE(disks.PromptForDisk(2, TDiskUse::Write));
    EXPECT_EQ(disks.VolumePath(2, "/elsewhere/backup.zip"), dir / "disk2/backup.zip");
    EXPECT_EQ(disks.ReadLabel(2), "");
    disks.WriteLabel(2, SpanDiskLabel(2));
    EXPECT_EQ(disks.ReadLabel(2), "PKBACK# 002");
    uint64_t before = disks.FreeSpace(2);
    EXPECT_LE(before, 10000u);
    test::WriteFile(disks.VolumePath(2, "backup.zip"), std::string(4000, 'x'));
    EXPECT_EQ(disks.FreeSpace(2), before - 4000);
    test::WriteFile(dir / "disk2/more", std::string(7000, 'x'));
    EXPECT_EQ(disks.FreeSpace(2), 0u);
}

TEST(FolderVolumeProvider, WithoutCapacityTheFileSystemDecides) {
    test::ScratchDir dir;
    TFolderVolumeProvider disks(dir.path());
    ASSERT_TRUE(disks.PromptForDisk(1, TDiskUse::Write));
    EXPECT_GT(disks.FreeSpace(1), 0u);
    EXPECT_EQ(SpanDiskLabel(12), "PKBACK# 012");
}

}  // namespace
}  // namespace brx
