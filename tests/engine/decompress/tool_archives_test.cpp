// Archives made by other tools (Info-ZIP zip in its main modes, Python's zipfile, bsdtar) list
// exactly as zipinfo reports them: names, offsets, methods, flags, dates, CRCs, sizes, lengths.
// Streamed archives of every tool (data descriptors of each form) and prepended data are never
// taken for overlapping entries.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "engine/decompress/decompress.h"
#include "tests/engine/decompress/run_tool.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::RunTool;
using test::TestDir;

// Holds one central directory entry as zipinfo prints it: the name line, and each "key: value"
// field of its block keyed by the trimmed text before the first ": ".
struct InfoEntry {
    std::string name;
    std::map<std::string, std::string> fields;
};

// commentLength stays 0 when zipinfo prints no "The zipfile comment is" line; entries keep the
// order zipinfo lists them in.
struct Info {
    int64_t commentLength = 0;
    std::vector<InfoEntry> entries;
};

// Strips only spaces, not tabs or newlines; an empty or all-space string gives "" because
// find_first_not_of returns npos. Example: "  deflated " becomes "deflated".
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(' ');
    size_t b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Parses `zipinfo -v`: one block per central directory entry, "key:   value" lines.
Info ZipInfo(const std::string& archive) {
    // No working directory is passed, so archive must be a path that can be opened from the test's
    // own working directory. A nonzero status is recorded as a failure, but whatever was printed
    // is still parsed.
    auto r = RunTool({"zipinfo", "-v", archive});
    EXPECT_EQ(r.status, 0) << archive;
    Info info;
    std::stringstream in(r.out);
    std::string line;
    bool expectName = false;
    while (std::getline(in, line)) {
        // The prefix is 23 characters long, so stoll starts at the number and stops at the first
        // non-digit after it.
        if (line.rfind("The zipfile comment is ", 0) == 0)
            info.commentLength = std::stoll(line.substr(23));
        // Each "Central directory entry #" header opens a new entry. The dashed line after it is
        // read away, and the next non-blank line becomes the name.
        if (line.rfind("Central directory entry #", 0) == 0) {
            info.entries.emplace_back();
            std::getline(in, line);  // dashes
            expectName = true;
            continue;
        }
        // Lines before the first entry header belong to the archive summary and carry no per-entry
        // fields.
        if (info.entries.empty()) continue;
        if (expectName) {
            // Descriptor archives get a note about the descriptor before the next name.
            if (Trim(line).empty() || line.find("There are an extra") != std::string::npos)
                continue;
            // The first two characters of the name line are dropped. The rest is kept untrimmed,
            // so spaces at either end of a name survive.
            info.entries.back().name = line.substr(2);
            expectName = false;
            continue;
        }
        size_t colon = line.find(": ");
        // Only lines indented by two spaces and containing ": " count as fields. The split is at
        // the first ": ", so a value that itself contains ": " stays whole.
        if (colon == std::string::npos || line.rfind("  ", 0) != 0) continue;
        std::string key = Trim(line.substr(0, colon));
        // The first line with a given key wins; a later line in the same block with the same key
        // text does not replace it.
        if (!info.entries.back().fields.count(key))
            info.entries.back().fields[key] = Trim(line.substr(colon + 1));
    }
    return info;
}

// Maps zipinfo's wording to the ZIP method number: stored is 0 and deflated is 8. Any other
// wording gives -1.
int Method(const std::string& text) {
    if (text == "none (stored)") return 0;
    if (text == "deflated") return 8;
    return -1;
}

// Formats a packed DOS date/time the way zipinfo prints it. The year is 1980 plus bits 25-31, the
// month is bits 21-24 (1-based), the day is bits 16-20, the hour is bits 11-15, the minute is bits
// 5-10, and the seconds are twice bits 0-4. Example: year field 41, month 3, day 4, hour 5, minute
// 6 and seconds field 4 give "2021 Mar 4 05:06:08".
std::string DosDate(uint32_t dos) {
    static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    char text[40];
    std::snprintf(text, sizeof text, "%d %s %d %02d:%02d:%02d", 1980 + (dos >> 25),
                  months[((dos >> 21) & 15) - 1], (dos >> 16) & 31, (dos >> 11) & 31,
                  (dos >> 5) & 63, (dos & 31) * 2);
    return text;
}

