// The directory reader over arbitrary bytes: the end-record search, central records, the
// local-header rebuild (chosen by the input's length, so both paths get inputs) and every
// question a caller may then ask: indexed reads, comments and all sort orders.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/decompress/decompress.h"

namespace {

// One input file per process, removed after every run, so an ended run leaves nothing behind.
std::string InputPath(const char* extension) {
    static const std::string stem =
        (std::filesystem::temp_directory_path() / ("brxfuzz-" + std::to_string(::getpid())))
            .string();
    return stem + extension;
}

}  // namespace

uint64_t g_readDirectorySink = 0;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A name ending in ".exe" moves the rebuild's start to 14,000.
    std::string path = InputPath(size % 5 == 4 ? ".exe" : ".zip");
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    brx::TqvDeCompress zip;
    zip.IncompleteZipMode = size % 2 ? brx::izAssumeBad : brx::izAssumeMulti;
    zip.DoProcessMessages = false;
    zip.KeepZipOpen = size % 3 == 0;
    try {
        zip.SetZipName(path);
        zip.ReadZip();
        uint64_t sum = 0;
        for (int i = 0; i < zip.Count(); ++i) {
            const brx::TZipHeaderInfo& e = zip.Entry(i);
            sum +=
                uint64_t(e.CompressedSize) + uint64_t(e.UncompressedSize) + e.StoredName().size();
            sum += uint64_t(zip.DateTime(i)) + zip.FileComment(i).size();
        }
        sum += zip.ZipComment().size();
        for (int mode = brx::ByName; mode <= brx::ByNone; ++mode) {
            zip.SetSortMode(brx::TZipSortMode(mode));
            if (zip.Count() > 0)
                sum += zip.FileName(0).size() + zip.Directory(zip.Count() - 1).size();
        }
        g_readDirectorySink += sum;  // keeps the reads from being optimised away
    } catch (const brx::EBrxError&) {
        // Refusing a bad archive with an error is the expected outcome.
    }
    std::filesystem::remove(path);
    return 0;
}
