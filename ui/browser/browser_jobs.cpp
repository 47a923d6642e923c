#include "ui/browser/browser_jobs.h"

#include <QWidget>
#include <filesystem>

#include "app/jobs/add_run.h"
#include "app/jobs/compress_options.h"
#include "app/jobs/job_error_log.h"
#include "app/settings/job_settings.h"
#include "engine/compress/qv_compress.h"
#include "ui/jobs/window_job.h"
#include "ui/lang/message_box.h"

namespace brx {
namespace {

// Runs one writing step of the writer with the window's services; errors are shown.
template <typename F>
int RunWriter(QWidget* owner, const std::string& archive, F&& step) {
    TWindowJob job(owner);
    TThrottledProgress progress(job.services.Progress);
    try {
        TqvCompress z;
        z.SetZipName(archive);
        z.IncompleteZipMode = izAssumeBad;  // a damaged archive is refused as damaged
        z.CancelToken = &job.cancel;
        progress.JobStarted(TJobKind::Compress);
        const int done = step(z, job.services, progress);
        progress.JobFinished();
        return done;
    } catch (const EUserCanceled&) {
        progress.JobFinished();
    } catch (const std::exception& e) {
        progress.JobFinished();
        ShowError(e.what(), owner);
    }
    return 0;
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
    TDecompressSettings settings(GetDecompressSettings(false));
    settings.TargetOption = TTargetOption::TargetPath;
    settings.TargetPath = folder;
    settings.MakeDirByFileName = false;
    settings.RecreateDirsWhenExtract = false;
    settings.DeleteSourceFileWhenDone = false;
    TExtractionJob extraction(settings, job.services);
    const TJobTotals totals = extraction.ExtractEntries(archive, names);
    return !totals.Cancelled && totals.Skipped == 0 && totals.Failures.empty();
}

int DeleteNamedEntries(QWidget* owner, const std::string& archive,
                       const std::vector<std::string>& names) {
    return RunWriter(owner, archive, [&](TqvCompress& z, const TJobServices&, auto&) {
        z.ExactNames = true;  // "*.txt" or "a,b" deletes only itself
        z.FilesList() = names;
        return names.empty() ? 0 : z.DeleteMatchingEntries();
    });
}

int DeleteMatchingEntries(QWidget* owner, const std::string& archive,
                          const std::vector<std::string>& patterns) {
    return RunWriter(owner, archive, [&](TqvCompress& z, const TJobServices&, auto&) {
        z.FilesList() = patterns;
        return patterns.empty() ? 0 : z.DeleteMatchingEntries();
    });
}

int AddFilesToArchive(QWidget* owner, const std::string& archive,
                      const std::vector<std::string>& files) {
    const TCompressSettings& settings = GetCompressSettings(false);
    return RunWriter(
        owner, archive,
        [&](TqvCompress& z, const TJobServices& services, TThrottledProgress& progress) {
            z.PackLevel = CompressionLevel(settings.CompressRate);
            z.ZipAction = ZipActionOf(settings.ZipAction);
            z.Password = settings.Password;
            std::vector<std::string> list;
            for (const std::string& file : files) {
                std::error_code ec;
                if (std::filesystem::is_directory(file, ec)) {
                    list.push_back(file + "/");
                    list.push_back(">" + file + "/*");
                } else if (file.find_first_of("*?") != std::string::npos) {
                    // "Add with wildcards": the pattern in its folder, subfolders as chosen.
                    list.push_back((settings.IncludeAllSubFolders ? ">" : "|") + file);
                } else {
                    list.push_back(file);
                }
            }
            if (settings.PathStore == TPathStore::Full) {
                z.SetStorePaths(true);
            } else if (!files.empty()) {
                z.SetRelativePaths(true);
                z.SetRootDir(std::filesystem::path(files.front()).parent_path().string());
            }
            z.Recurse = true;
            z.AddDirEntriesOnRecurse = true;
            z.FilesList() = list;
            TArchiveWrite run(services, progress);
            return run.Run(z).Written;
        });
}

void SetArchiveComment(const std::string& archive, const std::string& text) {
    TqvCompress z;
    z.SetZipName(archive);
    z.IncompleteZipMode = izAssumeBad;
    z.ReadZip();
    z.SetZipComment(text);
    z.SaveChangedArchive();
}

}  // namespace brx
