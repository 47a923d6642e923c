// A whole extraction of arbitrary bytes into a scratch folder: directory reading, selection,
// target names, the password test, every method, verification and the replacement of existing
// files. Whatever the input, nothing may appear beside the target folder.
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

// Only the archive and the target folder may be in the work folder afterwards.
void CheckNothingEscaped(const fs::path& work) {
    for (const auto& item : fs::directory_iterator(work)) {
        std::string name = item.path().filename().string();
        if (name != "in.zip" && name != "out") std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fs::path work = WorkFolder();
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
