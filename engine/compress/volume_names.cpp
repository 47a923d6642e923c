/*
 * Builds the names a split set in blocks uses: numbered volumes held to the 999 limit, the
 * configuration file, and a check that refuses a new set while an older set's volume exists.
 */
#include "engine/compress/volume_names.h"

#include "engine/common/errors.h"
#include "engine/decompress/volume_set.h"
#include "engine/records/zip_records.h"
#include "platform/file.h"

namespace brx {
std::string BlockVolumeName(const std::string& zipName, int number) {
    if (number < 1 || number > kMaxVolumes)
        throw ESizeLimitError("a split archive holds at most 999 volumes");
    return NumberedVolumeName(zipName, number);
}

std::string ConfigFileName(const std::string& zipName) {
    return WithVolumeExtension(zipName, ".zfc");
}

void RefuseLeftoverVolumes(const std::string& zipName) {
    // Every number is tried, so a gap in the old set does not hide its later volumes.
    for (int n = 1; n <= kMaxVolumes; ++n) {
        std::string volume = BlockVolumeName(zipName, n);
        if (TryStatFile(volume, true))
            throw EUpdateRefused(
                "\"" + volume + "\" of an older split set is in the way; remove the old set first");
    }
}

}  // namespace brx
