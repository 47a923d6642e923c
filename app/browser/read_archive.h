#pragma once

// Reading an archive's directory into the browser's table.

#include <functional>
#include <string>

#include "app/browser/entry_table.h"
#include "engine/decompress/decompress.h"

namespace brx {

struct TReadArchive {
    std::string Comment;  // the archive comment as stored
    TArchiveStatus Status = TArchiveStatus::NotRead;
    std::string StatusMessage;
};

// Fills the table from an engine whose directory has been read: one record per entry that is
// not a folder. progress (may be empty) hears (done, total) now and then.
void FillEntryTable(TqvDeCompress& engine, TEntryTable& table,
                    const std::function<void(int done, int total)>& progress);

// Reads the archive's directory with the engine's defaults and fills the table; throws what
// ReadZip throws. prepare (may be empty) configures the engine first (prompter, handlers).
TReadArchive ReadArchiveInto(const std::string& archive, TEntryTable& table,
                             const std::function<void(TqvDeCompress&)>& prepare,
                             const std::function<void(int done, int total)>& progress);

}  // namespace brx
