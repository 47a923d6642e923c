// Volume and configuration file names of a split set, and the refusal to mix two sets.
#include "engine/compress/volume_names.h"

#include <gtest/gtest.h>

#include "engine/common/errors.h"
#include "engine/records/zip_records.h"
#include "tests/engine/compress/test_util.h"

namespace brx {
namespace {

TEST(VolumeNames, ExtensionIsReplacedByTheVolumeNumber) {
    EXPECT_EQ(BlockVolumeName("/d/set.zip", 1), "/d/set.001");
    EXPECT_EQ(BlockVolumeName("/d/set.zip", 12), "/d/set.012");
    EXPECT_EQ(BlockVolumeName("/d/set", 999), "/d/set.999");
    EXPECT_EQ(BlockVolumeName("/d.x/set", 2), "/d.x/set.002");  // a dot in the folder is not one
    EXPECT_THROW(BlockVolumeName("/d/set.zip", 1000), ESizeLimitError);
    EXPECT_EQ(ConfigFileName("/d/set.zip"), "/d/set.zfc");
}

TEST(VolumeNames, LeftoverVolumesOfAnOlderSetRefuseANewOne) {
    test::ScratchDir dir;
    std::string zip = dir / "set.zip";
    test::WriteFile(zip, "a plain archive of the same name is no obstacle");
    EXPECT_NO_THROW(RefuseLeftoverVolumes(zip));
    test::WriteFile(dir / "set.007", "old volume");
    EXPECT_THROW(RefuseLeftoverVolumes(zip), EUpdateRefused);
}

}  // namespace
}  // namespace brx
