// Cutting an entry's data anywhere never hangs and never yields a clean result with wrong
// bytes: with the entry's size cut, a decoder either reports Damaged or (Shrink, or a cut
// after the last needed byte) finishes; with the archive cut short, the result is always
// PrematureEnd. Whatever was produced is a prefix of the true output.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/methods/expand.h"
#include "tests/engine/methods/method_test_util.h"
#include "tests/engine/methods/zip_fixture.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using testing::CollectSink;
using testing::MemorySource;

const std::filesystem::path kFixtures = BRX_FIXTURES_DIR;

struct Cut {
    ExpandStatus status;
    std::vector<uint8_t> bytes;
};

// Feeds the decoder only the first `cut` bytes while always declaring the full uncompressed size.
// With cutArchive false the entry itself claims `cut` compressed bytes, so the decoder sees a
// short entry. With it true the entry still claims its full compressed size but the source runs
// dry at `cut`, like an archive file that ends early.
Cut ExpandCut(Expander& expander, const testing::FixtureEntry& e, const uint8_t* data, size_t cut,
              bool cutArchive) {
    MemorySource source(data, cut);
    CollectSink sink;
    uint64_t declared = cutArchive ? e.compressedSize : cut;
    auto r = expander.Expand({e.method, e.flags, declared, e.uncompressedSize}, source, sink);
    return {r.Status, std::move(sink.bytes)};
}

// An empty part is a prefix of anything, and an equal vector counts as a prefix, so both a failed
// cut and a complete one pass.
bool IsPrefix(const std::vector<uint8_t>& part, const std::vector<uint8_t>& whole) {
    return part.size() <= whole.size() && std::equal(part.begin(), part.end(), whole.begin());
}

TEST(Truncation, EveryMethodEndsCleanlyWhereverItIsCut) {
    Expander expander;
    int checked = 0;
    for (const auto& file : std::filesystem::directory_iterator(kFixtures)) {
        // rfind at position 0 only matches at the start, so fixtures whose names begin with
        // "split" are skipped.
        if (file.path().extension() != ".zip" || file.path().stem().string().rfind("split", 0) == 0)
            continue;
        auto archive = testing::LoadFixture(file.path());
        for (const auto& e : archive.entries) {
            // Skips entries with general-purpose bit 0 set (encrypted), stored entries and methods
            // the expander does not handle.
            if ((e.flags & 1) || e.method == 0 || !IsSupportedMethod(e.method)) continue;
            SCOPED_TRACE(file.path().filename().string() + " " + e.name);
            const uint8_t* data = archive.bytes.data() + e.dataOffset;
            Cut full = ExpandCut(expander, e, data, e.compressedSize, false);
            // Only entries that expand cleanly in full serve as the reference that each cut is
            // compared against.
            if (full.status != ExpandStatus::Ok) continue;
            // About 40 cuts per entry: with 1000 compressed bytes the step is 25, and under 40
            // bytes every cut is tried. Cuts start at 0 and stay below the full size.
            size_t step = std::max<size_t>(1, e.compressedSize / 40);
            for (size_t cut = 0; cut < e.compressedSize; cut += step) {
                Cut c = ExpandCut(expander, e, data, cut, false);
                EXPECT_TRUE(c.status == ExpandStatus::Damaged || c.status == ExpandStatus::Ok)
                    << "cut " << cut;
                // Method 1 (Shrink) may finish Ok on a cut entry with shorter output, so only the
                // other methods must then reproduce the full bytes.
                if (c.status == ExpandStatus::Ok && e.method != 1) {
                    EXPECT_TRUE(c.bytes == full.bytes) << "cut " << cut;
                }
                EXPECT_TRUE(IsPrefix(c.bytes, full.bytes)) << "cut " << cut;

                Cut a = ExpandCut(expander, e, data, cut, true);
                // The source ends before the declared size is reached, so every such cut must be
                // reported as PrematureEnd, not Damaged.
                EXPECT_EQ(a.status, ExpandStatus::PrematureEnd) << "archive cut " << cut;
                EXPECT_TRUE(IsPrefix(a.bytes, full.bytes)) << "archive cut " << cut;
            }
            ++checked;
        }
    }
    // Guards against the loop passing vacuously when the fixture directory is empty or unreadable.
    EXPECT_GT(checked, 30);
}

TEST(Truncation, StoredReportsTheArchiveEndingEarly) {
    std::vector<uint8_t> data(100'000, 'x');
    Expander expander;
    MemorySource source(data.data(), 70'000);
    CollectSink sink;
    // Method 0 copies straight through, so all 70,000 bytes the source serves reach the sink
    // before the shortfall is reported.
    auto r = expander.Expand({0, 0, data.size(), data.size()}, source, sink);
    EXPECT_EQ(r.Status, ExpandStatus::PrematureEnd);
    EXPECT_EQ(sink.bytes.size(), 70'000u);
}

}  // namespace
}  // namespace brx
