/*
 * Lays the disks of a spanned set out as folders ROOT/diskN, each holding one volume under the
 * archive's file name, and recovers a set's root and last volume from a file path. Labels go
 * through platform label routines. Free room is the file system's, optionally capped by a per-disk
 * capacity minus the bytes already in that folder.
 */
#include "engine/decompress/volume_provider.h"

#include <cstdio>
#include <filesystem>

#include "engine/common/errors.h"
#include "engine/stream/file_routines.h"
#include "platform/folders.h"

namespace brx {
namespace fs = std::filesystem;

namespace {

bool IsFile(const std::string& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // With the error_code overload, a missing path gives false instead of throwing, so a
    // nonexistent file matches only an identical string.
    return a == b || fs::equivalent(a, b, ec);
}

}  // namespace

std::string SpanDiskLabel(int disk) {
    char label[16];
    // Disk 7 gives "PKBACK# 007"; disks above 999 get more digits.
    std::snprintf(label, sizeof label, "PKBACK# %03d", disk);
    return label;
}

bool SpanLabelMatches(const std::string& label, int disk) {
    char number[16];
    int length = std::snprintf(number, sizeof number, "%03d", disk);
    // Only the suffix is compared, so any label ending in "012" matches disk 12.
    return label.size() >= size_t(length) &&
           label.compare(label.size() - length, length, number) == 0;
}

std::unique_ptr<TFolderVolumeProvider> FolderProviderOf(const std::string& volume, int disk) {
    fs::path path(volume);
    // For "R/disk3/a.zip" and disk 3 the parent must be "disk3", and R/disk1/a.zip must exist; a
    // bare "disk3/a.zip" takes root ".".
    if (path.parent_path().filename() != "disk" + std::to_string(disk)) return nullptr;
    std::string root = path.parent_path().parent_path().string();
    auto provider = std::make_unique<TFolderVolumeProvider>(root.empty() ? "." : root);
    if (!IsFile(provider->VolumePath(1, volume))) return nullptr;
    return provider;
}

std::string LastSpannedVolume(TVolumeProvider& provider, const std::string& name) {
    const bool ownFile = IsFile(name);
    bool isVolume = false;
    std::string last;
    for (int disk = 1; disk <= 999; ++disk) {
        std::string path = provider.VolumePath(disk, name);
        if (path == last || !IsFile(path)) break;  // one path for every disk: a real drive
        isVolume = isVolume || (ownFile && SameFile(path, name));
        last = path;
    }
    // An existing file must itself be one of the volumes found; a name with no file accepts any
    // set found.
    return !ownFile || isVolume ? last : std::string();
}

TFolderVolumeProvider::TFolderVolumeProvider(std::string root, uint64_t capacity)
    : root_(root.empty() ? std::string(".") : std::move(root)), capacity_(capacity) {}

std::string TFolderVolumeProvider::DiskFolder(int disk) const {
    return root_ + "/disk" + std::to_string(disk);
}

std::string TFolderVolumeProvider::VolumePath(int disk, const std::string& zipName) {
    return DiskFolder(disk) + "/" + fs::path(zipName).filename().string();
}

uint64_t TFolderVolumeProvider::FreeSpace(int disk) {
    std::string folder = DiskFolder(disk);
    uint64_t free = brx::FreeSpace(folder);
    if (capacity_ == 0) return free;
    uint64_t used = 0;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        if (e.is_regular_file(ec)) used += e.file_size(ec);
    // Capacity 1000 with 1200 bytes used gives 0 rather than wrapping.
    uint64_t room = used < capacity_ ? capacity_ - used : 0;
    return std::min(room, free);
}

std::string TFolderVolumeProvider::ReadLabel(int disk) {
    return GetVolumeLabel(DiskFolder(disk));
}

void TFolderVolumeProvider::WriteLabel(int disk, const std::string& label) {
    if (!SetVolumeLabel(DiskFolder(disk), label))
        throw EArchiveError("cannot write the label of disk " + std::to_string(disk),
                            TErrorPlace{{}, disk, DiskFolder(disk)});
}

bool TFolderVolumeProvider::PromptForDisk(int disk, TDiskUse use) {
    if (use == TDiskUse::Read) return true;  // every disk is at hand; a missing one is named later
    std::error_code ec;
    // An existing folder is not an error; a failure returns false.
    fs::create_directories(DiskFolder(disk), ec);
    return !ec;
}

}  // namespace brx
