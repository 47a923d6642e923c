#pragma once

// One archive written by the writer through the job services: the loop that brx add runs and
// the compression job driver will run per archive. The caller configures the writer (names,
// paths, level, action, password, volumes); the run connects its progress, cancel token and
// questions, and counts the files that could not be added.

#include <functional>
#include <string>

#include "app/jobs/job_services.h"
#include "engine/compress/qv_compress.h"

namespace brx {

// A file that was not added, for front ends that list them.
struct TAddReport {
    enum TKind : uint8_t {
        NoSuchFile,  // named but not found
        Unreadable,  // found but could not be read
        Duplicate,   // a second file of a name just added (a folder met twice is not reported)
    };
    TKind Kind = NoSuchFile;
    std::string Name;
};

struct TAddOutcome {
    int Written = 0;   // what the writer's ZipFiles returned
    int Problems = 0;  // files missing or unreadable (duplicates are no problem)
};

class TArchiveWrite {
  public:
    TArchiveWrite(const TJobServices& services, TThrottledProgress& progress);

    std::function<void(const TAddReport& Report)> OnReport;

    // Runs ZipFiles. Throws what it throws (errors.h), EUserCanceled when cancelled; the
    // archive is then as it was.
    TAddOutcome Run(TqvCompress& writer);

  private:
    TJobServices services_;
    TThrottledProgress& progress_;
};

}  // namespace brx
