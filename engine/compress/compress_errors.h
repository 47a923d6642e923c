#pragma once

#include "engine/common/errors.h"

namespace brx {

// The update cannot run on this target (not an archive, a split set, leftover volumes, an
// archive another program is writing).
class EUpdateRefused : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

}  // namespace brx
