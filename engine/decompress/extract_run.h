#pragma once

// One run of UnZip or TestZip over the entries the engine has read: selection, then per entry
// the target, the password test, the overwrite decision, expansion into a temporary file beside
// the target, verification, and the rename over the target only when the CRC matches.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/crypto/zip_cipher.h"
#include "engine/decompress/decompress.h"
#include "engine/decompress/extract_path.h"
#include "engine/decompress/extract_target.h"
#include "engine/methods/expand.h"

namespace brx {

class TExtractRun {
  public:
    // testOnly: expand and verify, write nothing.
    TExtractRun(TqvDeCompress& engine, bool testOnly);
    // The loop; returns the count. Restores the engine's view, KeepZipOpen and FilesList and
    // calls OnUnZipComplete also when an exception ends it.
    int Run();

    TProgressMeter& Meter() { return meter_; }

  private:
    // An open folder and the name of the target in it.
    struct TLocation {
        int Folder = -1;  // Owned's, or the run's cached folder
        TUniqueFd Owned;
        std::string Leaf;
    };
    enum class TStep { Done, Retry };

    int SelectEntries();
    void ProcessLoop();
    TStep ExtractEntry(int index);
    bool ExtractFolderEntry(int index);
    bool LocateTarget(const TEntryTarget& target, const std::string& targetName, bool renamed,
                      TLocation& location, std::string& error);
    bool ReadLocalHeader(const TZipHeaderInfo& entry, int64_t& dataOffset, uint32_t& localDosTime,
                         std::string& error);
    bool PasswordAccepted(int index, const TZipHeaderInfo& entry, uint32_t localDosTime,
                          const std::array<uint8_t, kEncryptionHeaderSize>& header,
                          CipherKeys& keys);
    bool MayOverwrite(int index, const TZipHeaderInfo& entry, TLocation& location,
                      std::string& targetName);
    std::optional<TTempTarget> CreateTarget(int index, const TLocation& location,
                                            const std::string& targetName);
    TStep Verified(int index, const TZipHeaderInfo& entry, std::optional<TTempTarget>& temp,
                   const TLocation& location, const std::string& targetName, uint32_t crc,
                   bool good, const std::string& damage);
    void Skip(TSkipReason reason, const std::string& name, int index, const std::string& detail);
    void SwitchToVolume(int disk);

    TqvDeCompress& engine_;
    bool testOnly_;
    std::optional<TTargetFolder> target_;
    // The folder of the last file: archives list a folder's files together, so it is opened once.
    std::vector<std::string> cachedFolders_;
    TUniqueFd cachedFolder_;
    Expander expander_;
    mode_t createdMode_ = 0644;
    int count_ = 0;
    int64_t total_ = 0;
    TProgressMeter meter_;
};

}  // namespace brx