// stoll throws std::invalid_argument on "?", the placeholder for a field zipinfo did not print. A
// missing numeric field therefore ends the test with an exception, not a plain mismatch.
int64_t Number(const std::string& text) {
    return std::stoll(text);
}

// Reads the archive with the engine and compares each entry with the zipinfo entry at the same
// index, so both must list entries in the same order. Passing compareOffsets as false skips local
// header offsets and disk numbers.
void ExpectSameAsZipInfo(const std::string& archive, bool compareOffsets = true) {
    SCOPED_TRACE(fs::path(archive).filename().string());
    Info info = ZipInfo(archive);
    TqvDeCompress zip;
    zip.SetZipName(archive);
    zip.ReadZip();
    // This stops the test before Count and Entry are used on an archive the engine rejected.
    ASSERT_EQ(zip.ArchiveStatus(), TArchiveStatus::Ok) << zip.StatusMessage();
    ASSERT_EQ(zip.Count(), int(info.entries.size()));
    EXPECT_EQ(zip.EndRecord().CommentLength, info.commentLength);
    for (int i = 0; i < zip.Count(); ++i) {
        const TZipHeaderInfo& e = zip.Entry(i);
        const InfoEntry& x = info.entries[size_t(i)];
        // A field zipinfo did not print yields "?", so the comparison fails instead of at()
        // throwing.
        auto f = [&](const char* key) { return x.fields.count(key) ? x.fields.at(key) : "?"; };
        SCOPED_TRACE(x.name);
        std::string name = e.FullName();
        // FullName may carry backslash separators; they are turned into forward slashes to match
        // zipinfo's names.
        for (char& c : name)
            if (c == '\\') c = '/';
        EXPECT_EQ(name, x.name);
        EXPECT_EQ(e.Method, Method(f("compression method")));
        EXPECT_EQ(e.Encrypted(), f("file security status") == "encrypted");
        EXPECT_EQ(e.HasDataDescriptor(), f("extended local header") == "yes");
        EXPECT_EQ(DosDate(e.DosDateTime), f("file last modified on (DOS date/time)"));
        char crc[9];
        // Eight lowercase, zero-padded hex digits, as zipinfo prints the CRC; crc[9] holds the
        // digits plus the terminator.
        std::snprintf(crc, sizeof crc, "%08x", e.CRC32);
        EXPECT_EQ(crc, f("32-bit CRC value (hex)"));
        EXPECT_EQ(e.CompressedSize, Number(f("compressed size")));
        EXPECT_EQ(e.UncompressedSize, Number(f("uncompressed size")));
        EXPECT_EQ(e.FileNameLength, Number(f("length of filename")));
        EXPECT_EQ(e.ExtraFieldLength, Number(f("length of extra field")));
        EXPECT_EQ(e.CommentLength, Number(f("length of file comment")));
        if (compareOffsets) {
            EXPECT_EQ(e.LocalHeaderOffset,
                      Number(f("offset of local header from start of archive")));
            // The engine's disk number is zero-based, while zipinfo prints a one-based "disk N".
            EXPECT_EQ("disk " + std::to_string(e.DiskNumberStart + 1),
                      f("disk number on which file begins"));
        }
    }
}

// Each test gets a fresh TestDir holding a long text file, 150000 bytes of seeded pseudo-random
// data, an empty file, and a subdirectory with one file.
class ToolArchives : public ::testing::Test {
  protected:
    void SetUp() override {
        std::ofstream(dir_ / "text.txt") << std::string(20000, 'x') << "\nsome text\n";
        // A fixed seed makes noise.bin identical on every run, so archive sizes and CRCs repeat
        // and failures reproduce.
        std::mt19937 rng(1);
        std::string noise(150000, '\0');
        for (char& c : noise) c = char(rng());
        std::ofstream(dir_ / "noise.bin", std::ios::binary) << noise;
        std::ofstream(dir_ / "empty");
        fs::create_directory(dir_ / "sub");
        std::ofstream(dir_ / "sub/inner.txt") << "inner\n";
    }
    // Runs zip inside dir_ with -q and -X plus the given options, always over the same five paths,
    // including the directory "sub" itself. input is fed to zip's standard input, which the -z and
    // -c modes read.
    void Zip(std::vector<std::string> options, const std::string& name,
             const std::string& input = "") {
        std::vector<std::string> args = {"zip", "-q", "-X"};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back(name);
        for (const char* f : {"text.txt", "noise.bin", "empty", "sub", "sub/inner.txt"})
            args.push_back(f);
        ASSERT_EQ(RunTool(args, dir_.path(), input).status, 0) << name;
    }
    TestDir dir_;
};

