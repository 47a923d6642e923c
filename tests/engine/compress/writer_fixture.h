#pragma once

// A source tree and a writer set up on it, shared by the writer's tests.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/compress/qv_compress.h"
#include "tests/engine/compress/test_util.h"

namespace brx::test {

// src/ holds text, random and repetitive data, an empty file and folder, a one-byte file deep
// down and a name that is not ASCII.
inline void MakeSourceTree(const std::string& src) {
    WriteFile(src + "/text.txt", TextBytes(60000, 1));
    WriteFile(src + "/random.bin", RandomBytes(40000, 2));
    WriteFile(src + "/empty.txt", "");
    WriteFile(src + "/run.dat", std::string(70000, 'z'));
    WriteFile(src + "/sub/deep/one.txt", "1");
    WriteFile(src + "/sub/caf\xc3\xa9.txt", TextBytes(3000, 3));
    std::filesystem::create_directories(src + "/sub/empty-folder");
}

class WriterTest : public testing::Test {
  protected:
    void SetUp() override {
        src = dir / "src";
        zip = dir / "a.zip";
        MakeSourceTree(src);
    }
    // A writer storing paths relative to src, recursing with folder entries.
    void Configure(TqvCompress& z, const std::string& archive) {
        z.SetZipName(archive);
        z.SetRootDir(src);
        z.SetRelativePaths(true);
        z.AddDirEntriesOnRecurse = true;
        z.DoProcessMessages = false;
    }
    int AddTree(TqvCompress& z) {
        z.FilesList() = {">" + src + "/*"};
        return z.ZipFiles();
    }

    ScratchDir dir;
    std::string src;
    std::string zip;
};

// One way of rewriting an archive, as a row of a table; the name labels the row.
struct TNamedWrite {
    const char* name;
    std::function<void(TqvCompress&, const std::string& src)> run;
};

inline std::ostream& operator<<(std::ostream& os, const TNamedWrite& w) {
    return os << w.name;
}

inline TNamedWrite DeleteRow(std::string pattern) {
    return {"delete", [pattern](TqvCompress& z, const std::string&) {
                z.FilesList() = {pattern};
                z.DeleteMatchingEntries();
            }};
}

inline TNamedWrite CommentRow() {
    return {"comment", [](TqvCompress& z, const std::string&) {
                z.ReadZip();
                z.SetZipComment("new comment");
                z.SaveChangedArchive();
            }};
}

// The names unzip, 7z and bsdtar all must extract; folders end in "/".
inline std::map<std::string, std::string> ExpectedTree(const std::string& src) {
    return ReadTree(src);
}

}  // namespace brx::test
