#pragma once

#include "engine/common/errors.h"

namespace brx {

// The output could not take every byte (disk full, file size limit).
class ENotEnoughRoom : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

// A file, entry count, comment or archive that the 32-bit format cannot hold.
class ETooLargeForZip : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

// The update cannot run on this target (not an archive, a split set, leftover volumes).
class EUpdateRefused : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

}  // namespace brx
