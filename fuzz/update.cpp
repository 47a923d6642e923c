// The writer over archives of arbitrary bytes: deleting entries by a pattern, adding a file
// (which copies every other entry as it stands, descriptors and extra fields included) and
// saving a changed comment. Each must either fail with the engine's error and leave the input
// file as it was, or write an archive the reader then reads back whole. A file the add wrote
// must test good in the result (the compressor's output decodes to its bytes).
//
// Input: an archive, optionally followed by the added file's bytes and the options of the add,
// marked by a trailer: [archive][file][8 option bytes][file size, 4 bytes LE]["BRXu"].
// Options: 0 level (mod 10), 1 update / replace / freshen, 2 root folder (none, the file's
// folder, its parent), 3 selection (see Select), 4 bits: password, store paths, relative paths,
// an old file date, folder entries on recursion. Without the trailer the input's length picks
// the options and a fixed text is added.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/compress/qv_compress.h"
#include "fuzz/work_folder.h"

namespace {

namespace fs = std::filesystem;

using brx::fuzz::WorkFolder;

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct AddInput {
    std::string_view archive;
    std::string_view file = "a file added to a fuzzed archive\n";
    uint8_t options[8] = {};
};

AddInput Split(const uint8_t* data, size_t size) {
    AddInput in;
    std::string_view all(reinterpret_cast<const char*>(data), size);
    in.archive = all;
    for (int i = 0; i < 5; ++i) in.options[i] = uint8_t(size % (i + 7));
    if (size < 16 || all.substr(size - 4) != "BRXu") return in;
    const uint8_t* t = data + size - 16;
    uint32_t length = t[8] | t[9] << 8 | t[10] << 16 | uint32_t(t[11]) << 24;
    if (length > size - 16) return in;
    std::memcpy(in.options, t, 8);
    in.file = all.substr(size - 16 - length, length);
    in.archive = all.substr(0, size - 16 - length);
    return in;
}

// One update on a fresh copy of the archive; checks the outcome.
template <typename Update>
void Try(const std::string& archive, std::string_view input, Update update) {
    brx::fuzz::WriteInput(archive, reinterpret_cast<const uint8_t*>(input.data()), input.size());
    bool wrote = false;
    {
        brx::TqvCompress z;
        z.SetZipName(archive);
        z.DoProcessMessages = false;
        z.IncompleteZipMode = input.size() % 2 ? brx::izAssumeBad : brx::izAssumeMulti;
        try {
            update(z);
            wrote = true;
        } catch (const brx::EBrxError&) {
        }
    }
    std::string after = ReadBytes(archive);
    if (!wrote) {
        // A failed update never touches the archive (split output may not even start).
        if (after != input) std::abort();
    } else {
        brx::TqvDeCompress check;
        check.SetZipName(archive);
        check.ReadZip();
        if (check.ArchiveStatus() != brx::TArchiveStatus::Ok) std::abort();
    }
    for (const auto& e : fs::directory_iterator(WorkFolder()))
        if (e.path().filename().string().rfind("qvZ", 0) == 0) std::abort();  // temporary left
}

// The file the add wrote (its name ends in "added.txt" and its size and CRC are the file's)
// decodes to the file's bytes.
void CheckAddedEntry(const std::string& archive, std::string_view file, const std::string& pw) {
    brx::TqvDeCompress check;
    check.SetZipName(archive);
    check.DoProcessMessages = false;
    check.Password = pw;
    check.ReadZip();
    uint32_t crc =
        uint32_t(crc32(0, reinterpret_cast<const Bytef*>(file.data()), uInt(file.size())));
    for (int i = 0; i < check.Count(); ++i) {
        const brx::TZipHeaderInfo& e = check.Entry(i);
        std::string name = e.StoredName();
        if (!name.ends_with("added.txt") || e.CRC32 != crc ||
            uint64_t(e.UncompressedSize) != file.size())
            continue;
        check.DoAll = true;
        check.OnStartUnZip = [i](brx::TqvDeCompress&, int index, std::string&, bool& skip) {
            skip = index != i;
        };
        if (check.TestZip() == 1) return;
    }
    std::abort();
}

// The source file as the options say: added.txt in src/sub, with an old or a current date.
void WriteSource(const fs::path& sub, std::string_view bytes, bool old) {
    fs::create_directories(sub);
    brx::fuzz::WriteInput((sub / "added.txt").string(),
                          reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (old)
        fs::last_write_time(sub / "added.txt",
                            fs::file_time_type::clock::now() - std::chrono::hours(24 * 365 * 30));
}

// What the add names: the file, a pattern, a pattern of the parent folder with recursion, or
// those with an exclusion or a no-compression list.
void Select(brx::TqvCompress& z, const fs::path& sub, uint8_t how) {
    const std::string file = (sub / "added.txt").string();
    switch (how % 5) {
        case 0:
            z.FilesList() = {file};
            break;
        case 1:
            z.FilesList() = {(sub / "*.txt").string()};
            break;
        case 2:
            z.FilesList() = {(sub.parent_path() / "*.txt").string()}, z.Recurse = true;
            break;
        case 3:
            z.FilesList() = {file, (sub / "*").string()}, z.ExcludeList = {"*.bin"};
            break;
        default:
            z.FilesList() = {file}, z.NoCompressList = {"*.txt"};
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string archive = WorkFolder() + "/input.zip";
    const fs::path src = fs::path(WorkFolder()) / "src";
    const fs::path sub = src / "sub";
    AddInput in = Split(data, size);
    static const char* kPatterns[] = {"*", "*.txt", "a*", "docs\\*", "?"};
    Try(archive, in.archive, [&](brx::TqvCompress& z) {
        z.FilesList() = {kPatterns[in.archive.size() % 5]};
        z.DeleteMatchingEntries();
    });

    const uint8_t* o = in.options;
    const std::string password = o[4] & 1 ? "pw" : "";
    WriteSource(sub, in.file, o[4] & 8);
    bool added = false;
    Try(archive, in.archive, [&](brx::TqvCompress& z) {
        z.PackLevel = o[0] % 10;
        z.ZipAction = brx::TZipAction(o[1] % 3);
        const std::string roots[] = {"", sub.string(), src.string()};
        z.SetRootDir(roots[o[2] % 3]);
        z.Password = password;
        z.SetStorePaths(o[4] & 2);
        if (o[4] & 4) z.SetRelativePaths(true);
        z.AddDirEntriesOnRecurse = o[4] & 16;
        Select(z, sub, o[3]);
        z.OnEndZip = [&](brx::TqvCompress&, const std::string& name, int64_t, int64_t, int64_t) {
            added = added || name.ends_with("added.txt");
        };
        z.ZipFiles();
    });
    if (added) CheckAddedEntry(archive, in.file, password);
    fs::remove_all(src);

    Try(archive, in.archive, [&](brx::TqvCompress& z) {
        z.ReadZip();
        z.SetZipComment("changed");
        if (z.Count() > 0) z.SetFileComment(0, "entry");
        z.SaveChangedArchive();
    });
    return 0;
}
