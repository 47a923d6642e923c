/*
 * Writes text to a temporary file in the target folder with mode 0644, syncs it and replaces path
 * with it. The temporary file is deleted on any failure before the error is rethrown.
 */
#include "app/desktop/whole_file.h"

#include "platform/file.h"
#include "platform/folders.h"
#include "platform/tempfile.h"

namespace brx {

void ReplaceWholeFile(const std::string& folder, const std::string& path, const std::string& text) {
    MakeFolders(folder, 0700);
    TempFile out = MakeTempFile(folder, ".brindlex-");
    try {
        out.file.write(text.data(), text.size());
        out.file.setMode(0644);
        out.file.sync();
        out.file.close();
        ReplaceAtomically(out.path, path);
    } catch (...) {
        UnlinkFile(out.path);
        throw;
    }
}

}  // namespace brx
