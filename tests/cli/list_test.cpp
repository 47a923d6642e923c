// brx list end to end: the JSON document (read back by Python's json module), exit statuses
// and messages, the sort orders, and inputs damaged in every way that must end in a clear
// message and status 1, never a crash or a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "tests/engine/decompress/overlap_archives.h"
#include "tests/engine/decompress/run_tool.h"
#include "tests/platform/test_dir.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

namespace fs = std::filesystem;
using test::RunTool;
using test::TestDir;

// Folder of fixture archives, fixed at build time; each test joins it with "/" and a fixture name.
const std::string kFixtures = BRX_FIXTURES_DIR;

// Reads each JSON document named on the command line and prints "== file", a summary line,
// then one line per entry; a document that does not parse prints "INVALID". One Python run
// serves a whole test, since starting it costs far more than listing.
const char* kSummarise = R"(
import json, sys
for path in sys.argv[1:]:
    print('==', path)
    try:
        d = json.load(open(path, encoding='utf-8'))
    except Exception as e:
        print('INVALID', e)
        continue
    print(d['status'], d['rebuilt'], d['volumes'], len(d['entries']), d['totals']['entries'],
          d['totals']['compressed_size'], d['totals']['uncompressed_size'], repr(d['comment']),
          sep='|')
    for e in d['entries']:
        print(e['name'], e['method'], e['flags'], '%08x' % e['crc32'], e['compressed_size'],
              e['uncompressed_size'], e['modified'], e['encrypted'], e['disk'], e['offset'],
              repr(e['comment']), e['overlap'], sep='|')
)";

// Outcome of one brx list --json run; Summarise fills lines later, from a single Python run shared
// by a whole test.
struct Listing {
    int status = -1;
    std::string err;
    std::string json;                // file holding the document (empty output: none)
    std::vector<std::string> lines;  // summary, then entries
};

// Runs brx list --json with the document going to a file in Dir.
Listing ListJson(const TestDir& dir, const std::vector<std::string>& extra) {
    // Shared by every call in the process, so each document gets its own file name and no listing
    // in the same folder overwrites another before Summarise reads it.
    static int serial = 0;
    // Wrapped in timeout so a hang ends with status 124 instead of blocking the suite; a test that
    // allows only 0 or 1 then fails on a hang.
    std::vector<std::string> args = {"timeout", "20", BRX_BIN, "list", "--json"};
    args.insert(args.end(), extra.begin(), extra.end());
    Listing l;
    auto out = RunTool(args);
    l.status = out.status;
    l.err = out.err;
    // An empty stdout leaves json empty: Summarise skips that listing and its lines stay empty.
    if (!out.out.empty()) {
        l.json = dir / ("doc" + std::to_string(serial++) + ".json");
        std::ofstream(l.json, std::ios::binary) << out.out;
    }
    return l;
}

// Fills the lines of every listing that produced a document.
void Summarise(std::vector<Listing*> listings) {
    // The script runs from the command line; each document path is appended after it, in the order
    // of the listings.
    std::vector<std::string> args = {"python3", "-c", kSummarise};
    // Maps each path back to its listing, keyed by the exact string the script prints after "== ".
    std::map<std::string, Listing*> byFile;
    for (Listing* l : listings) {
        if (l->json.empty()) continue;
        args.push_back(l->json);
        byFile[l->json] = l;
    }
    // With no document at all, Python is not started.
    if (byFile.empty()) return;
    auto parsed = RunTool(args);
    // In this void helper a failed ASSERT records the failure and returns from Summarise only; the
    // caller's later checks on empty lines then fail too.
    ASSERT_EQ(parsed.status, 0);
    std::stringstream ss(parsed.out);
    Listing* current = nullptr;
    for (std::string line; std::getline(ss, line);) {
        // A "== path" header switches to that path's listing; at() throws for a path that was
        // never passed in.
        if (line.rfind("== ", 0) == 0) {
            current = byFile.at(line.substr(3));
            continue;
        }
        // Every other line belongs to the latest header: first the summary or INVALID, then one
        // line per entry.
        current->lines.push_back(line);
    }
}

