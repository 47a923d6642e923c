#pragma once

// Every error kind the engine raises, in one list. All derive from EBrxError, which the
// platform layer declares together with EFileError (a failed system call on a file, with its
// path and errno) and ERandomSourceError, because it raises them. A driver catches EBrxError per
// item and tells the kinds apart where it must; the archive kinds say where the error happened.

#include <string>
#include <utility>

#include "platform/errors.h"

namespace brx {

// Where an error happened, as far as it applies.
struct TErrorPlace {
    std::string Entry;  // stored name of the entry; empty when none
    int Volume = 0;     // 1-based volume of a multi-volume set; 0 when none
    std::string Path;   // the archive, volume or target file; empty when none
};

// An error about an archive, one of its entries or volumes, or a file written from it.
class EArchiveError : public EBrxError {
  public:
    explicit EArchiveError(const std::string& What, TErrorPlace Place = {})
        : EBrxError(What), place_(std::move(Place)) {}
    const TErrorPlace& Place() const { return place_; }
    const std::string& Entry() const { return place_.Entry; }
    int VolumeNumber() const { return place_.Volume; }
    const std::string& Path() const { return place_.Path; }

  private:
    TErrorPlace place_;
};

// ---- reading and extracting ----

// An entry's records or data cannot be read as stored, so the run cannot go on.
class EDamagedEntry : public EArchiveError {
  public:
    using EArchiveError::EArchiveError;
};
// The archive ends before an entry's data does.
class EFatalUnzipError : public EDamagedEntry {
  public:
    using EDamagedEntry::EDamagedEntry;
};
// An entry expands to more bytes than its UncompressedSize.
class EBiggerThanUncompressed : public EDamagedEntry {
  public:
    using EDamagedEntry::EDamagedEntry;
};
// Declared for callers that name it; the engine raises none.
class EIncompleteZip : public EArchiveError {
  public:
    using EArchiveError::EArchiveError;
};
// A volume of a multi-volume archive cannot be found; Volume() names its file (also Path()).
class EMissingVolume : public EArchiveError {
  public:
    EMissingVolume(const std::string& What, std::string Volume, int Number = 0)
        : EArchiveError(What, {.Entry = {}, .Volume = Number, .Path = std::move(Volume)}) {}
    const std::string& Volume() const { return Path(); }
};
// A disk of a spanned set carries the label of another disk (or none): the wrong disk is in
// the drive. Names the volume, the label wanted and the label found.
class EWrongVolumeLabel : public EMissingVolume {
  public:
    EWrongVolumeLabel(const std::string& What, std::string Volume, std::string Wanted,
                      std::string Found, int Number = 0)
        : EMissingVolume(What, std::move(Volume), Number),
          wanted_(std::move(Wanted)),
          found_(std::move(Found)) {}
    const std::string& Wanted() const { return wanted_; }
    const std::string& Found() const { return found_; }

  private:
    std::string wanted_;
    std::string found_;
};

// ---- writing ----

// An extracted file could not be written completely.
class ECantWriteUCF : public EArchiveError {
  public:
    using EArchiveError::EArchiveError;
};
// The writer's output device is full.
class ENotEnoughRoom : public EArchiveError {
  public:
    using EArchiveError::EArchiveError;
};
// The update cannot run on this target (not an archive, a split set, leftover volumes, an
// archive another program is writing, two entries of one name).
class EUpdateRefused : public EArchiveError {
  public:
    using EArchiveError::EArchiveError;
};
// Another program changed or replaced the archive (or the file a run was to replace) after this
// run read it: the new archive is dropped and the other program's file is left as it is.
class EArchiveChanged : public EUpdateRefused {
  public:
    explicit EArchiveChanged(const std::string& Archive)
        : EUpdateRefused("another program changed \"" + Archive +
                             "\" while it was being rewritten; its version is kept and this "
                             "change was not made",
                         {.Entry = {}, .Volume = 0, .Path = Archive}) {}
};
// The archive was read with repairs or doubts (entries rebuilt from local headers, counts that
// disagree with the directory, overlapping entries, records that disagree): rewriting it could
// lose entries or their details, so a writing run leaves it as it is. Only a repair run, which
// writes a new file, takes it. Path() is the archive.
class EArchiveDamaged : public EUpdateRefused {
  public:
    EArchiveDamaged(const std::string& Archive, const std::string& Reason)
        : EUpdateRefused("\"" + Archive + "\" is damaged (" + Reason + "); nothing was changed",
                         {.Entry = {}, .Volume = 0, .Path = Archive}),
          reason_(Reason) {}
    const std::string& Archive() const { return Path(); }
    const std::string& Reason() const { return reason_; }

  private:
    std::string reason_;
};
// A value the format cannot hold (size, offset, count, name or comment length, volumes).
class ESizeLimitError : public EArchiveError {
  public:
    using EArchiveError::EArchiveError;
};

// ---- the run ----

// The run was cancelled: through its cancel token, a StopNow answer, or a chooser, question or
// volume request answered with Cancel. A cancelled extraction keeps the files it finished and
// leaves no temporary file; a cancelled update leaves the archive as it was.
class EUserCanceled : public EArchiveError {
  public:
    using EArchiveError::EArchiveError;
};
// A setting outside its range (a compression level, ...).
class EInvalidSetting : public EBrxError {
  public:
    using EBrxError::EBrxError;
};
// Bookkeeping that cannot disagree did, or a record was used before it was loaded: a fault of
// the program, not of the data.
class EInternalError : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

// ---- streams and containers ----

class EStreamError : public EBrxError {
  public:
    using EBrxError::EBrxError;
};
class EReadError : public EStreamError {
  public:
    using EStreamError::EStreamError;
};
class EWriteError : public EStreamError {
  public:
    using EStreamError::EStreamError;
};
// An index outside a list, a duplicate in a list that refuses them, a list read back wrongly.
class EListError : public EBrxError {
  public:
    using EBrxError::EBrxError;
};
// A class name met while reading a list that no class was registered under.
class EClassNotFound : public EBrxError {
  public:
    using EBrxError::EBrxError;
};
// Assign met a pair of classes that cannot be copied into each other.
class EConvertError : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

}  // namespace brx
