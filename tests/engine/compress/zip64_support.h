#pragma once

// Shared by the ZIP64 tests: archives made by Python's zipfile, the engine's view of an archive
// checked field by field against Python's, and the engine's test and extraction of it.

#include <gtest/gtest.h>

#include <string>

#include "engine/compress/qv_compress.h"
#include "tests/engine/compress/test_util.h"

namespace brx::test {

// Writes an archive with Python's zipfile: force_zip64 gives every entry a ZIP64 local header;
// more than 65,535 entries give the ZIP64 end record.
inline void MakePython(const std::string& archive, bool forceZip64, int entries) {
    std::string script =
        "import sys, zipfile\n"
        "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
        "    for i in range(int(sys.argv[3])):\n"
        "        m = zipfile.ZIP_DEFLATED if i % 2 else zipfile.ZIP_STORED\n"
        "        info = zipfile.ZipInfo('d%d/f%d.txt' % (i % 7, i), (2021, 3, 4, 5, 6, 8))\n"
        "        info.compress_type = m\n"
        "        with z.open(info, 'w', force_zip64=sys.argv[2] == '1') as f:\n"
        "            f.write((('entry %d ' % i) * (1 + i % 50)).encode())\n";
    ToolResult r = Shell("python3 -c " + Quote(script) + " " + Quote(archive) + " " +
                         (forceZip64 ? "1" : "0") + " " + std::to_string(entries));
    ASSERT_EQ(r.status, 0) << r.output;
}

// Lists the archive with the engine and with Python's zipfile: the same entries, in the same
// order, with the same name, flags, method, CRC, sizes and local header offset; Python's
// testzip() passes. Returns the engine's entry count.
inline int ExpectSameListingAsPython(const std::string& archive) {
    PyListing py = PyZip(archive);
    EXPECT_EQ(py.test, "ok") << py.raw.substr(0, 2000);
    TqvDeCompress z;
    z.SetZipName(archive);
    z.ReadZip();
    EXPECT_EQ(z.ArchiveStatus(), TArchiveStatus::Ok) << z.StatusMessage();
    EXPECT_EQ(size_t(z.Count()), py.entries.size());
    for (int i = 0; i < z.Count() && size_t(i) < py.entries.size(); ++i) {
        const TZipHeaderInfo& e = z.Entry(i);
        const PyEntry& p = py.entries[size_t(i)];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(WithSlashes(e.FullName()), p.name);
        EXPECT_EQ(e.Flags, p.flags);
        EXPECT_EQ(e.Method, p.method);
        EXPECT_EQ(e.CRC32, p.crc);
        EXPECT_EQ(uint64_t(e.UncompressedSize), uint64_t(p.size));
        EXPECT_EQ(uint64_t(e.CompressedSize), uint64_t(p.csize));
        EXPECT_EQ(uint64_t(e.LocalHeaderOffset), uint64_t(p.offset));
        if (::testing::Test::HasFailure()) break;  // one entry tells enough
    }
    return z.Count();
}

// The engine tests the archive: every entry passes.
inline void ExpectEngineTestPasses(const std::string& archive, int entries) {
    TqvDeCompress z;
    z.SetZipName(archive);
    z.DoAll = true;
    int bad = 0;
    z.OnBadCRC = [&](TqvDeCompress&, uint32_t, uint32_t, int, const std::string&) { ++bad; };
    z.OnSkippingFile = [&](TqvDeCompress&, TSkipReason, const std::string&, int, const std::string&,
                           bool&) { ++bad; };
    int folders = 0;
    z.ReadZip();
    for (int i = 0; i < z.Count(); ++i) folders += z.Entry(i).IsDirectory();
    EXPECT_EQ(z.TestZip(), entries - folders);
    EXPECT_EQ(bad, 0);
}

// The engine extracts the archive into `out`.
inline int ExtractAll(const std::string& archive, const std::string& out) {
    TqvDeCompress z;
    z.SetZipName(archive);
    z.SetDestDir(out);
    z.DoAll = true;
    z.RecreateDirs = true;
    z.OverwriteMode = Always;
    z.DoProcessMessages = false;
    return z.UnZip();
}

}  // namespace brx::test
