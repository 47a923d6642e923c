// Writing commands on damaged archives: add, delete and comment refuse them and leave the file
// byte-identical, brx repair writes a new archive that keeps every entry it can with its
// details; archives with data in front of them are no damage. Also the runs that must not
// rewrite or create anything: no-op runs, missing files, split sets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "tests/engine/compress/test_util.h"
#include "tests/engine/decompress/zip_bytes.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using namespace test;

// The binary path is fixed at build time through BRX_BIN.
const std::string kBrx = BRX_BIN;

// The args are pasted into a shell line unquoted, so quoting inside them, such as 'nothing*', is
// left to the shell.
ToolResult Brx(const std::string& args, const std::string& cwd) {
    return Shell("cd " + Quote(cwd) + " && " + Quote(kBrx) + " " + args);
}

// A zip-made archive: folders and files with their own modes, one entry comment.
std::string MakeZipArchive(const ScratchDir& dir) {
    // Known contents and modes per file, so the CRC and attribute checks later have fixed values
    // to compare.
    WriteFile(dir / "src/a.txt", "hello\n");
    WriteFile(dir / "src/b.txt", TextBytes(6000, 7));
    WriteFile(dir / "src/d/c.sh", "#!/bin/sh\n");
    WriteFile(dir / "src/d/e.bin", RandomBytes(3000, 8));
    ::chmod((dir / "src/a.txt").c_str(), 0600);
    ::chmod((dir / "src/d/c.sh").c_str(), 0755);
    ::chmod((dir / "src/d").c_str(), 0750);
    std::string cd = "cd " + Quote(dir.path()) + " && ";
    // Named one by one: the damage table picks records by position, and a folder's listing order
    // depends on the file system.
    EXPECT_EQ(
        Shell(cd + "zip -q base.zip src/ src/b.txt src/a.txt src/d/ src/d/e.bin src/d/c.sh").status,
        0);
    // "zip -c" reads the entry comment for src/a.txt from standard input and rewrites base.zip in
    // place.
    EXPECT_EQ(Shell(cd + "printf 'kept comment\\n' | zip -q -c base.zip src/a.txt").status, 0);
    // The bytes are returned for the damage functions; base.zip stays on disk as the reference
    // listing.
    return ReadFile(dir / "base.zip");
}

// Offset of the end-of-central-directory record, assuming no archive comment: the fixed record is
// 22 bytes. In it, +8 and +10 hold entry counts, +12 the directory size and +16 the directory
// offset.
size_t EndRecord(const std::string& zip) {
    return zip.size() - 22;
}
// Stores v little-endian, low byte first, as ZIP fields are.
void Put16(std::string& s, size_t at, uint16_t v) {
    s[at] = char(v);
    s[at + 1] = char(v >> 8);
}

// One row of the damage table: damage gets a copy of the archive's bytes and returns the damaged
// bytes.
struct DamageCase {
    const char* label;
    std::function<std::string(std::string)> damage;
    bool sound;  // still a sound archive: the writing commands must work on it
};

// Lets gtest print a case by its label.
std::ostream& operator<<(std::ostream& os, const DamageCase& c) {
    return os << c.label;
}

