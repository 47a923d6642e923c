#pragma once

// The wizard's choices written into the job settings records before a run.

#include <string>
#include <vector>

#include "app/settings/job_settings.h"
#include "app/wizard/wizard_state.h"

namespace brx {

// Compression: the batch add dialog's mapping, with the wizard's sources, subfolder box
// (always on in folders mode), target page and replace answer. LastUsedFileCount is left as it
// is. FullTargetZipName is GetFinalFullTargetZipName, which also sets the target archive name.
void SetZipOptions(TWizardState& state, TCompressSettings& settings);

// Extraction: the batch extract dialog's mapping. An empty path or "Save to file source path"
// extracts beside each archive, whatever target an earlier run left in the record.
void SetUnZipOptions(const TWizardState& state, TDecompressSettings& settings);

// One folder of a "Process folders" run: the record set for that folder alone, after
// SetZipOptions.
struct TFolderRun {
    std::vector<std::string> Items;  // the folder, for RunBatchCompression
    std::string TargetArchiveName;   // inside the folder, or in the appointed path
};
TFolderRun SetFolderRunOptions(const TWizardState& state, const std::string& folder,
                               TCompressSettings& settings);

}  // namespace brx
