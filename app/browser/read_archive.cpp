/*
 * Reads an archive's directory through the decompression engine and turns each entry that is not a
 * folder into a compact table record. ReadArchiveInto creates the engine and lets the caller
 * configure it before naming and reading the archive. It then copies the status, message and
 * comment and hands the engine to FillEntryTable.
 */
#include "app/browser/read_archive.h"

#include <algorithm>

namespace brx {
namespace {

constexpr int kProgressStep = 4096;  // entries between progress reports

TShellItem ItemOf(const TZipHeaderInfo& entry) {
    TShellItem item;
    item.StoredName = WithSlashes(entry.FullName());
    // NameStart is the length difference: for "docs/a.txt" (10) and "a.txt" (5) it is 5, so Path
    // is "docs/".
    item.NameStart = static_cast<uint32_t>(item.StoredName.size() - entry.FileName().size());
    item.DosDateTime = entry.DosDateTime;
    item.CRC = entry.CRC32;
    item.Attributes = entry.ExternalAttributes & 0xFF;
    item.Encrypted = entry.Encrypted();
    // Sizes from an archive are never negative; a negative one would be a damaged record.
    item.UnpackedSize = static_cast<uint64_t>(std::max<int64_t>(0, entry.UncompressedSize));
    item.PackedSize = static_cast<uint64_t>(std::max<int64_t>(0, entry.CompressedSize));
    return item;
}

}  // namespace

void FillEntryTable(TqvDeCompress& engine, TEntryTable& table,
                    const std::function<void(int done, int total)>& progress) {
    // The table is cleared first so it holds only this archive; the reserve counts folders too.
    table.Clear();
    const int count = engine.Count();
    table.Reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const TZipHeaderInfo& entry = engine.Entry(i);
        if (!entry.IsDirectory()) table.Add(ItemOf(entry));
        // Reports come at entries 0, 4096, 8192 and so on, counted over all entries including
        // folders.
        if (progress && i % kProgressStep == 0) progress(i, count);
    }
    // The final report always comes, as (0, 0) for an empty archive.
    if (progress) progress(count, count);
}

TReadArchive ReadArchiveInto(const std::string& archive, TEntryTable& table,
                             const std::function<void(TqvDeCompress&)>& prepare,
                             const std::function<void(int done, int total)>& progress) {
    TqvDeCompress engine;
    if (prepare) prepare(engine);
    engine.SetZipName(archive);
    engine.ReadZip();
    TReadArchive read;
    // The table is filled whatever status the read reports.
    read.Status = engine.ArchiveStatus();
    read.StatusMessage = engine.StatusMessage();
    read.Comment = engine.ZipComment();
    FillEntryTable(engine, table, progress);
    return read;
}

}  // namespace brx