// Offsets into a central record used below: +20 compressed size, +28 name length, +42 local header
// offset. The first row cuts the file 40 bytes past the start of the fourth entry's local header,
// read from its record's +42 field.
const DamageCase kDamage[] = {
    {"cut in entry data",
     [](std::string z) { return z.substr(0, Le(z, CentralRecords(z)[3] + 42, 4) + 40); }, false},
    {"cut in the central directory",
     [](std::string z) { return z.substr(0, CentralRecords(z)[2] + 10); }, false},
    {"cut in the end record", [](std::string z) { return z.substr(0, z.size() - 10); }, false},
    {"entry counts 0",
     [](std::string z) {
         // Both count fields are set, the one for this disk and the total, so neither can be used
         // in place of the other.
         Put16(z, EndRecord(z) + 8, 0);
         Put16(z, EndRecord(z) + 10, 0);
         return z;
     },
     false},
    {"entry counts too high",
     [](std::string z) {
         Put16(z, EndRecord(z) + 8, 99);
         Put16(z, EndRecord(z) + 10, 99);
         return z;
     },
     false},
    {"directory size too small",
     [](std::string z) {
         // The directory size at +12 shrinks by 60, so the stated directory ends inside its last
         // records.
         PutLe32(z, EndRecord(z) + 12, Le(z, EndRecord(z) + 12, 4) - 60);
         return z;
     },
     false},
    {"directory offset moved",
     [](std::string z) {
         // The directory offset at +16 moves one byte, so it no longer points at a signature.
         PutLe32(z, EndRecord(z) + 16, Le(z, EndRecord(z) + 16, 4) + 1);
         return z;
     },
     false},
    {"bad central signature",
     [](std::string z) {
         // Sets the fourth signature byte of the third central record.
         z[CentralRecords(z)[2] + 3] = 9;
         return z;
     },
     false},
    {"bad end signature",
     [](std::string z) {
         z[EndRecord(z) + 3] = 9;
         return z;
     },
     false},
    {"flipped bit in a compressed size",
     [](std::string z) {
         // XOR with 8 flips bit 3 of the low byte of the second record's compressed size.
         z[CentralRecords(z)[1] + 20] ^= 8;
         return z;
     },
     false},
    {"flipped bit in a name length",
     [](std::string z) {
         z[CentralRecords(z)[2] + 28] ^= 2;
         return z;
     },
     false},
    {"flipped bit in a header offset",
     [](std::string z) {
         z[CentralRecords(z)[3] + 42] ^= 4;
         return z;
     },
     false},
    {"records share a local header", [](std::string z) { return ShareFirstLocalHeader(z); }, false},
    {"an entry stretched over the next", [](std::string z) { return StretchEntry(z, 1, 40); },
     false},
    {"data in front, offsets not adjusted", [](std::string z) { return std::string(300, '#') + z; },
     true},
};

// Each run gets its own scratch folder.
class DamagedArchive : public testing::TestWithParam<DamageCase> {
  protected:
    ScratchDir dir;
};

// Every entry of old in now with its mode and comment, but those deleted or excused.
void ExpectEntriesKept(const PyListing& old, const PyListing& now, const std::string& deleted,
                       const std::function<bool(const std::string&)>& modeLost,
                       const std::function<bool(const std::string&)>& mayBeMissing) {
    // For each entry of old: a deleted one must be gone, and a missing one must be excused by
    // mayBeMissing. A kept one must have the same CRC. Its mode and comment are compared only when
    // modeLost does not excuse it.
    for (const PyEntry& e : old.entries) {
        const PyEntry* kept = now.Find(e.name);
        if (e.name == deleted) {
            EXPECT_EQ(kept, nullptr) << e.name;
            continue;
        }
        if (!kept) {
            EXPECT_TRUE(mayBeMissing(e.name)) << e.name << " was lost\n" << now.raw;
            continue;
        }
        EXPECT_EQ(kept->crc, e.crc) << e.name;
        if (modeLost(e.name)) continue;
        EXPECT_EQ(kept->externalAttr, e.externalAttr) << e.name;
        EXPECT_EQ(kept->commentHex, e.commentHex) << e.name;
    }
}

