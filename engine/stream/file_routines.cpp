/*
 * Wraps platform file calls in helpers that mostly report failure as false, an empty string or a
 * fallback value instead of throwing; MoveOrCopyFile is the one that rethrows. Writes that replace
 * a file (MoveOrCopyFile, SetVolumeLabel) fill a temporary file in the target's folder, sync and
 * close it, then put it in place with ReplaceAtomically. If a step throws, the temporary is
 * removed so no stray file is left.
 */
#include "engine/stream/file_routines.h"

#include <chrono>
#include <filesystem>

#include "engine/common/errors.h"
#include "platform/dostime.h"
#include "platform/file.h"
#include "platform/path_parts.h"
#include "platform/tempfile.h"

namespace brx {

namespace fs = std::filesystem;

namespace {

// Copies until read returns 0, through a 64 KB buffer on the stack.
void CopyInto(File& from, File& to) {
    char buffer[65536];
    while (size_t n = from.read(buffer, sizeof buffer)) to.write(buffer, n);
}

}  // namespace

std::string RightStr(std::string_view S, size_t N) {
    // When N covers S, all of S is returned: RightStr("abc", 5) is "abc". Otherwise
    // RightStr("abcdef", 2) takes substr(4), "ef".
    return std::string(N >= S.size() ? S : S.substr(S.size() - N));
}

std::string LeftStr(std::string_view S, size_t N) {
    // substr clamps N to the length, so LeftStr("ab", 5) is "ab".
    return std::string(S.substr(0, N));
}

uint32_t FileDateTime(const std::string& Name) {
    try {
        return NsToDosDateTime(FileMtimeNs(Name));
    } catch (const EFileError&) {
        return TimeToDosDateTime(std::chrono::system_clock::now());
    }
}

bool ReplaceFile(const std::string& Source, const std::string& Target) {
    try {
        ReplaceAtomically(Source, Target);
        return true;
    } catch (const EFileError&) {
        return false;
    }
}

void MoveOrCopyFile(const std::string& Source, const std::string& Target) {
    if (ReplaceFile(Source, Target)) return;
    std::string temp;
    try {
        File from(Source, FileMode::Read);
        // The temporary lives in Target's folder, so the final ReplaceAtomically works within that
        // folder.
        TempFile copy = MakeTempFile(FolderOf(Target));
        temp = copy.path;
        CopyInto(from, copy.file);
        // Source's permissions are set before the copy becomes visible as Target.
        copy.file.setMode(StatFile(Source).permissions());
        // Syncing before the replace means Target only ever shows complete, flushed data.
        copy.file.sync();
        copy.file.close();
        ReplaceAtomically(temp, Target);
    } catch (const EFileError& e) {
        std::error_code ignored;
        if (!temp.empty()) fs::remove(temp, ignored);
        // Rethrown as one error naming both files, keeping the underlying error code.
        throw EFileError("cannot move or copy \"" + Source + "\" to", Target, e.error());
    } catch (const EBrxError&) {
        std::error_code ignored;
        if (!temp.empty()) fs::remove(temp, ignored);
        throw;
    }
}

std::string MakeTempFileName(const std::string& Folder) {
    return MakeTempFile(Folder.empty() ? ResolveTempFolder("") : Folder).path;
}

std::string ConvertPathNames(const std::string& Path, bool) {
    return Path;
}

std::string GetVolumeLabel(const std::string& Folder) {
    try {
        File f(Folder + "/" + kVolumeLabelFile, FileMode::Read);
        char buffer[kVolumeLabelMax];
        return std::string(buffer, f.read(buffer, sizeof buffer));
    } catch (const EFileError&) {
        return {};
    }
}

bool SetVolumeLabel(const std::string& Folder, const std::string& Label) {
    std::string path = Folder + "/" + kVolumeLabelFile;
    std::string text = Label.substr(0, kVolumeLabelMax);
    while (!text.empty() && !IsValidUtf8(text)) text.pop_back();  // no cut characters
    std::string temp;
    try {
        // A label that is empty, or becomes empty after trimming, deletes the label file.
        if (text.empty()) {
            UnlinkFile(path);
            return true;
        }
        TempFile file = MakeTempFile(Folder);
        temp = file.path;
        file.file.write(text.data(), text.size());
        file.file.sync();
        file.file.close();
        ReplaceAtomically(temp, path);
        return true;
    } catch (const EFileError&) {
        std::error_code ignored;
        if (!temp.empty()) fs::remove(temp, ignored);
        return false;
    }
}

bool ForceDirectories(const std::string& Folder) {
    std::error_code ec;
    fs::create_directories(Folder, ec);
    // Success is judged by whether the folder exists afterwards, so a folder that already exists
    // counts as success and ec is ignored.
    return fs::is_directory(Folder, ec);
}

bool DirectoryExists(const std::string& Folder) {
    std::error_code ec;
    return fs::is_directory(Folder, ec);
}

}  // namespace brx
