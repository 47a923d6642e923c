/*
 * Runs an extraction or a test over the whole archive: it is read and opened, a TExtractRun
 * returns the count it handled, and the archive is closed again.
 */
#include "engine/decompress/decompress.h"
#include "engine/decompress/extract_run.h"
#include "engine/stream/buffer_stream.h"

namespace brx {
namespace {

int RunOnArchive(TqvDeCompress& engine, bool& busy, bool testOnly,
                 const std::function<void()>& open, const std::function<void()>& close) {
    busy = true;
    try {
        open();
        int count = TExtractRun(engine, testOnly).Run();
        close();
        busy = false;
        return count;
    } catch (...) {
        // Busy is cleared before closing, so it ends false even if close throws; a std::exception
        // from close is dropped and the original exception rethrown.
        busy = false;
        try {
            close();
        } catch (const std::exception&) {
            // The first failure is the one to report.
        }
        throw;
    }
}

}  // namespace

int TqvDeCompress::UnZip() {
    return RunOnArchive(
        *this, Busy, false, [this] { ReadZip(), OpenArchive(); }, [this] { CloseArchive(); });
}

int TqvDeCompress::TestZip() {
    return RunOnArchive(
        *this, Busy, true, [this] { ReadZip(), OpenArchive(); }, [this] { CloseArchive(); });
}

}  // namespace brx
