#pragma once

// One run of UnZip or TestZip over the entries the engine has read: selection, then per entry
// the target, the password test, the overwrite decision, expansion into a temporary file beside
// the target, verification, and the rename over the target only when the CRC matches.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/crypto/zip_cipher.h"
#include "engine/decompress/decompress.h"
#include "engine/decompress/expand_ahead.h"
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
        const File* Shared = nullptr;  // the run's cached folder, unless Owned holds one
        std::optional<File> Owned;
        const File& Folder() const { return Owned ? *Owned : *Shared; }
        std::string Leaf;
        bool Fresh = false;  // a folder this run made: only what it puts there can be in it
    };
    enum class TStep { Done, Retry };

    int SelectEntries();
    void ProcessLoop();
    TStep ExtractEntry(int index);
    // Before anything is read: overlap, folder entry, the target's name (OnStartUnZip may
    // change it) and the method. False when the entry is done with.
    bool EntryWanted(int index, TEntryTarget& target, std::string& targetName, bool& renamed);
    bool MethodSupported(int index, const TZipHeaderInfo& entry);
    // Reads and checks the 12-byte header; the data then starts after it. False when skipped.
    bool ReadEncryptionHeader(int index, const TZipHeaderInfo& entry, uint32_t localDosTime,
                              int64_t& dataOffset, int64_t& dataSize, CipherKeys& keys);
    // Makes the folder a folder entry names (nothing without RecreateDirs); false when skipped.
    bool MakeEntryFolder(int index);
    // A folder entry that holds data: its folder is made as for any folder entry, but the data
    // has nowhere to go, so the entry is reported as skipped.
    void SkipFolderData(int index);
    bool LocateTarget(const TEntryTarget& target, const std::string& targetName, bool renamed,
                      TLocation& location, std::string& error);
    // Also the modification time of the local extended-timestamp field, when there is one.
    bool ReadLocalHeader(const TZipHeaderInfo& entry, int64_t& dataOffset, uint32_t& localDosTime,
                         std::optional<int64_t>& extendedMtime, std::string& error);
    // A folder entry such as "/" or "./" that names the target folder itself: nothing to do.
    bool NamesTargetFolderItself(const TZipHeaderInfo& entry) const;
    // The time to give what an entry becomes: the extended one, else the DOS one.
    std::optional<int64_t> EntryMtime(const TZipHeaderInfo& entry,
                                      std::optional<int64_t> extended) const;
    void RestoreFolderTimes();
    // Why the target cannot be replaced (a folder, a read-only file), or empty.
    std::string TargetBlocked(const TLocation& location) const;
    // A link entry's data, when its target is safe (see LinkTargetProblem), becomes a link.
    TStep PlaceLink(int index, const TZipHeaderInfo& entry, const std::vector<std::string>& folders,
                    const TLocation& location, const std::string& targetName,
                    const std::string& linkText);
    // After the overwrite decision: the temporary file of a file entry, or for a link only the
    // check that the target may be replaced. False when the entry was skipped.
    bool OpenOutput(int index, const TZipHeaderInfo& entry, bool link, TLocation& location,
                    std::string& targetName, std::optional<TTempTarget>& temp, TAheadJob* ahead);
    struct TExpanded {
        bool Good = false;
        uint32_t Crc = 0;
        std::string Damage;
    };
    // Expands the entry's data into temp (or linkText, or nowhere when testing) and checks it.
    TExpanded ExpandData(const TZipHeaderInfo& entry, int64_t dataOffset, int64_t dataSize,
                         CipherKeys* keys, TTempTarget* temp, const std::string& targetName,
                         std::string* linkText);
    // Writes what an entry expanded ahead to into temp, and checks it.
    TExpanded TakeExpanded(const TZipHeaderInfo& entry, TAheadJob& job, TTempTarget* temp,
                           const std::string& targetName);
    // The verdict on an entry's output.
    static TExpanded Judge(const TZipHeaderInfo& entry, bool failed, uint32_t crc, int64_t written,
                           std::string damage);
    // Queues the small entries from index on, as far as the worker has room, to expand ahead.
    void QueueAhead(int index);
    // Names the folder the entry's file is to go to when it is the one open now.
    void PlanOutput(const TZipHeaderInfo& entry, TAheadJob& job) const;
    std::unique_ptr<TAheadJob> ReadAhead(const TZipHeaderInfo& entry, int index);
    bool PasswordAccepted(int index, const TZipHeaderInfo& entry, uint32_t localDosTime,
                          const std::array<uint8_t, kEncryptionHeaderSize>& header,
                          CipherKeys& keys);
    // absent: nothing had the target's name.
    bool MayOverwrite(int index, const TZipHeaderInfo& entry, TLocation& location,
                      std::string& targetName, bool& absent);
    // The prompter's overwrite question (or the run's answer for all); false with reason set
    // when the target is kept.
    bool AnswerOverwrite(const TZipHeaderInfo& entry, const FileStamp& existing,
                         TLocation& location, std::string& targetName, std::string& reason);
    // Moves the target to the first free numbered name in its folder.
    void RenameTarget(TLocation& location, std::string& targetName);
    // Asks OnBadPassword, else the prompter, for another password; true when one was given that
    // differs from Password (it becomes Password and the entry is tried again).
    bool OfferNewPassword(int index, const TZipHeaderInfo& entry);
    // ahead: the entry as expanded ahead, whose file is taken when it is in the right folder.
    std::optional<TTempTarget> CreateTarget(int index, const TZipHeaderInfo& entry,
                                            const TLocation& location,
                                            const std::string& targetName, bool absent,
                                            TAheadJob* ahead);
    // The permission bits asked for a new file, before the umask.
    uint32_t NewFileMode(const TZipHeaderInfo& entry) const;
    // Puts the verified file in place; a name found taken then goes through the overwrite
    // decision as any existing target. False when the entry was skipped.
    bool PlaceFile(int index, const TZipHeaderInfo& entry, TTempTarget& temp, TLocation& location,
                   std::string& targetName, uint32_t mode);
    // Opens the folders of a target, noting those this run makes.
    std::optional<File> OpenTargetFolder(const std::vector<std::string>& folders,
                                         std::string& error);
    TStep Verified(int index, const TZipHeaderInfo& entry, std::optional<TTempTarget>& temp,
                   TLocation& location, std::string& targetName, uint32_t crc, bool good,
                   const std::string& damage);
    // size: the entry's bytes, which the progress meter accounts for by itself.
    void Skip(TSkipReason reason, const std::string& name, int index, const std::string& detail,
              int64_t size);
    void SwitchToVolume(int disk);

    TqvDeCompress& engine_;
    bool testOnly_;
    std::optional<TTargetFolder> target_;
    // The folder of the last file: archives list a folder's files together, so it is opened once.
    std::vector<std::string> cachedFolders_;
    std::shared_ptr<const File> cachedFolder_;  // shared with files written ahead
    bool cachedFresh_ = false;
    std::set<std::vector<std::string>> madeFolders_;
    Expander expander_;
    std::unique_ptr<TExpandAhead> ahead_;  // when the run can use a second core
    int nextAhead_ = 0;                    // the first entry not yet looked at for it
    uint32_t umask_ = 022;
    uint32_t createdMode_ = 0644;
    std::optional<int64_t> currentMtime_;  // of the entry being extracted
    // The stored times of the folder entries extracted, set at the end of the run.
    std::vector<std::pair<std::vector<std::string>, int64_t>> folderTimes_;
    // An overwrite answer "to all" given in this run.
    std::optional<TOverwriteAnswer> overwriteForAll_;
    // "Skip all" answered to a password question in this run.
    bool skipAllPasswords_ = false;
    int count_ = 0;
    int64_t total_ = 0;
    TProgressMeter meter_;
};

}  // namespace brx
