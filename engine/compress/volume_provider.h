#pragma once

#include <cstdint>
#include <string>

namespace brx {

// Where the volumes of a spanned set go. A spanned set puts one volume on each "disk", every
// volume under the archive's own name; the provider says where disk N is, how much room it
// has, keeps its label and asks for it to be made ready.
class TVolumeProvider {
  public:
    virtual ~TVolumeProvider() = default;
    // The file of volume `disk` (1-based) of the archive named `zipName`.
    virtual std::string VolumePath(int disk, const std::string& zipName) = 0;
    virtual uint64_t FreeSpace(int disk) = 0;
    virtual std::string ReadLabel(int disk) = 0;
    virtual void WriteLabel(int disk, const std::string& label) = 0;
    // Makes disk `disk` ready for use; false when the user declines.
    virtual bool PromptForDisk(int disk) = 0;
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
    bool PromptForDisk(int disk) override;

  private:
    std::string root_;
    uint64_t capacity_;
};

// "PKBACK# 001" for disk 1: the label a spanned set's volumes carry.
std::string SpanDiskLabel(int disk);

}  // namespace brx
