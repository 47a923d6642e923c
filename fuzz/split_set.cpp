// Reading a split set: the input is cut into volumes that are written under one of the two
// namings, the set is opened by the base name or by one of its volumes, listed, tested and
// extracted. Volume lookups, entries that cross volumes and disk numbers of any value must end
// in a listing or the engine's error, with nothing written outside the target folder.
//
// Input: byte 0 flags (bit 0 the NAME.z01 ... NAME.zip naming, bits 1-2 the name opened: base,
// first, last or second volume, bit 3 a bad archive rather than a multi-volume one, bit 4
// extract as well as test); bytes 1-3 the volume size (little-endian; at most 16 volumes,
// larger volumes when the input needs them); the rest is the set's bytes in order.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/decompress/decompress.h"
#include "fuzz/work_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr size_t kMaxVolumes = 16;

std::string VolumeName(const fs::path& folder, bool zipStyle, size_t number, size_t volumes) {
    char extension[16];
    if (zipStyle && number == volumes)
        std::snprintf(extension, sizeof extension, ".zip");
    else
        std::snprintf(extension, sizeof extension, zipStyle ? ".z%02zu" : ".%03zu", number);
    return (folder / ("set" + std::string(extension))).string();
}

// Writes the volumes; returns their names in order.
std::vector<std::string> WriteVolumes(const fs::path& folder, bool zipStyle, size_t volumeSize,
                                      const uint8_t* data, size_t size) {
    if (volumeSize == 0) volumeSize = 1;
    if ((size + volumeSize - 1) / volumeSize > kMaxVolumes)
        volumeSize = (size + kMaxVolumes - 1) / kMaxVolumes;
    size_t volumes = size == 0 ? 1 : (size + volumeSize - 1) / volumeSize;
    std::vector<std::string> names;
    for (size_t n = 1; n <= volumes; ++n) {
        size_t at = (n - 1) * volumeSize, length = std::min(volumeSize, size - std::min(size, at));
        names.push_back(VolumeName(folder, zipStyle, n, volumes));
        brx::fuzz::WriteInput(names.back(), data + std::min(at, size), length);
    }
    return names;
}

// Nothing but the volumes and out/ in the folder.
void CheckFolder(const fs::path& folder, const std::vector<std::string>& volumes) {
    for (const auto& item : fs::directory_iterator(folder)) {
        std::string path = item.path().string();
        if (item.path().filename() == "out") continue;
        if (std::find(volumes.begin(), volumes.end(), path) == volumes.end()) std::abort();
    }
}

}  // namespace

uint64_t g_splitSetSink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    static const fs::path folder = fs::path(brx::fuzz::WorkFolder()) / "split";
    fs::create_directories(folder);
    const uint8_t flags = data[0];
    const size_t volumeSize = data[1] | data[2] << 8 | size_t(data[3]) << 16;
    const bool zipStyle = flags & 1;
    std::vector<std::string> volumes =
        WriteVolumes(folder, zipStyle, volumeSize, data + 4, size - 4);
    const std::string opened[] = {(folder / (zipStyle ? "set.zip" : "set")).string(),
                                  volumes.front(), volumes.back(), volumes[volumes.size() > 1]};
    brx::TqvDeCompress zip;
    zip.DoProcessMessages = false;
    zip.IncompleteZipMode = flags & 8 ? brx::izAssumeBad : brx::izAssumeMulti;
    zip.DoAll = true;
    zip.RecreateDirs = true;
    zip.OverwriteMode = brx::Always;
    try {
        zip.SetZipName(opened[flags >> 1 & 3]);
        zip.ReadZip();
        uint64_t sum = zip.Volumes();
        for (int i = 0; i < zip.Count(); ++i)
            sum += zip.Entry(i).StoredName().size() + uint64_t(zip.CompressedSize(i));
        g_splitSetSink += sum;
        zip.TestZip();
        if (flags & 16) {
            zip.SetDestDir((folder / "out").string());
            zip.UnZip();
        }
    } catch (const brx::EBrxError&) {
        // Refusing a bad set with an error is a fine outcome.
    }
    CheckFolder(folder, volumes);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return 0;
}
