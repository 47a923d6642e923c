// brx on split sets: a set written by `brx add --split` (NAME.001 ... NAME.NNN) and one written
// by `zip -s` (NAME.z01 ... NAME.zip) list and test the same under every name a user may give:
// the base name, the first, a middle and the last volume. A missing volume is named as the set
// names it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/engine/decompress/run_tool.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::RunTool;
using test::TestDir;

// Bytes that do not compress, so a few hundred kilobytes make several volumes of 64 KiB.
std::string NoiseBytes(size_t size) {
    std::string out(size, '\0');
    uint32_t x = 2463534242u;
    for (char& c : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = char(x);
    }
    return out;
}

// The entry names of a `brx list --json` document.
std::set<std::string> NamesIn(const std::string& json) {
    std::set<std::string> names;
    const std::string key = "\"name\": \"";
    for (size_t at = json.find(key); at != std::string::npos; at = json.find(key, at)) {
        at += key.size();
        names.insert(json.substr(at, json.find('"', at) - at));
    }
    return names;
}

std::string Volume(const std::string& base, const char* format, int number) {
    char ext[16];
    std::snprintf(ext, sizeof ext, format, number);
    return base + ext;
}

class SplitSets : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(dir / "d");
        std::ofstream(dir / "r.bin", std::ios::binary) << NoiseBytes(300000);
        std::ofstream(dir / "s.txt") << std::string(20000, 's');
        std::ofstream(dir / "d/a.txt") << "a\n";
        auto brx = Run({BRX_BIN, "add", "sp.zip", "r.bin", "s.txt", "d/a.txt", "--split", "64k"});
        ASSERT_EQ(brx.status, 0) << brx.err;
        auto zip = Run({"zip", "-q", "-s", "64k", "zs.zip", "r.bin", "s.txt", "d/a.txt"});
        ASSERT_EQ(zip.status, 0) << zip.err;
        while (fs::exists(dir / Volume("sp", ".%03d", ownVolumes + 1))) ++ownVolumes;
        while (fs::exists(dir / Volume("zs", ".z%02d", zipVolumes))) ++zipVolumes;
        ASSERT_GE(ownVolumes, 3);
        ASSERT_GE(zipVolumes, 3);
        ASSERT_FALSE(fs::exists(dir / "sp.zip"));  // the last volume is numbered too
    }

    test::ToolResult Run(const std::vector<std::string>& args) { return RunTool(args, dir.path()); }

    TestDir dir;
    int ownVolumes = 0;
    int zipVolumes = 1;  // zs.zip
};

TEST_F(SplitSets, EveryNameListsAndTestsTheWholeSet) {
    const std::set<std::string> entries = {"r.bin", "s.txt", "d/a.txt"};
    std::vector<std::string> names = {
        "sp.zip",  // the name given to brx add, which wrote no file of that name
        "sp",     "sp.001", "sp.002", Volume("sp", ".%03d", ownVolumes),
        "zs.zip", "zs.z01", "zs.z02", Volume("zs", ".z%02d", zipVolumes - 1),
    };
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        auto list = Run({BRX_BIN, "list", "--json", name});
        EXPECT_EQ(list.status, 0) << list.err;
        EXPECT_EQ(NamesIn(list.out), entries);
        auto check = Run({BRX_BIN, "test", name});
        EXPECT_EQ(check.status, 0) << check.out << check.err;
        EXPECT_NE(check.out.find("3 entries tested: 3 OK, 0 failed"), std::string::npos)
            << check.out;
    }
}

TEST_F(SplitSets, AMissingMiddleVolumeIsNamedAsTheSetNamesIt) {
    struct Case {
        const char* removed;
        const char* wrongName;  // the same volume in the naming the set does not use
        std::vector<const char*> given;
    } cases[] = {
        {"sp.002", "sp.z02", {"sp.zip", "sp.001", "sp.003"}},
        {"zs.z02", "zs.002", {"zs.zip", "zs.z01", "zs.z03"}},
    };
    for (const Case& c : cases) {
        fs::rename(dir / c.removed, dir / "aside");
        for (const char* name : c.given) {
            SCOPED_TRACE(name);
            auto check = Run({BRX_BIN, "test", name});
            EXPECT_EQ(check.status, 1);
            EXPECT_NE(check.err.find(std::string("missing: ") + c.removed), std::string::npos)
                << check.err;
            EXPECT_EQ(check.err.find(c.wrongName), std::string::npos) << check.err;
        }
        fs::rename(dir / "aside", dir / c.removed);
    }
}

}  // namespace
}  // namespace brx
