#pragma once

// The one base class of every exception; defined by the platform layer so its errors share it.
#include "platform/errors.h"

namespace brx {

// The run was cancelled: through its cancel token, a StopNow answer, or a chooser, prompt or
// volume request answered with Cancel. A cancelled extraction keeps the files it finished and
// leaves no temporary file; a cancelled update leaves the archive as it was.
class EUserCanceled : public EBrxError {
  public:
    using EBrxError::EBrxError;
};

}  // namespace brx