// Splits on sep with getline, which drops a trailing empty field: "a|b|" gives {"a", "b"}, but
// "a||b" gives {"a", "", "b"}.
std::vector<std::string> Split(const std::string& s, char sep = '|') {
    std::vector<std::string> parts;
    std::stringstream ss(s);
    for (std::string p; std::getline(ss, p, sep);) parts.push_back(p);
    return parts;
}

// Lists every fixture, summarises all the documents in one Python run, then compares the start of
// the summary line and of the first entry line.
TEST(BrxList, JsonDocumentsOfFixtures) {
    struct Case {
        const char* archive;
        int status;
        const char* summary;
        const char* firstEntry;
    };
    // summary and firstEntry are prefixes in kSummarise's field order; "ok|False|3|502|502|" for
    // split64k.zip pins three volumes and 502 entries but no sizes.
    const Case cases[] = {
        {"comments-infozip.zip", 0,
         "ok|False|1|4|4|3613|14451|'This is the archive comment.\\r\\nIt has two lines.'",
         "readme.txt|8|0|6e5e5fa6|564|11400|2020-02-29T13:37:42|False|0|0|'Comment on readme.txt "
         "(first entry)'"},
        {"empty-with-comment.zip", 0, "ok|False|1|0|0|0|0|'Hello, world!'", nullptr},
        {"split64k.zip", 0, "ok|False|3|502|502|", "random.bin|8|0|adb875c0|85015|85000|"},
        {"names-cp437-winzip.zip", 0, "ok|False|1|5|5|", nullptr},
        {"enc-deflate-dd.zip", 0, "ok|False|1|2|", "bar.txt|8|9|a4d8fd47|29|495|"},
        {"damaged-truncated-cd.zip", 1, "damaged|True|1|2|2|810|811|''",
         "test.txt|8|0|c3edd7c0|25|26|"},
        {"damaged-comment-truncated.zip", 1, "damaged|False|1|1|",
         "FILE|0|0|b969be79|1|1|1980-01-01T00:00:00|"},
    };
    TestDir dir;
    std::vector<Listing> listings;
    for (const Case& c : cases) listings.push_back(ListJson(dir, {kFixtures + "/" + c.archive}));
    // The pointers are taken only after every push_back, since a later push_back could move the
    // elements they point to.
    std::vector<Listing*> all;
    for (Listing& l : listings) all.push_back(&l);
    Summarise(all);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const Listing& l = listings[i];
        SCOPED_TRACE(c.archive);
        EXPECT_EQ(l.status, c.status);
        ASSERT_FALSE(l.lines.empty());
        // rfind(x, 0) == 0 tests that the line starts with x.
        EXPECT_EQ(l.lines[0].rfind(c.summary, 0), 0u) << l.lines[0];
        if (c.firstEntry) {
            ASSERT_GT(l.lines.size(), 1u);
            EXPECT_EQ(l.lines[1].rfind(c.firstEntry, 0), 0u) << l.lines[1];
        }
        if (c.status == 0) {
            EXPECT_EQ(l.err, "");
        } else {
            // A failing listing must name its archive on stderr.
            EXPECT_NE(l.err.find(c.archive), std::string::npos) << l.err;
        }
    }
    // listings[3] is names-cp437-winzip.zip; the name field of its fourth entry must match these
    // exact UTF-8 bytes.
    EXPECT_EQ(Split(listings[3].lines.at(4))[0], "\xc3\xa4/\xe2\x81\xbfzip.zip");
}

