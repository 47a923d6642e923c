/*
 * Runs one TqvCompress::ZipFiles call with its callbacks routed. Missing and unreadable files are
 * counted as problems and reported, duplicate names are reported, and entry starts and bytes go to
 * the throttled progress. The callbacks capture the local outcome by reference and are installed
 * on the writer before ZipFiles runs.
 */
#include "app/jobs/add_run.h"

namespace brx {

TArchiveWrite::TArchiveWrite(const TJobServices& services, TThrottledProgress& progress)
    : services_(services), progress_(progress) {}

TAddOutcome TArchiveWrite::Run(TqvCompress& writer) {
    TAddOutcome outcome;
    auto report = [this](TAddReport::TKind kind, const std::string& name) {
        if (OnReport) OnReport({kind, name});
    };
    writer.CancelToken = services_.Cancel;
    // The writer keeps its own prompter when the services have none.
    if (services_.Prompter) writer.Prompter = services_.Prompter;
    writer.OnNoSuchFile = [&](TqvCompress&, const std::string& name) {
        ++outcome.Problems;
        report(TAddReport::NoSuchFile, name);
    };
    writer.OnSkippingFile = [&](TqvDeCompress&, TSkipReason reason, const std::string& name, int,
                                const std::string&, bool&) {
        // srNoOverwrite counts as a duplicate, not a problem, and names ending in "/" (folders)
        // are not reported. Every other reason is a problem.
        if (reason != srNoOverwrite) {
            ++outcome.Problems;
            report(TAddReport::Unreadable, name);
        } else if (!name.empty() && name.back() != '/') {
            report(TAddReport::Duplicate, name);
        }
    };
    writer.OnStartZip = [this](TqvCompress& sender, const std::string& name, TZipHeaderInfo&,
                               bool&) { progress_.EntryStarted(name, sender.ZipName()); };
    writer.OnProgress = [this](TqvDeCompress&, const TByteProgress& p) { progress_.BytesDone(p); };
    // A single archive, reported as number 1 of 1.
    progress_.ArchiveStarted(writer.ZipName(), 1, 1);
    outcome.Written = writer.ZipFiles();
    return outcome;
}

}  // namespace brx
