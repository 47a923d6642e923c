#pragma once

#include <string>

#include "engine/common/errors.h"

namespace brx {

// The update cannot run on this target (not an archive, a split set, leftover volumes, an
// archive another program is writing).
class EUpdateRefused : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

// The archive was read with repairs or doubts (entries rebuilt from local headers, counts that
// disagree with the directory, overlapping entries, records that disagree): rewriting it could
// lose entries or their details, so a writing run leaves it as it is. Only a repair run, which
// writes a new file, takes it.
class EArchiveDamaged : public EUpdateRefused {
  public:
    EArchiveDamaged(const std::string& Archive, const std::string& Reason)
        : EUpdateRefused("\"" + Archive + "\" is damaged (" + Reason + "); nothing was changed"),
          archive_(Archive),
          reason_(Reason) {}
    const std::string& Archive() const { return archive_; }
    const std::string& Reason() const { return reason_; }

  private:
    std::string archive_;
    std::string reason_;
};

}  // namespace brx