// An end record counting 0 entries, and entries that overlap (the non-recursive zip bomb):
// every entry is listed, the archive is called damaged with the reason on stderr and status 1,
// and each overlapping entry names what it overlaps.
TEST(BrxList, UnderstatedCountsAndOverlapsAreListedAsDamaged) {
    TestDir dir;
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) std::ofstream(dir / name) << name;
    ASSERT_EQ(
        RunTool({"zip", "-q", "-X", "plain.zip", "a.txt", "b.txt", "c.txt"}, dir.path()).status, 0);
    std::string zeroed;
    {
        std::ifstream in(dir / "plain.zip", std::ios::binary);
        zeroed.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Without an archive comment the end record is the last 22 bytes; its bytes 8 to 11 hold the
    // two 2-byte entry counts, so zeroing them gives a record counting 0 entries while the central
    // directory still holds 3.
    for (size_t at = zeroed.size() - 22 + 8; at < zeroed.size() - 22 + 12; ++at) zeroed[at] = 0;
    std::ofstream(dir / "zeroed.zip", std::ios::binary) << zeroed;
    ASSERT_TRUE(test::MakeQuotedHeadersBomb(dir / "bomb.zip", 6, 50000));

    Listing plain = ListJson(dir, {dir / "plain.zip"});
    Listing counted = ListJson(dir, {dir / "zeroed.zip"});
    Listing bomb = ListJson(dir, {dir / "bomb.zip"});
    // All three documents are parsed in one Python run.
    Summarise({&plain, &counted, &bomb});
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(counted.status, 1);
    EXPECT_NE(counted.err.find("zeroed.zip: damaged archive: the end record counts 0 entries, but "
                               "the central directory holds 3"),
              std::string::npos)
        << counted.err;
    // One summary line plus the three entries.
    ASSERT_EQ(counted.lines.size(), 4u);
    EXPECT_EQ(counted.lines[0].rfind("damaged|False|1|3|3|", 0), 0u) << counted.lines[0];
    for (size_t i = 1; i < 4; ++i) {
        // Each entry must come out exactly as in the untouched archive: the wrong count changes
        // only the status and the message.
        EXPECT_EQ(counted.lines[i], plain.lines.at(i));
        EXPECT_TRUE(counted.lines[i].ends_with("|''|")) << counted.lines[i];  // no overlap
    }

    EXPECT_EQ(bomb.status, 1);
    EXPECT_NE(bomb.err.find("bomb.zip: damaged archive: entries overlap: \"bomb01.txt\" starts "
                            "inside the data of \"bomb00.txt\" (6 entries)"),
              std::string::npos)
        << bomb.err;
    // One summary line plus the six entries the bomb holds.
    ASSERT_EQ(bomb.lines.size(), 7u);
    EXPECT_EQ(bomb.lines[0].rfind("damaged|False|1|6|6|", 0), 0u) << bomb.lines[0];
    // The last field is the overlap reason: the first entry names the entry its data cover, and
    // the last names the entry it starts inside.
    EXPECT_EQ(Split(bomb.lines[1]).back(),
              "entries overlap: its data cover the entry \"bomb01.txt\"");
    EXPECT_EQ(Split(bomb.lines[6]).back(),
              "entries overlap: it starts inside the data of \"bomb00.txt\"");
    // The table form also exits 1 yet still shows all six entries.
    auto table = RunTool({BRX_BIN, "list", dir / "bomb.zip"});
    EXPECT_EQ(table.status, 1);
    EXPECT_NE(table.out.find("6 entries"), std::string::npos) << table.out;
}

// Usage errors give status 2, unreadable or non-archive files status 1, and successful runs 0.
TEST(BrxList, ExitStatusesAndMessages) {
    TestDir dir;
    std::ofstream(dir / "garbage.zip") << std::string(3000, 'g');
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* stderrHas;
    };
    const Case cases[] = {
        {{"list", kFixtures + "/archive-comment.zip"}, 0, ""},
        {{"list", "--help"}, 0, ""},
        {{"list"}, 2, "usage"},
        {{"list", "a.zip", "b.zip"}, 2, "one archive"},
        {{"list", "--bogus", "a.zip"}, 2, "unknown option"},
        {{"list", "--sort", "size", "a.zip"}, 2, "unknown sort order"},
        {{"list", "a.zip", "--sort"}, 2, "needs a value"},
        {{"list", dir / "missing.zip"}, 1, "missing.zip"},
        {{"list", dir.path()}, 1, "not a regular file"},
        {{"list", dir / "garbage.zip"}, 1, "not an archive"},
        {{"--version"}, 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {BRX_BIN};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(args.back());
        auto run = RunTool(args);
        EXPECT_EQ(run.status, c.status) << run.err;
        // An empty stderrHas skips the check; stdout and stderr are searched together, so the text
        // may appear in either.
        if (*c.stderrHas) {
            EXPECT_NE((run.out + run.err).find(c.stderrHas), std::string::npos) << run.err;
        }
    }
    // The table form shows folder entries, the entry count and the archive comment's second line.
    auto table = RunTool({BRX_BIN, "list", kFixtures + "/comments-infozip.zip"});
    EXPECT_NE(table.out.find("docs/"), std::string::npos);
    EXPECT_NE(table.out.find("4 entries"), std::string::npos);
    EXPECT_NE(table.out.find("It has two lines."), std::string::npos);
}

