// The writer over archives of arbitrary bytes: deleting entries by a pattern, adding a file
// (which copies every other entry as it stands, descriptors and extra fields included) and
// saving a changed comment. Each must either fail with the engine's error and leave the input
// file as it was, or write an archive the reader then reads back whole.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/compress/qv_compress.h"
#include "fuzz/work_folder.h"

namespace {

namespace fs = std::filesystem;

using brx::fuzz::WorkFolder;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One update on a fresh copy of the input; checks the outcome.
template <typename Update>
void Try(const std::string& archive, const uint8_t* data, size_t size, Update update) {
    brx::fuzz::WriteInput(archive, data, size);
    bool wrote = false;
    {
        brx::TqvCompress z;
        z.SetZipName(archive);
        z.DoProcessMessages = false;
        z.IncompleteZipMode = size % 2 ? brx::izAssumeBad : brx::izAssumeMulti;
        try {
            update(z);
            wrote = true;
        } catch (const brx::EBrxError&) {
        }
    }
    std::string after = ReadBytes(archive);
    if (!wrote) {
        // A failed update never touches the archive (split output may not even start).
        if (after != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    } else {
        brx::TqvDeCompress check;
        check.SetZipName(archive);
        check.ReadZip();
        if (check.ArchiveStatus() != brx::TArchiveStatus::Ok) std::abort();
    }
    for (const auto& e : fs::directory_iterator(WorkFolder()))
        if (e.path().filename().string().rfind("qvZ", 0) == 0) std::abort();  // temporary left
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive = WorkFolder() + "/input.zip";
    const std::string source = WorkFolder() + "/added.txt";
    static const bool made = [&] {
        std::ofstream(source) << "a file added to a fuzzed archive\n";
        return true;
    }();
    (void)made;
    static const char* kPatterns[] = {"*", "*.txt", "a*", "docs\\*", "?"};
    Try(archive, data, size, [&](brx::TqvCompress& z) {
        z.FilesList() = {kPatterns[size % 5]};
        z.DeleteMatchingEntries();
    });
    Try(archive, data, size, [&](brx::TqvCompress& z) {
        z.PackLevel = int(size % 10);
        if (size % 3 == 0) z.Password = "pw";
        z.FilesList() = {source};
        z.ZipFiles();
    });
    Try(archive, data, size, [&](brx::TqvCompress& z) {
        z.ReadZip();
        z.SetZipComment("changed");
        if (z.Count() > 0) z.SetFileComment(0, "entry");
        z.SaveChangedArchive();
    });
    return 0;
}