TEST_F(ToolArchives, InfoZipModesListAsZipInfoReportsThem) {
    Zip({"-0"}, "stored.zip");
    Zip({"-9"}, "best.zip");
    Zip({"-P", "secret"}, "encrypted.zip");
    // -z reads the archive comment from standard input.
    Zip({"-z"}, "comment.zip", "an archive comment\nsecond line\n");
    Zip({"-fd"}, "descriptors.zip");
    // -c reads one comment line per entry from standard input: five lines for the five paths.
    Zip({"-c"}, "entry-comments.zip", "first\nsecond\nthird\nfourth\nfifth\n");
    for (const char* name : {"stored.zip", "best.zip", "encrypted.zip", "comment.zip",
                             "descriptors.zip", "entry-comments.zip"})
        ExpectSameAsZipInfo(dir_ / name);
}

TEST_F(ToolArchives, StreamedAndSplitArchivesListAsZipInfoReportsThem) {
    // An archive name of "-" makes zip write to standard output, which RunTool captures through a
    // pipe.
    auto streamed =
        RunTool({"zip", "-q", "-X", "-", "text.txt", "noise.bin", "sub/inner.txt"}, dir_.path());
    ASSERT_EQ(streamed.status, 0);
    std::ofstream(dir_ / "streamed.zip", std::ios::binary) << streamed.out;
    ExpectSameAsZipInfo(dir_ / "streamed.zip");

    // zipinfo cannot read a split set; it reads the same set joined into one file.
    Zip({"-s", "64k"}, "split.zip");
    // Splitting 150000 bytes of noise at 64k must produce at least one split.z01 piece.
    ASSERT_TRUE(fs::exists(dir_ / "split.z01"));
    // -s 0 together with --out joins the split set into a single file that zipinfo can read.
    ASSERT_EQ(
        RunTool({"zip", "-q", "-s", "0", "split.zip", "--out", "joined.zip"}, dir_.path()).status,
        0);
    Info joined = ZipInfo(dir_ / "joined.zip");
    TqvDeCompress zip;
    zip.SetZipName(dir_ / "split.zip");
    zip.ReadZip();
    // The engine is pointed at split.zip alone and must count more than one volume. Only CRCs,
    // sizes and dates are compared, since offsets differ between the split and joined copies.
    EXPECT_GT(zip.Volumes(), 1);
    ASSERT_EQ(zip.Count(), int(joined.entries.size()));
    for (int i = 0; i < zip.Count(); ++i) {
        const auto& x = joined.entries[size_t(i)].fields;
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08x", zip.CRC32(i));
        EXPECT_EQ(crc, x.at("32-bit CRC value (hex)"));
        EXPECT_EQ(zip.CompressedSize(i), Number(x.at("compressed size")));
        EXPECT_EQ(zip.UncompressedSize(i), Number(x.at("uncompressed size")));
        EXPECT_EQ(DosDate(zip.Entry(i).DosDateTime), x.at("file last modified on (DOS date/time)"));
    }
}

TEST_F(ToolArchives, PythonAndBsdtarArchivesListAsZipInfoReportsThem) {
    // Writes non-ASCII names, a directory entry with a fixed timestamp, a stored entry of all 256
    // byte values, and an archive comment.
    const char* script = R"(
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:
    z.writestr('caf\u00e9/\u540d\u524d.txt', 'data' * 500)
    z.writestr(zipfile.ZipInfo('\u00fcber/', (2021, 3, 4, 5, 6, 8)), '')
    z.writestr('stored.bin', bytes(range(256)), compress_type=zipfile.ZIP_STORED)
    z.comment = b'python comment'
)";
    ASSERT_EQ(RunTool({"python3", "-c", script, "py.zip"}, dir_.path()).status, 0);
    ExpectSameAsZipInfo(dir_ / "py.zip");
    TqvDeCompress zip;
    zip.SetZipName(dir_ / "py.zip");
    zip.ReadZip();
    // Directory returns the folder part of the first entry ending in a backslash. The non-ASCII
    // name must come with the UTF-8 name flag set.
    EXPECT_EQ(zip.Directory(0), "caf\xc3\xa9\\");
    EXPECT_TRUE(zip.Entry(0).Flags & kFlagUtf8Name);

    fs::create_directory(dir_ / "\xc3\xa4rger");
    std::ofstream(dir_ / "\xc3\xa4rger/\xe2\x82\xac.txt") << "euro\n";
    ASSERT_EQ(RunTool({"bsdtar", "--format", "zip", "-cf", "bsd.zip", "text.txt", "noise.bin",
                       "sub", "\xc3\xa4rger"},
                      dir_.path())
                  .status,
              0);
    ExpectSameAsZipInfo(dir_ / "bsd.zip");
}