// Runs add, delete, comment and repair in turn on the same damaged bytes. A writing command that
// left the file as it was on an unsound archive must have refused it properly. Any other run must
// exit 0. Its result is then checked entry by entry against base.zip.
TEST_P(DamagedArchive, WritingCommandsRefuseItOrKeepEveryEntry) {
    const std::string base = MakeZipArchive(dir);
    const std::string damaged = GetParam().damage(base);
    WriteFile(dir / "new.txt", "new");
    const std::string zip = dir / "w.zip";
    const char* commands[] = {"add w.zip new.txt", "delete w.zip src/b.txt",
                              "comment w.zip --set changed", "repair w.zip -o out.zip"};
    std::vector<std::pair<std::string, std::string>> written = {{dir / "base.zip", ""}};
    std::vector<std::string> outputs;
    std::string repairReport;
    for (const char* command : commands) {
        SCOPED_TRACE(command);
        // Each command starts from the damaged bytes, since an earlier command may have rewritten
        // w.zip.
        WriteFile(zip, damaged);
        // repair writes to out.zip, so a file left from before is removed first.
        std::filesystem::remove(dir / "out.zip");
        ToolResult r = Brx(command, dir.path());
        bool repair = std::string(command).starts_with("repair");
        if (repair) repairReport = r.output;
        // A command that changed w.zip, or ran on a sound archive, falls through to the success
        // branch, which requires exit 0.
        if (!repair && ReadFile(zip) == damaged && !GetParam().sound) {
            // refused: one clear line, exit 1, the file as it was
            EXPECT_EQ(r.status, 1) << r.output;
            EXPECT_NE(r.output.find("\"w.zip\" is damaged ("), std::string::npos) << r.output;
            EXPECT_NE(r.output.find("nothing was changed. Run 'brx repair w.zip'"),
                      std::string::npos)
                << r.output;
            // An empty placeholder keeps outputs indexed like commands, and marks the run as
            // skipped below.
            outputs.push_back("");
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.output;
        if (repair) {
            // repair with -o must leave its input as it was.
            EXPECT_EQ(ReadFile(zip), damaged);
        }
        // Copies are named by index ("result0.zip", ...), so each result survives the next
        // command's rewrite of w.zip.
        std::string copy = dir / ("result" + std::to_string(outputs.size()) + ".zip");
        WriteFile(copy, ReadFile(repair ? dir / "out.zip" : zip));
        outputs.push_back(copy);
        written.push_back({copy, ""});
    }
    // One call lists every archive, keyed by path, with base.zip as the reference.
    auto listings = PyZipMany(written);
    const PyListing& old = listings[dir / "base.zip"];
    ASSERT_EQ(old.test, "ok") << old.raw;
    // Looks in the repair report for "name (note", the form in which repair explains an entry.
    auto noted = [&](const std::string& name, const std::string& note) {
        return repairReport.find(name + " (" + note) != std::string::npos;
    };
    // An entry whose data the cut left incomplete is in no form in the damaged archive.
    auto beyondCut = [&](const std::string& name) {
        const PyEntry* e = old.Find(name);
        // The entry ends at its offset + 30 fixed bytes + name length (+26) + extra length (+28) +
        // compressed size. For an entry at 0 with a 9-byte name, no extra and 6 data bytes, the
        // end is 45. A damaged file shorter than 45 cannot hold that entry.
        size_t end =
            e->offset + 30 + Le(base, e->offset + 26, 2) + Le(base, e->offset + 28, 2) + e->csize;
        return damaged.size() < base.size() && end > damaged.size();
    };
    for (size_t i = 0; i < std::size(commands); ++i) {
        if (outputs[i].empty()) continue;
        SCOPED_TRACE(commands[i]);
        const PyListing& now = listings[outputs[i]];
        EXPECT_EQ(now.test, "ok") << now.raw;
        // Index 3 is repair and index 1 is delete, as in commands.
        bool repair = i == 3;
        std::string deleted = i == 1 ? "src/b.txt" : "";
        ExpectEntriesKept(
            old, now, deleted,
            [&](const std::string& name) { return repair && noted(name, "no central record"); },
            [&](const std::string& name) {
                return repair && (repairReport.find("dropped " + name + " (entries overlap") !=
                                      std::string::npos ||
                                  beyondCut(name));
            });
        // A non-empty repaired archive must also pass unzip and 7z.
        if (repair && !now.entries.empty()) {
            EXPECT_EQ(Shell("unzip -tq " + Quote(outputs[i])).status, 0);
            EXPECT_EQ(Shell("7z t " + Quote(outputs[i])).status, 0);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedArchive, testing::ValuesIn(kDamage));

// python3 -c kDetailedArchive OUT: entries with a UTF-8 name and its Unicode path field,
// extended times, owners, modes and a comment (the same extra field in both headers).
const char* kDetailedArchive = R"(
import struct, sys, zipfile, zlib
z = zipfile.ZipFile(sys.argv[1], 'w')
def add(name, data, mode, comment=b''):
    utf8 = name.encode()
    extra = struct.pack('<HHBI', 0x5455, 5, 1, 1700000000)
    extra += struct.pack('<HHBBIBI', 0x7875, 11, 1, 4, 1000, 4, 1000)
    if utf8 != name.encode('ascii', 'replace'):
        extra += struct.pack('<HHBI', 0x7075, 5 + len(utf8), 1, zlib.crc32(utf8)) + utf8
    i = zipfile.ZipInfo(name, (2024, 5, 6, 7, 8, 10))
    i.create_system, i.external_attr, i.comment, i.extra = 3, mode << 16, comment, extra
    i.compress_type = zipfile.ZIP_DEFLATED
    z.writestr(i, data)
add('dir/', b'', 0o40750)
add('dir/grüße.txt', b'gr\xc3\xbc\xc3\x9fe ' * 300, 0o100640, b'entry note')
add('dir/run.sh', b'#!/bin/sh\n', 0o100755)
add('plain.txt', b'plain', 0o100600)
z.close()
)";

// withoutCentralRecord names the entries whose central record the damage makes unreadable. Their
// mode and comment are not compared, since repair reports a default mode for them.
struct RepairCase {
    const char* label;
    std::function<std::string(std::string)> damage;
    std::set<std::string> withoutCentralRecord;
};

std::ostream& operator<<(std::ostream& os, const RepairCase& c) {
    return os << c.label;
}

class Repair : public testing::TestWithParam<RepairCase> {
  protected:
    ScratchDir dir;
};

// The detailed archive is damaged, and repair writes w.repaired.zip. Every entry must come back
// with its name, UTF-8 flag (bit 0x800), extra fields, CRC and Unix system (3). Entries that still
// have a central record also keep their mode and comment.
TEST_P(Repair, KeepsNamesExtraFieldsAndWhatTheCentralRecordsStillHold) {
    const std::string original = dir / "original.zip";
    ASSERT_EQ(Shell("python3 -c " + Quote(kDetailedArchive) + " " + Quote(original)).status, 0);
    WriteFile(dir / "w.zip", GetParam().damage(ReadFile(original)));
    ToolResult r = Brx("repair w.zip", dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    const std::string repaired = dir / "w.repaired.zip";
    EXPECT_EQ(Shell("unzip -tq " + Quote(repaired)).status, 0);
    EXPECT_EQ(Shell("7z t " + Quote(repaired)).status, 0);
    auto listings = PyZipMany({{original, ""}, {repaired, ""}});
    const PyListing& old = listings[original];
    const PyListing& now = listings[repaired];
    // An assert, so pairing the entries by index below is sound.
    ASSERT_EQ(now.Names(), old.Names()) << r.output << now.raw;
    for (size_t i = 0; i < old.entries.size(); ++i) {
        const PyEntry& was = old.entries[i];
        const PyEntry& is = now.entries[i];
        SCOPED_TRACE(was.name);
        EXPECT_EQ(is.flags & 0x800, was.flags & 0x800);
        EXPECT_EQ(is.extraHex, was.extraHex);  // Unicode path, extended time, owner
        EXPECT_EQ(is.crc, was.crc);
        EXPECT_EQ(is.system, 3u);
        if (!GetParam().withoutCentralRecord.count(was.name)) {
            EXPECT_EQ(is.externalAttr, was.externalAttr);
            EXPECT_EQ(is.commentHex, was.commentHex);
        } else {
            // Without a central record the mode is 040755 for a name ending in "/" and 0100644
            // otherwise, and the report says so.
            EXPECT_EQ(is.externalAttr >> 16, was.name.back() == '/' ? 040755u : 0100644u);
            EXPECT_NE(r.output.find(was.name + " (no central record; mode set to"),
                      std::string::npos)
                << r.output;
        }
    }
    // The names and times come out as stored, in another tool too.
    ASSERT_EQ(Shell("cd " + Quote(dir.path()) + " && unzip -q w.repaired.zip -d out").status, 0);
    // The mtime 1700000000 comes from the 0x5455 extra field the script wrote. unzip applying it
    // shows the field survived repair.
    struct stat st {};
    ASSERT_EQ(::stat((dir / "out/dir/grüße.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtime, 1700000000);
}

// Every record that still reads, after the damaged ones too, keeps its entry's details.
const RepairCase kRepairCases[] = {
    {"no central record readable",
     [](std::string z) {
         // The third byte of every central record's signature is changed, so no record reads as
         // one.
         for (size_t at : CentralRecords(z)) z[at + 2] = 9;
         return z;
     },
     {"dir/", "dir/grüße.txt", "dir/run.sh", "plain.txt"}},
    {"first central record damaged",
     [](std::string z) {
         z[CentralRecords(z)[0] + 2] = 9;
         return z;
     },
     {"dir/"}},
    {"a name length changed",
     [](std::string z) {
         // The second record's name length becomes 7, so its name, and the records read after it,
         // no longer line up.
         Put16(z, CentralRecords(z)[1] + 28, 7);
         return z;
     },
     {"dir/grüße.txt"}},
    {"entry count 0",
     [](std::string z) {
         // With both counts 0 every record is still intact, so no entry loses its details.
         Put16(z, EndRecord(z) + 8, 0);
         Put16(z, EndRecord(z) + 10, 0);
         return z;
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Table, Repair, testing::ValuesIn(kRepairCases));

// With no -o, repair refuses to replace an existing w.repaired.zip and leaves both files as they
// were. Naming the input with -o replaces it with an archive that lists as ok and can be written
// to again. No file starting with "qvZ" is left in the folder.
TEST(RepairOutput, NeverOverwritesUnlessNamedAndThenReplacesTheArchive) {
    ScratchDir dir;
    std::string damaged = MakeZipArchive(dir);
    damaged[CentralRecords(damaged)[2] + 3] = 9;
    WriteFile(dir / "w.zip", damaged);
    WriteFile(dir / "w.repaired.zip", "keep me");
    ToolResult r = Brx("repair w.zip", dir.path());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("w.repaired.zip\" exists"), std::string::npos) << r.output;
    EXPECT_EQ(ReadFile(dir / "w.repaired.zip"), "keep me");
    EXPECT_EQ(ReadFile(dir / "w.zip"), damaged);

    r = Brx("repair w.zip -o w.zip", dir.path());
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(Shell("unzip -tq " + Quote(dir / "w.zip")).status, 0);
    EXPECT_NE(Brx("list --json w.zip", dir.path()).output.find("\"status\": \"ok\""),
              std::string::npos);
    EXPECT_EQ(Brx("delete w.zip src/b.txt", dir.path()).status, 0);
    auto names = ListFolder(dir.path());
    EXPECT_EQ(std::count_if(names.begin(), names.end(),
                            [](const std::string& n) { return n.starts_with("qvZ"); }),
              0);
}

// Both the command's own help and the general help must mention repair.
TEST(RepairOutput, HelpDescribesIt) {
    ScratchDir dir;
    ToolResult help = Brx("repair --help", dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("-o OUT"), std::string::npos) << help.output;
    EXPECT_NE(Brx("--help", dir.path()).output.find("repair"), std::string::npos);
}

// Inode, mtime in nanoseconds and bytes together. An archive rewritten or replaced by a rename
// differs in at least one of them.
struct FileState {
    ino_t inode = 0;
    int64_t mtimeNs = 0;
    std::string bytes;
    bool operator==(const FileState&) const = default;
};

// The mtime is sec * 1000000000 + nsec; 1100000000 s gives 1100000000000000000. A failed stat
// leaves the zeroed fields.
FileState StateOf(const std::string& name) {
    struct stat st {};
    ::stat(name.c_str(), &st);
    return {st.st_ino, int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            ReadFile(name)};
}

// Runs that change nothing leave the archive itself: its inode, bytes and time.
TEST(NoOpRuns, LeaveTheArchiveUntouched) {
    ScratchDir dir;
    // Only the source files under src/ are used here.
    MakeZipArchive(dir);
    // Fixed old file times, so the later "add -r" finds nothing newer to take.
    for (const char* f : {"src/a.txt", "src/b.txt", "src/d/c.sh", "src/d/e.bin"})
        SetMtime(dir / f, 1000000000);
    // a.zip is built with the same entries and comment the no-op cases ask for, so each case has
    // nothing to change.
    ASSERT_EQ(Brx("add a.zip src -r", dir.path()).status, 0);
    ASSERT_EQ(Brx("comment a.zip --entry src/a.txt --set note", dir.path()).status, 0);
    // A known time in the past, so any rewrite shows up in mtimeNs.
    SetMtime(dir / "a.zip", 1100000000);
    const FileState before = StateOf(dir / "a.zip");
    const auto folder = ListFolder(dir.path());
    struct Case {
        const char* args;
        int status;
        const char* says;
    };
    const Case cases[] = {{"delete a.zip no-such-entry 'nothing*'", 1, "no entry matches"},
                          {"add a.zip src/a.txt src/b.txt --action freshen", 0, "nothing to do"},
                          {"add a.zip src -r", 0, "nothing to do"},
                          {"comment a.zip --entry src/a.txt --set note", 0, ""},
                          {"comment a.zip --set ''", 0, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ToolResult r = Brx(c.args, dir.path());
        EXPECT_EQ(r.status, c.status) << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        // The whole state is compared, so even a rewrite with identical bytes is caught by its
        // inode or time.
        EXPECT_TRUE(StateOf(dir / "a.zip") == before);
        // The folder listing must not change either: no temporary or new file is left behind.
        EXPECT_EQ(ListFolder(dir.path()), folder);
    }
}

// A missing input must not leave an empty or partial y.zip behind. A pattern that matches nothing
// is checked only for that; its exit status is not checked.
TEST(FailedRuns, CreateNoArchive) {
    ScratchDir dir;
    ToolResult r = Brx("add y.zip missing.txt", dir.path());
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("missing.txt"), std::string::npos) << r.output;
    EXPECT_TRUE(ListFolder(dir.path()).empty());
    r = Brx("add y.zip 'none-*.txt'", dir.path());
    EXPECT_TRUE(ListFolder(dir.path()).empty()) << r.output;
}

// Plain names match regardless of letter case. "read.me" hits Read.Me and "DOCS/guide.txt" hits
// docs/Guide.TXT. "a.txt" removes both a.txt and A.TXT, leaving keep.txt.
TEST(Delete, PlainNamesIgnoreLetterCase) {
    ScratchDir dir;
    ASSERT_EQ(Shell("cd " + Quote(dir.path()) +
                    " && python3 -c \"import zipfile; z = zipfile.ZipFile('a.zip', 'w'); "
                    "[z.writestr(n, n) for n in ('Read.Me', 'docs/Guide.TXT', 'a.txt', 'A.TXT', "
                    "'keep.txt')]\"")
                  .status,
              0);
    ToolResult r = Brx("delete a.zip read.me DOCS/guide.txt a.txt", dir.path());
    EXPECT_EQ(r.status, 0) << r.output;
    EXPECT_EQ(PyZip(dir / "a.zip").Names(), std::vector<std::string>{"keep.txt"});
}

// A split set is never updated in place, named by its base name or by any volume, in either
// naming; nothing is written, no new file appears.
TEST(SplitSetWrites, AreRefusedByEveryName) {
    ScratchDir dir;
    WriteFile(dir / "big.bin", RandomBytes(150000, 3));
    WriteFile(dir / "new.txt", "new");
    // 150000 stored bytes in 64k parts need at least three brx volumes, checked through sp.003.
    // zip names its parts .z01 and up.
    ASSERT_EQ(Brx("add sp.zip big.bin --split 64k --level 0", dir.path()).status, 0);
    ASSERT_EQ(Shell("cd " + Quote(dir.path()) + " && zip -q -s 64k zs.zip big.bin").status, 0);
    ASSERT_TRUE(std::filesystem::exists(dir / "sp.003"));
    ASSERT_TRUE(std::filesystem::exists(dir / "zs.z01"));
    const auto folder = ListFolder(dir.path());
    // Every file's bytes are kept so each refused run can be checked for having written nothing.
    std::map<std::string, std::string> bytes;
    for (const std::string& n : folder) bytes[n] = ReadFile(dir / n);
    for (const char* args :
         {"add sp.zip new.txt", "add sp.001 new.txt", "add sp.003 new.txt", "delete sp.zip big.bin",
          "comment sp.zip --set x", "comment sp.002 --set x", "add zs.zip new.txt",
          "add zs.z01 new.txt", "delete zs.z02 big.bin"}) {
        SCOPED_TRACE(args);
        ToolResult r = Brx(args, dir.path());
        EXPECT_EQ(r.status, 1) << r.output;
        EXPECT_NE(r.output.find("split archive"), std::string::npos) << r.output;
        EXPECT_EQ(ListFolder(dir.path()), folder);
        for (const auto& [n, b] : bytes) EXPECT_EQ(ReadFile(dir / n), b) << n;
    }
}

}  // namespace
}  // namespace brx
