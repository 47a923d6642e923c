#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace brx {

// Why a disk is asked for: a disk to write may be prepared (created, emptied), a disk to read
// never is.
enum class TDiskUse : uint8_t { Read, Write };

// Where the volumes of a spanned set go. A spanned set puts one volume on each "disk", every
// volume under the archive's own name; the provider says where disk N is, how much room it
// has, keeps its label and asks for it to be made ready. The writer and the reader share it.
class TVolumeProvider {
  public:
    virtual ~TVolumeProvider() = default;
    // The file of volume `disk` (1-based) of the archive named `zipName`.
    virtual std::string VolumePath(int disk, const std::string& zipName) = 0;
    virtual uint64_t FreeSpace(int disk) = 0;
    virtual std::string ReadLabel(int disk) = 0;
    virtual void WriteLabel(int disk, const std::string& label) = 0;
    // Makes disk `disk` ready for use; false when the user declines.
    virtual bool PromptForDisk(int disk, TDiskUse use) = 0;
};

// Disk N is the folder ROOT/diskN, its label kept in a small file in it. `capacity`
// limits each disk as a removable medium would; 0 takes the file system's free space.
class TFolderVolumeProvider : public TVolumeProvider {
  public:
    explicit TFolderVolumeProvider(std::string root, uint64_t capacity = 0);
    std::string DiskFolder(int disk) const;
    std::string VolumePath(int disk, const std::string& zipName) override;
    uint64_t FreeSpace(int disk) override;
    std::string ReadLabel(int disk) override;
    void WriteLabel(int disk, const std::string& label) override;
    // Creates the folder of a disk to write; a disk to read is taken as it is.
    bool PromptForDisk(int disk, TDiskUse use) override;

  private:
    std::string root_;
    uint64_t capacity_;
};

// "PKBACK# 001" for disk 1: the label a spanned set's volumes carry.
std::string SpanDiskLabel(int disk);

// Whether `label` is the label of disk `disk`: it ends in the disk's three-digit number.
bool SpanLabelMatches(const std::string& label, int disk);

// The folder provider whose disk `disk` holds `volume`, that is ROOT/diskN/NAME beside
// ROOT/disk1/NAME; null when the file lies in no such folder.
std::unique_ptr<TFolderVolumeProvider> FolderProviderOf(const std::string& volume, int disk);

// The last volume of the spanned set that `name` belongs to: the highest disk of `provider`
// holding a volume of that name, when `name` is the set's own name (no file of its own) or one
// of its volumes. Empty when `name` is neither.
std::string LastSpannedVolume(TVolumeProvider& provider, const std::string& name);

}  // namespace brx
