/*
 * Runs extraction, deletion, adding and comment writes for the main window. Each job creates a
 * TWindowJob on the owner and passes its services to an extraction or compression job built from
 * the current settings. The TWindowJob is declared first, so it outlives the job that uses its
 * services. Compression work goes through RunCompression, which keeps the archive comment. Results
 * come back as counts or a success flag.
 */
#include "ui/browser/browser_jobs.h"

#include <QWidget>
#include <filesystem>

#include "app/browser/view_entry.h"
#include "app/jobs/compress_job.h"
#include "app/settings/job_settings.h"
#include "engine/compress/qv_compress.h"
#include "platform/path_parts.h"
#include "ui/jobs/window_job.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

// A compression job of the open archive; its comment stays what the user gave it.
template <typename F>
TCompressTotals RunCompression(QWidget* owner, F&& run) {
    // Declared before the compression job, which is given job.services, so the services outlive
    // it.
    TWindowJob job(owner, TProgressWindowKind::Compression);
    TCompressionJob compression(GetCompressSettings(false), job.services);
    compression.KeepArchiveComment = true;
    return run(compression, job);
}

int DeleteEntries(QWidget* owner, const std::string& archive, const std::vector<std::string>& names,
                  TCompressionJob::TNameMatch match) {
    // With no names, no progress window is opened.
    if (names.empty()) return 0;
    int deleted = 0;
    RunCompression(owner, [&](TCompressionJob& compression, TWindowJob&) {
        try {
            deleted = compression.DeleteArchiveEntries(archive, names, match);
        } catch (const EUserCanceled&) {
        } catch (const std::exception& e) {
            ShowError(e.what(), owner);
        }
        // Deleting produces no totals worth returning; the count comes back through deleted.
        return TCompressTotals{};
    });
    return deleted;
}

}  // namespace

TJobTotals ExtractWholeArchive(QWidget* owner, const std::string& archive) {
    TWindowJob job(owner);
    TExtractionJob extraction(GetDecompressSettings(false), job.services);
    return extraction.ExtractArchive(archive);
}

TJobTotals ExtractNamedEntries(QWidget* owner, const std::string& archive,
                               const std::vector<std::string>& names) {
    TWindowJob job(owner);
    TExtractionJob extraction(GetDecompressSettings(false), job.services);
    return extraction.ExtractEntries(archive, names);
}

bool ExtractForDrag(QWidget* owner, const std::string& archive,
                    const std::vector<std::string>& names, const std::string& folder) {
    TWindowJob job(owner);
    const TDecompressSettings& base = GetDecompressSettings(false);
    TDecompressSettings settings = FlatExtractionSettings(base, folder);
    // Flat settings into the new folder, with the user's IgnoreError setting carried over from the
    // base settings.
    settings.IgnoreError = base.IgnoreError;  // a drag succeeds only when every entry came out
    TExtractionJob extraction(settings, job.services);
    const TJobTotals totals = extraction.ExtractEntries(archive, names);
    // Three names with one entry skipped gives false, and the drag is not started.
    return !totals.Cancelled && totals.Skipped == 0 && totals.Failures.empty();
}

void ExtractEntryForView(QWidget* owner, const std::string& archive, const std::string& name,
                         const std::string& folder) {
    TWindowJob job(owner);
    ExtractEntryInto(job.services, archive, name, folder);
}

int DeleteNamedEntries(QWidget* owner, const std::string& archive,
                       const std::vector<std::string>& names) {
    return DeleteEntries(owner, archive, names, TCompressionJob::TNameMatch::Exact);
}

int DeleteMatchingEntries(QWidget* owner, const std::string& archive,
                          const std::vector<std::string>& patterns) {
    return DeleteEntries(owner, archive, patterns, TCompressionJob::TNameMatch::Patterns);
}

int AddFilesToArchive(QWidget* owner, const std::string& archive,
                      const std::vector<std::string>& files, bool wildcardMode) {
    // Nothing to add: no window is opened and 0 is returned.
    if (files.empty()) return 0;
    const TCompressTotals totals =
        RunCompression(owner, [&](TCompressionJob& compression, TWindowJob&) {
            // "Add with wildcards": the pattern's folder, the pattern taken from the settings.
            return wildcardMode ? compression.EachFolderOneZip(FolderOf(files.front()), archive)
                                : compression.ZipAllFilesToOne(files, archive);
        });
    return totals.Files;
}

void SetArchiveComment(const std::string& archive, const std::string& text) {
    TqvCompress z;
    z.SetZipName(archive);
    z.IncompleteZipMode = izAssumeBad;
    z.ReadZip();
    z.SetZipComment(text);
    // The comment is written with no progress window and no job services.
    z.SaveChangedArchive();
}

}  // namespace brx