TEST(BrxList, SortOrders) {
    const std::string archive = kFixtures + "/deflate-pkzip2-dos.zip";
    // Upper-cases ASCII letters only; other bytes compare unchanged.
    auto upper = [](std::string s) {
        for (char& c : s)
            if (c >= 'a' && c <= 'z') c -= 32;
        return s;
    };
    // An empty entry gets rate 0 rather than a division by zero.
    auto rate = [](long long packed, long long unpacked) {
        return unpacked <= 0 ? 0.0 : double(packed) / double(unpacked);
    };
    // The folder of a stored name as the engine keeps it ("\\" between folders), upper-cased.
    auto folder = [&](const std::string& name) {
        // With no '/', rfind gives npos and npos + 1 wraps to 0, so "top.txt" gets the empty
        // folder and sorts first, while "alpha/beta/q" becomes "ALPHA\BETA\".
        std::string f = name.substr(0, name.rfind('/') + 1);
        for (char& c : f)
            if (c == '/') c = '\\';
        return upper(f);
    };
    const char* orders[] = {"none", "name", "file", "dir", "date", "packed", "unpacked", "rate"};
    TestDir dir;
    // The fixture has no folders; the dir row gets an archive whose folders are out of order.
    const std::string foldered = dir / "folders.zip";
    // Writes one entry per remaining argument, each holding its own name as data.
    std::vector<std::string> make = {"python3", "-c",
                                     "import sys, zipfile\n"
                                     "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                     "    for n in sys.argv[2:]: z.writestr(n, n)\n",
                                     foldered};
    // Sixteen entries, like the fixture, since every order expects 17 lines.
    for (const char* name :
         {"zeta/one.txt", "Docs/img/b.png", "top.txt", "alpha/z.txt", "docs/a.txt", "Zeta/Two.txt",
          "beta/deep/er/x", "alpha/A.txt", "docs/c", "middle.txt", "beta/y", "alpha/beta/q",
          "docs/img/a.png", "gamma/g", "BETA/DEEP/w", "alpha/m.txt"})
        make.push_back(name);
    auto made = RunTool(make);
    ASSERT_EQ(made.status, 0) << made.err;
    std::vector<Listing> listings;
    for (const char* order : orders) {
        std::string o = order;
        // Only the dir order lists the foldered archive; the others list the fixture.
        listings.push_back(ListJson(dir, {o == "dir" ? foldered : archive, "--sort", order}));
    }
    std::vector<Listing*> all;
    for (Listing& l : listings) all.push_back(&l);
    Summarise(all);
    for (size_t k = 0; k < std::size(orders); ++k) {
        const char* order = orders[k];
        const Listing& l = listings[k];
        SCOPED_TRACE(order);
        ASSERT_EQ(l.status, 0);
        ASSERT_EQ(l.lines.size(), 17u);
        if (std::string(order) == "dir") {  // an order that differs from the stored one
            // The two top-level files must come first and the two zeta folders, equal once
            // upper-cased, last; sets are used since their order within a folder is not checked.
            std::set<std::string> first = {Split(l.lines[1])[0], Split(l.lines[2])[0]};
            std::set<std::string> last = {Split(l.lines[15])[0], Split(l.lines[16])[0]};
            EXPECT_EQ(first, (std::set<std::string>{"top.txt", "middle.txt"}));
            EXPECT_EQ(last, (std::set<std::string>{"zeta/one.txt", "Zeta/Two.txt"}));
        }
        // Checks each neighbouring pair; fields 0, 4, 5, 6 and 9 are name, compressed size,
        // uncompressed size, modified time and offset.
        for (size_t i = 2; i < l.lines.size(); ++i) {
            auto a = Split(l.lines[i - 1]), b = Split(l.lines[i]);
            std::string o = order;
            bool ordered = true;
            // none must keep the stored order, which here means strictly rising offsets.
            if (o == "none") ordered = std::stoll(a[9]) < std::stoll(b[9]);
            // name and file are both checked only against the upper-cased full name.
            if (o == "name" || o == "file") ordered = upper(a[0]) <= upper(b[0]);
            if (o == "dir") ordered = folder(a[0]) <= folder(b[0]);
            // Dates are ISO strings, so comparing text compares times; newest first.
            if (o == "date") ordered = a[6] >= b[6];
            if (o == "packed") ordered = std::stoll(a[4]) >= std::stoll(b[4]);
            if (o == "unpacked") ordered = std::stoll(a[5]) >= std::stoll(b[5]);
            if (o == "rate")  // equal rounded rates may differ a little
                ordered = rate(std::stoll(a[4]), std::stoll(a[5])) + 0.006 >=
                          rate(std::stoll(b[4]), std::stoll(b[5]));
            EXPECT_TRUE(ordered) << l.lines[i - 1] << "\n" << l.lines[i];
        }
    }
}

