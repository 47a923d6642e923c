#include "engine/compress/volume_names.h"

#include <sys/stat.h>

#include <cstdio>

#include "engine/compress/compress_errors.h"
#include "engine/records/zip_records.h"

namespace brx {
namespace {

std::string WithExtension(const std::string& name, const std::string& extension) {
    size_t slash = name.find_last_of('/');
    size_t dot = name.find_last_of('.');
    bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? name.substr(0, dot) : name) + extension;
}

bool Exists(const std::string& name) {
    struct stat st {};
    return ::lstat(name.c_str(), &st) == 0;
}

}  // namespace

std::string BlockVolumeName(const std::string& zipName, int number) {
    if (number < 1 || number > kMaxVolumes)
        throw ESizeLimitError("a split archive holds at most 999 volumes");
    char extension[8];
    std::snprintf(extension, sizeof extension, ".%03d", number);
    return WithExtension(zipName, extension);
}

std::string ConfigFileName(const std::string& zipName) {
    return WithExtension(zipName, ".zfc");
}

void RefuseLeftoverVolumes(const std::string& zipName) {
    for (int n = 1; n <= kMaxVolumes; ++n) {
        std::string volume = BlockVolumeName(zipName, n);
        if (Exists(volume))
            throw EUpdateRefused(
                "\"" + volume + "\" of an older split set is in the way; remove the old set first");
    }
}

}  // namespace brx
