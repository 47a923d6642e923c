/*
 * Places spanned volumes in folders ROOT/diskN, each holding the volume under the archive's file
 * name. A disk's room is the file system's available space or, when a capacity is set, the smaller
 * of that and the capacity minus the regular files already in the folder. Preparing a disk creates
 * its folder.
 */
#include "engine/compress/volume_provider.h"

#include <sys/statvfs.h>

#include <cstdio>
#include <filesystem>

#include "engine/common/errors.h"
#include "engine/stream/file_routines.h"

namespace brx {
namespace fs = std::filesystem;

std::string SpanDiskLabel(int disk) {
    char label[16];
    std::snprintf(label, sizeof label, "PKBACK# %03d", disk);
    return label;
}

TFolderVolumeProvider::TFolderVolumeProvider(std::string root, uint64_t capacity)
    : root_(std::move(root)), capacity_(capacity) {}

std::string TFolderVolumeProvider::DiskFolder(int disk) const {
    return root_ + "/disk" + std::to_string(disk);
}

std::string TFolderVolumeProvider::VolumePath(int disk, const std::string& zipName) {
    return DiskFolder(disk) + "/" + fs::path(zipName).filename().string();
}

uint64_t TFolderVolumeProvider::FreeSpace(int disk) {
    std::string folder = DiskFolder(disk);
    struct statvfs st {};
    // A failed statvfs, such as on a folder not yet made, counts as no free space.
    uint64_t free = ::statvfs(folder.c_str(), &st) == 0 ? uint64_t(st.f_bavail) * st.f_frsize : 0;
    if (capacity_ == 0) return free;
    uint64_t used = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec)) used += e.file_size(ec);
    // With capacity 1000 and 1200 bytes already there, room is 0 rather than a wrapped unsigned
    // value.
    uint64_t room = used < capacity_ ? capacity_ - used : 0;
    return std::min(room, free);
}

std::string TFolderVolumeProvider::ReadLabel(int disk) {
    return GetVolumeLabel(DiskFolder(disk));
}

void TFolderVolumeProvider::WriteLabel(int disk, const std::string& label) {
    if (!SetVolumeLabel(DiskFolder(disk), label))
        throw EBrxError("cannot write the label of disk " + std::to_string(disk));
}

bool TFolderVolumeProvider::PromptForDisk(int disk) {
    std::error_code ec;
    // An existing folder leaves ec clear, so a disk already there counts as ready.
    fs::create_directories(DiskFolder(disk), ec);
    return !ec;
}

}  // namespace brx
