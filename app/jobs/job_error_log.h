#pragma once

// Where a job writes its lines about skipped entries and failed items. The user's Error.log
// (app/fileutil/error_log.h) in the program; a list in tests. A line that cannot be written is
// dropped: a full disk never ends a job.

#include <string>
#include <string_view>

namespace brx {

class TJobErrorLog {
  public:
    virtual ~TJobErrorLog() = default;
    // One line, without its date; false when it could not be written. Never throws.
    virtual bool Append(std::string_view Line) = 0;
};

// Error.log in the user's data folder, through AppendToErrorLog.
class TFileErrorLog : public TJobErrorLog {
  public:
    bool Append(std::string_view Line) override;
};

}  // namespace brx
