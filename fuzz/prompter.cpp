// The engine's questions answered by the input: the archive and folder choosers, the overwrite
// question and the request for a disk, over an archive of arbitrary bytes. Whatever the
// answers, nothing appears outside the target folder and no temporary file is left; when every
// overwrite question is answered No, every existing file keeps its content.
//
// Input: bytes 0-3 are the answers, bits taken in turn (32 and then again from the first): one
// per chooser, disk or password question, three per overwrite question (any of its answers,
// "to all", rename and cancel included); bit 7 of byte 4 keeps every existing file (No or No to
// all), bit 6 asks for disks as for a spanned set. The rest is the archive.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "engine/decompress/decompress.h"
#include "fuzz/work_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kKept = "kept\n";

struct InputPrompter : brx::TEnginePrompter {
    uint32_t answers = 0;
    int asked = 0;
    bool noToOverwrite = false;
    fs::path archive, out;

    bool Next() { return answers >> (asked++ % 32) & 1; }
    brx::TOverwriteAnswer AskOverwrite(const brx::TOverwriteQuestion&) override {
        using A = brx::TOverwriteAnswer;
        static constexpr A kAnswers[] = {A::Yes,         A::Rename,  A::No,     A::YesToAll,
                                         A::RenameToAll, A::NoToAll, A::Cancel, A::No};
        int pick = Next() << 2 | Next() << 1 | int(Next());
        if (noToOverwrite) return pick & 1 ? A::NoToAll : A::No;
        return kAnswers[pick];
    }
    brx::TPasswordReply AskPassword(const brx::TPasswordQuestion&) override {
        brx::TPasswordReply reply;
        if (Next()) reply.Answer = brx::TPasswordAnswer::SkipAll;
        return reply;
    }
    brx::TVolumeReply AskVolume(const brx::TVolumeQuestion&) override {
        brx::TVolumeReply reply;
        reply.Ok = Next();
        return reply;
    }
    std::optional<std::string> ChooseFile(const std::string&, const std::string&,
                                          const std::string&) override {
        return Next() ? std::optional(archive.string()) : std::nullopt;
    }
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override {
        return Next() ? std::optional(out.string()) : std::nullopt;
    }
};

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every extracted file now holds kKept, so a replacement shows.
void MarkFiles(const fs::path& out) {
    std::error_code ec;
    for (const auto& item : fs::recursive_directory_iterator(out, ec))
        if (item.is_regular_file() && !item.is_symlink()) std::ofstream(item.path()) << kKept;
}

// Only the archive and out/ in the work folder; in out/ no temporary file (an entry may carry
// such a name itself) and, after Nos to every question, only kept files.
void Check(const fs::path& work, const fs::path& out, const std::set<std::string>& leaves,
           bool allKept) {
    for (const auto& item : fs::directory_iterator(work)) {
        std::string name = item.path().filename().string();
        if (name != "in.zip" && name != "out") std::abort();
    }
    std::error_code ec;
    for (const auto& item : fs::recursive_directory_iterator(out, ec)) {
        std::string leaf = item.path().filename().string();
        // A renamed copy of an entry named "qvZ..." gets "(n)"; temporary names never do. An
        // entry's folders may be named "qvZ..." too.
        if (leaf.starts_with("qvZ") && !leaves.contains(leaf) && leaf.find('(') == leaf.npos)
            std::abort();
        if (allKept && item.is_regular_file() && ReadBytes(item.path()) != kKept) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    static const fs::path work = fs::path(brx::fuzz::WorkFolder()) / "prompter";
    fs::create_directories(work);
    InputPrompter prompter;
    prompter.answers = data[0] | data[1] << 8 | data[2] << 16 | uint32_t(data[3]) << 24;
    prompter.noToOverwrite = data[4] & 0x80;
    prompter.archive = work / "in.zip";
    prompter.out = work / "out";
    brx::fuzz::WriteInput(prompter.archive.string(), data + 5, size - 5);
    std::set<std::string> leaves;
    bool marked = false;
    try {
        brx::TqvDeCompress zip;
        zip.Prompter = &prompter;
        zip.DoProcessMessages = false;
        zip.DoAll = true;
        zip.RecreateDirs = true;
        if (data[4] & 0x40) zip.SetMultiMode(brx::mmSpan);
        zip.SetZipName((work / "?").string());
        zip.SetDestDir("?");
        zip.ReadZip();
        // Entries make files and folders of these names (kept with "\\" between them).
        for (int i = 0; i < zip.Count(); ++i) {
            std::string name = zip.Entry(i).FullName();
            std::replace(name.begin(), name.end(), '\\', '/');
            for (const fs::path& part : fs::path(name)) leaves.insert(part.string());
        }
        zip.OverwriteMode = brx::Always;
        zip.UnZip();
        MarkFiles(prompter.out);
        marked = true;
        zip.OverwriteMode = brx::Prompt;
        zip.UnZip();
    } catch (const brx::EBrxError&) {
        // A cancelled chooser or a bad archive ends the run; the checks still hold.
    }
    Check(work, prompter.out, leaves, marked && prompter.noToOverwrite);
    fs::remove_all(work);
    return 0;
}
