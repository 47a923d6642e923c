// A whole extraction of arbitrary bytes into a scratch folder: directory reading, selection,
// target names, the password test, every method, verification and the replacement of existing
// files. Whatever the input, nothing may appear outside the target folder: the run happens six
// folders deep inside the work folder, and the whole tree is checked afterwards, so a name that
// climbs out by up to six levels, or anywhere beside the chain, is caught.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/decompress/decompress.h"
#include "fuzz/work_folder.h"

namespace {

namespace fs = std::filesystem;

using brx::fuzz::WorkFolder;

constexpr int kDepth = 6;

// work/l1/.../l6: the archive and the target folder live in the deepest one.
fs::path RunFolder() {
    static const fs::path folder = [] {
        fs::path p = WorkFolder();
        for (int i = 1; i <= kDepth; ++i) p /= std::string{'l', char('0' + i)};
        fs::create_directories(p);
        return p;
    }();
    return folder;
}

// The work folder holds the chain of folders, the archive and what is inside out/; nothing in
// it is a symlink, which a later entry could write through.
void CheckNothingEscaped(const fs::path& run) {
    const fs::path out = run / "out";
    for (const auto& item : fs::recursive_directory_iterator(WorkFolder())) {
        const fs::path& p = item.path();
        if (item.is_symlink()) std::abort();
        auto [end, at] = std::mismatch(p.begin(), p.end(), run.begin(), run.end());
        if (at == run.end()) {
            // At or below the run folder: the archive, out, or inside out.
            if (p == run || p == run / "in.zip" || p == out) continue;
            auto [e2, o2] = std::mismatch(p.begin(), p.end(), out.begin(), out.end());
            if (o2 == out.end()) continue;
            std::abort();
        }
        // Above it: only the folders of the chain.
        if (end != p.end()) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fs::path work = RunFolder();
    fs::path archive = work / "in.zip";
    fs::path out = work / "out";
    brx::fuzz::WriteInput(archive.string(), data, size);
    // The input's length picks the options, so every combination gets inputs.
    brx::TqvDeCompress zip;
    zip.DoProcessMessages = false;
    zip.IncompleteZipMode = size % 2 ? brx::izAssumeBad : brx::izAssumeMulti;
    zip.RecreateDirs = size % 3 != 0;
    zip.OverwriteMode = size % 4 < 2 ? brx::Always : brx::ifNewer;
    zip.DoAll = true;
    zip.Password = "password";
    int answers = 0;
    zip.OnBadPassword = [&](brx::TqvDeCompress&, int, std::string& password) {
        if (answers++ < 2) password = "other" + std::to_string(answers);
    };
    try {
        zip.SetZipName(archive.string());
        zip.SetDestDir(out.string());
        if (size % 5 == 0) {
            zip.TestZip();
        } else {
            zip.UnZip();
            zip.UnZip();  // again, over the files of the first run
        }
    } catch (const brx::EBrxError&) {
        // Ending the run with an error is a fine outcome for a bad archive.
    }
    CheckNothingEscaped(work);
    fs::remove_all(out);
    fs::remove(archive);
    return 0;
}
