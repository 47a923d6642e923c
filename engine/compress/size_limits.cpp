#include "engine/compress/size_limits.h"

#include "engine/records/zip_records.h"

namespace brx {

void CheckSourceSize(const std::string& fileName, uint64_t size) {
    if (size > kMaxZipSize)
        throw ESizeLimitError("\"" + fileName + "\" is " + std::to_string(size) +
                              " bytes; files of 4 GiB or more cannot be stored in this format");
}

void CheckEntryCount(uint64_t entriesAfterAdding) {
    if (entriesAfterAdding > kMaxZipEntries)
        throw ESizeLimitError("an archive holds at most 65,535 entries");
}

void CheckCommentLength(uint64_t length) {
    if (length > kMaxZipComment)
        throw ESizeLimitError("a comment holds at most 65,535 bytes; this one has " +
                              std::to_string(length));
}

void CheckNameLength(const std::string& storedName) {
    if (storedName.size() > kMaxZipName)
        throw ESizeLimitError("an entry name holds at most 65,535 bytes");
}

void CheckArchiveGrowth(uint64_t position, uint64_t count) {
    if (position > kMaxZipSize || count > kMaxZipSize - position)
        throw ESizeLimitError("the archive would pass 4 GiB, the largest this format can hold");
}

}  // namespace brx
