// A split set opens by any of its names: the base name, any volume, under both namings
// (NAME.001 ... as the writer makes them, NAME.z01 ... NAME.zip as other tools do), and a
// missing volume is named as the set names it.
#include "engine/decompress/volume_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/decompress/decompress.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::TestDir;

const std::string kFixtures = BRX_FIXTURES_DIR;

TEST(VolumeSet, Names) {
    EXPECT_EQ(NumberedVolumeName("/d/set.zip", 1), "/d/set.001");
    EXPECT_EQ(NumberedVolumeName("/d/set", 12), "/d/set.012");
    EXPECT_EQ(NumberedVolumeName("/d.x/set", 2), "/d.x/set.002");  // a dot in the folder
    EXPECT_EQ(ZipStyleVolumeName("/d/set.zip", 1, 3), "/d/set.z01");
    EXPECT_EQ(ZipStyleVolumeName("/d/set.zip", 3, 3), "/d/set.zip");
    EXPECT_EQ(VolumeNamingOf("/d/set.011"), TVolumeNaming::Numbered);
    EXPECT_EQ(VolumeNamingOf("/d/set.zip"), TVolumeNaming::ZipStyle);
    EXPECT_EQ(VolumeNamingOf("/d/set"), TVolumeNaming::ZipStyle);
    EXPECT_EQ(VolumeNamingOf("/d.001/set"), TVolumeNaming::ZipStyle);
}

// The three volumes of split64k.zip (made by zip -s 64k) under both namings, with the
// directory starting on volume 2, so reading the directory visits volumes 2 and 3.
struct Sets {
    TestDir dir;
    Sets() {
        const char* parts[] = {"split64k.z01", "split64k.z02", "split64k.zip"};
        const char* numbered[] = {"num.001", "num.002", "num.003"};
        const char* zipStyle[] = {"zs.z01", "zs.z02", "zs.zip"};
        for (int i = 0; i < 3; ++i) {
            fs::create_symlink(kFixtures + "/" + parts[i], dir / numbered[i]);
            fs::create_symlink(kFixtures + "/" + parts[i], dir / zipStyle[i]);
        }
    }
};

TEST(VolumeSet, EveryNameOfASetOpensTheWholeSet) {
    Sets sets;
    struct Case {
        const char* given;
        const char* opened;
    } cases[] = {
        {"num.zip", "num.003"}, {"num", "num.003"},     {"num.001", "num.003"},
        {"num.002", "num.003"}, {"num.003", "num.003"}, {"zs.z01", "zs.zip"},
        {"zs.z02", "zs.zip"},   {"zs.zip", "zs.zip"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        EXPECT_EQ(LastVolumeOfSet(sets.dir / c.given), sets.dir / c.opened);
        TqvDeCompress zip;
        zip.SetZipName(sets.dir / c.given);
        zip.ReadZip();
        EXPECT_EQ(zip.ArchiveStatus(), TArchiveStatus::Ok) << zip.StatusMessage();
        EXPECT_EQ(zip.Count(), 502);
        EXPECT_EQ(zip.Volumes(), 3);
        EXPECT_EQ(zip.Entry(0).FullName(), "random.bin");
    }
}

// The set's highest volume is found by its exact numbered name: look-alikes beside it (other
// digit counts, another base name, a folder) count for nothing, and a gap below it is no end.
TEST(VolumeSet, TheHighestVolumeIsTheExactNumberedName) {
    Sets sets;
    for (const char* decoy : {"num.0004", "num.04", "num.x05", "numb.007", "num.007.zip"})
        std::ofstream(sets.dir / decoy) << "decoy";
    fs::create_directory(sets.dir / "num.008");
    EXPECT_EQ(LastVolumeOfSet(sets.dir / "num.zip"), sets.dir / "num.003");
    fs::remove(sets.dir / "num.002");
    EXPECT_EQ(LastVolumeOfSet(sets.dir / "num.zip"), sets.dir / "num.003");
    EXPECT_EQ(LastVolumeOfSet(sets.dir / "num"), sets.dir / "num.003");
}

TEST(VolumeSet, OtherNamesAreLeftAlone) {
    TestDir dir;
    // An archive that merely carries a number, beside an unrelated file with the next one.
    fs::create_symlink(kFixtures + "/archive-comment.zip", dir / "lone.001");
    std::ofstream(dir / "lone.002") << "not a volume";
    fs::create_symlink(kFixtures + "/archive-comment.zip", dir / "plain.zip");
    for (const char* name : {"lone.001", "plain.zip", "absent.zip", "absent.003", "absent.z01"})
        EXPECT_EQ(LastVolumeOfSet(dir / name), dir / name) << name;
}

// A set whose last volume is lost still opens through the configuration file the writer may
// save beside it (the directory and the end record, as on the last volume).
TEST(VolumeSet, WithoutItsLastVolumeASetOpensThroughItsConfigurationFile) {
    Sets sets;
    fs::remove(sets.dir / "num.003");
    std::string z02, last;
    {
        std::ifstream a(kFixtures + "/split64k.z02", std::ios::binary);
        z02.assign(std::istreambuf_iterator<char>(a), {});
        std::ifstream b(kFixtures + "/split64k.zip", std::ios::binary);
        last.assign(std::istreambuf_iterator<char>(b), {});
    }
    std::ofstream(sets.dir / "num.zfc", std::ios::binary) << z02.substr(53697) + last;
    for (const char* given : {"num.001", "num.zip"}) {
        SCOPED_TRACE(given);
        TqvDeCompress zip;
        zip.SetZipName(sets.dir / given);
        zip.ReadZip();
        EXPECT_EQ(zip.Count(), 502);
        EXPECT_EQ(zip.Volumes(), 3);
    }
}

// The volume the error names is the file that is missing, in the set's own naming.
TEST(VolumeSet, AMissingVolumeIsNamedAsTheSetNamesIt) {
    struct Case {
        const char* removed;
        const char* given;
    } cases[] = {
        {"num.002", "num.001"}, {"num.002", "num.zip"}, {"num.002", "num.003"},
        {"zs.z02", "zs.z01"},   {"zs.z02", "zs.zip"},   {"num.003", "num.001"},
        {"num.003", "num"},     {"zs.zip", "zs.z01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.given) + " without " + c.removed);
        Sets sets;
        fs::remove(sets.dir / c.removed);
        TqvDeCompress zip;
        zip.SetZipName(sets.dir / c.given);
        try {
            zip.ReadZip();
            ADD_FAILURE() << "no error";
        } catch (const EMissingVolume& e) {
            EXPECT_EQ(e.Volume(), sets.dir / c.removed);
            EXPECT_NE(std::string(e.what()).find(sets.dir / c.removed), std::string::npos)
                << e.what();
        }
    }
}

}  // namespace
}  // namespace brx