// Written to pipes (descriptors with signature, ZIP64 descriptors for input of unknown size),
// with forced descriptors, by Python to a stream that cannot seek, and behind a stub: no entry
// overlaps, and every entry tests good.
TEST_F(ToolArchives, StreamedAndPrefixedArchivesHaveNoOverlappingEntries) {
    const char* python = R"(
import zipfile
class Unseekable:
    def __init__(self, f): self.f = f
    def write(self, b): return self.f.write(b)
    def flush(self): pass
with open('python.zip', 'wb') as f, zipfile.ZipFile(Unseekable(f), 'w', zipfile.ZIP_DEFLATED) as z:
    z.write('text.txt'); z.write('noise.bin'); z.writestr('empty', '')
)";
    const std::string files = "text.txt noise.bin empty sub/inner.txt";
    // rebuilt marks an archive the engine must rebuild from local headers and report as Damaged;
    // every case here expects it to be read as Ok.
    struct Case {
        const char* archive;
        std::string command;
        bool rebuilt;
    };
    const Case cases[] = {
        {"zip-pipe.zip", "zip -q - " + files + " | cat > zip-pipe.zip", false},
        {"zip-stdin.zip", "cat noise.bin | zip -q - - | cat > zip-stdin.zip", false},
        {"zip-fd.zip", "zip -q -fd zip-fd.zip " + files, false},
        {"bsdtar-pipe.zip", "bsdtar --format zip -cf - " + files + " | cat > bsdtar-pipe.zip",
         false},
        {"7z-pipe.zip", "7z a -tzip -bd -so x text.txt 2>/dev/null | cat > 7z-pipe.zip", false},
        {"7z.zip", "7z a -tzip -bd 7z.zip " + files + " >/dev/null", false},
        {"python.zip", "python3 -c \"$PY\"", false},
        {"stub-adjusted.zip",
         "zip -q plain.zip " + files +
             " && head -c 3000 noise.bin > stub-adjusted.zip && "
             "cat plain.zip >> stub-adjusted.zip && zip -q -A stub-adjusted.zip",
         false},
        {"stub.zip",
         "head -c 3000 noise.bin > stub.zip && zip -q - " + files + " | cat >> stub.zip",
         false},  // offsets the end record does not know of are no damage
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive);
        // env puts the Python script into PY so that the python.zip command can expand "$PY", and
        // sh -c runs the pipelines and redirections in dir_.
        ASSERT_EQ(RunTool({"env", std::string("PY=") + python, "sh", "-c", c.command}, dir_.path())
                      .status,
                  0);
        TqvDeCompress zip;
        zip.SetZipName(dir_ / c.archive);
        zip.IncompleteZipMode = izAssumeBad;
        zip.ReadZip();
        EXPECT_EQ(zip.ArchiveStatus(), c.rebuilt ? TArchiveStatus::Damaged : TArchiveStatus::Ok)
            << zip.StatusMessage();
        EXPECT_EQ(zip.IsRebuiltFromLocal(), c.rebuilt);
        ASSERT_GT(zip.Count(), 0);
        int files = 0;
        for (int i = 0; i < zip.Count(); ++i) {
            // EntryOverlap returns "" for an entry whose data overlaps no other entry; i in the
            // message names the entry that failed.
            EXPECT_EQ(zip.EntryOverlap(i), "") << i;
            files += !zip.Entry(i).IsDirectory();
        }
        // With DoAll set, TestZip's result must equal the number of non-directory entries, meaning
        // every file tested good.
        zip.DoAll = true;
        EXPECT_EQ(zip.TestZip(), files);
    }
}

}  // namespace
}  // namespace brx
