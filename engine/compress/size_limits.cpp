/*
 * Rejects archive comments and stored entry names longer than their 16-bit length fields allow,
 * throwing ESizeLimitError instead of truncating.
 */
#include "engine/compress/size_limits.h"

#include "engine/records/zip_records.h"

namespace brx {

void CheckCommentLength(uint64_t length) {
    if (length > kMaxZipComment)
        throw ESizeLimitError("a comment holds at most 65,535 bytes; this one has " +
                              std::to_string(length));
}

void CheckNameLength(const std::string& storedName) {
    if (storedName.size() > kMaxZipName)
        throw ESizeLimitError("an entry name holds at most 65,535 bytes");
}

}  // namespace brx