// Every cut and many flipped bytes of real archives: status 0 or 1 with a message, valid JSON,
// no signal, no hang (the timeout would give 124).
TEST(BrxList, TruncatedGarbageAndHostileInputsEndCleanly) {
    TestDir dir;
    std::vector<std::pair<std::string, std::string>> inputs;
    for (const char* name : {"comments-infozip.zip", "split-infozip-win.zip", "enc-stored.zip"}) {
        std::ifstream in(kFixtures + "/" + name, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), {});
        // The step makes about 14 cuts starting at 0, the empty file: a 1300-byte archive steps by
        // 101 and gets cuts 0, 101, ..., 1212.
        for (size_t cut = 0; cut < bytes.size(); cut += bytes.size() / 13 + 1)
            inputs.push_back({std::string("cut-") + name, bytes.substr(0, cut)});
        // Only the last 300 bytes, with every earlier byte gone.
        inputs.push_back({std::string("tail-") + name, bytes.substr(bytes.size() - 300)});
        // Inverts every bit of one byte, every 37 bytes back from the last, over the final 400:
        // eleven flipped copies per fixture.
        for (size_t at = bytes.size() - 1; at > bytes.size() - 400 && at > 0; at -= 37) {
            std::string flipped = bytes;
            flipped[at] = char(~flipped[at]);
            inputs.push_back({std::string("flip-") + name, flipped});
        }
    }
    // An end record claiming 65,535 entries at offset 0, and one local header per byte span.
    std::string endOnly = std::string("PK\x05\x06\0\0\0\0\xff\xff\xff\xff\0\0\0\0\0\0\0\0\0\0", 22);
    inputs.push_back({"counts", endOnly});
    std::string headers;
    // 2000 headers of 30 bytes each, again with an explicit length because of the NULs.
    for (int i = 0; i < 2000; ++i)
        headers +=
            std::string("PK\x03\x04\x14\0\x08\0\x08\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 30);
    inputs.push_back({"descriptor-headers", headers});
    std::vector<Listing> listings;
    for (size_t n = 0; n < inputs.size(); ++n) {
        // The index in the name lets a failing run's message be checked against its own file.
        std::string path = dir / ("in" + std::to_string(n) + ".zip");
        std::ofstream(path, std::ios::binary) << inputs[n].second;
        listings.push_back(ListJson(dir, {path}));
    }
    std::vector<Listing*> all;
    for (Listing& l : listings) all.push_back(&l);
    Summarise(all);
    for (size_t n = 0; n < inputs.size(); ++n) {
        const Listing& l = listings[n];
        SCOPED_TRACE(inputs[n].first + " " + std::to_string(inputs[n].second.size()));
        // A hang (124 from timeout) or a death by signal fails here.
        ASSERT_TRUE(l.status == 0 || l.status == 1) << l.status;
        if (!l.json.empty()) {
            ASSERT_FALSE(l.lines.empty());
            // A document that was written must parse as JSON.
            EXPECT_NE(l.lines[0].rfind("INVALID", 0), 0u) << l.lines[0];
        }
        if (l.status == 1) {
            EXPECT_NE(l.err.find("in" + std::to_string(n) + ".zip"), std::string::npos) << l.err;
            // A failure gives exactly one line on stderr.
            EXPECT_EQ(std::count(l.err.begin(), l.err.end(), '\n'), 1) << l.err;
        }
    }
}

}  // namespace
}  // namespace brx
