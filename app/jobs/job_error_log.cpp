/*
 * Forwards each line unchanged to AppendToErrorLog and returns its result.
 */
#include "app/jobs/job_error_log.h"

#include "app/fileutil/error_log.h"

namespace brx {

bool TFileErrorLog::Append(std::string_view Line) {
    return AppendToErrorLog(Line);
}

}  // namespace brx
