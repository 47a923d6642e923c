// Every archive the writer makes passes unzip -t, 7z t and Python's testzip, and unzip, 7z x
// and bsdtar extract it to exactly the files it was made from: every level, with and without
// a password.
#include <gtest/gtest.h>

#include "tests/engine/compress/writer_fixture.h"

namespace brx {
namespace {

using namespace test;

TEST_F(WriterTest, ToolsTestAndExtractExactlyWhatWasAddedAtEveryLevel) {
    auto expected = ReadTree(src);
    std::vector<std::pair<std::string, std::string>> archives;  // name, password
    for (const char* password : {"", "s3cret"}) {
        std::string group = dir / (*password ? "encrypted" : "plain");
        for (int level = 0; level <= 9; ++level) {
            std::string name = group + "/level" + std::to_string(level) + ".zip";
            std::filesystem::create_directories(group);
            TqvCompress z;
            Configure(z, name);
            z.PackLevel = level;
            z.Password = password;
            ASSERT_EQ(AddTree(z), 9);  // 6 files and 3 folders
            archives.push_back({name, password});
        }
        // 7z is slow to start: one run tests a whole group, one extracts it (-o* makes a
        // folder per archive).
        std::string p = std::string(" -p") + password + " ";
        ToolResult t = Shell("7z t" + p + Quote(group) + "/*.zip");
        EXPECT_EQ(t.status, 0) << t.output;
        EXPECT_EQ(Shell("cd " + Quote(group) + " && 7z x -y" + p + "'-o7z-*' '*.zip'").status, 0);
    }
    auto python = PyZipMany(archives);
    for (const auto& [zip, pw] : archives) {
        SCOPED_TRACE(zip);
        std::string p = pw.empty() ? "" : "-P " + pw + " ";
        EXPECT_EQ(Shell("unzip -tq " + p + Quote(zip)).status, 0);
        const PyListing& py = python[zip];
        EXPECT_EQ(py.test, "ok") << py.raw;
        EXPECT_EQ(py.entries.size(), 9u);
        for (const PyEntry& e : py.entries) {
            EXPECT_EQ(e.system, 3u) << e.name;  // made on Unix, mode in the high bits
            EXPECT_EQ(e.flags & 1, pw.empty() || e.name.back() == '/' ? 0u : 1u) << e.name;
        }
        std::string base = zip.substr(0, zip.size() - 4);
        std::string folder = zip.substr(0, zip.find_last_of('/'));
        std::string name = base.substr(folder.size() + 1);
        std::string outUnzip = base + "-unzip", outTar = base + "-bsdtar";
        std::filesystem::create_directories(outTar);
        EXPECT_EQ(Shell("unzip -q " + p + Quote(zip) + " -d " + Quote(outUnzip)).status, 0);
        EXPECT_EQ(Shell("bsdtar -xf " + Quote(zip) + (pw.empty() ? "" : " --passphrase " + pw) +
                        " -C " + Quote(outTar))
                      .status,
                  0);
        EXPECT_EQ(ReadTree(outUnzip), expected);
        EXPECT_EQ(ReadTree(outTar), expected);
        EXPECT_EQ(ReadTree(folder + "/7z-" + name), expected);
    }
}

}  // namespace
}  // namespace brx
