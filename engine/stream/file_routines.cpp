#include "engine/stream/file_routines.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>

#include "engine/common/errors.h"
#include "platform/dostime.h"
#include "platform/file.h"
#include "platform/tempfile.h"

namespace brx {

namespace fs = std::filesystem;

namespace {

std::string FolderOf(const std::string& path) {
    std::string folder = fs::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

void CopyInto(File& from, File& to) {
    char buffer[65536];
    while (size_t n = from.read(buffer, sizeof buffer)) to.write(buffer, n);
}

}  // namespace

std::string RightStr(std::string_view S, size_t N) {
    return std::string(N >= S.size() ? S : S.substr(S.size() - N));
}

std::string LeftStr(std::string_view S, size_t N) {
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
    // rename(2) replaces Target atomically, so no copy of the old file is needed.
    return std::rename(Source.c_str(), Target.c_str()) == 0;
}

void MoveOrCopyFile(const std::string& Source, const std::string& Target) {
    if (ReplaceFile(Source, Target)) return;
    std::string temp;
    try {
        File from(Source, FileMode::Read);
        TempFile copy = MakeTempFile(FolderOf(Target));
        temp = copy.path;
        CopyInto(from, copy.file);
        if (::fchmod(copy.file.fd(), StatFile(Source).mode & 07777) != 0)
            throw EFileError("cannot set the mode of", temp, errno);
        copy.file.sync();
        copy.file.close();
        RenameFile(temp, Target);
    } catch (const EFileError& e) {
        if (!temp.empty()) ::unlink(temp.c_str());
        throw EFileError("cannot move or copy \"" + Source + "\" to", Target, e.error());
    } catch (const EBrxError&) {
        if (!temp.empty()) ::unlink(temp.c_str());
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
        if (text.empty()) {
            UnlinkFile(path);
            return true;
        }
        TempFile file = MakeTempFile(Folder);
        temp = file.path;
        file.file.write(text.data(), text.size());
        file.file.close();
        RenameFile(temp, path);
        return true;
    } catch (const EFileError&) {
        if (!temp.empty()) ::unlink(temp.c_str());
        return false;
    }
}

bool ForceDirectories(const std::string& Folder) {
    std::error_code ec;
    fs::create_directories(Folder, ec);
    return fs::is_directory(Folder, ec);
}

bool DirectoryExists(const std::string& Folder) {
    std::error_code ec;
    return fs::is_directory(Folder, ec);
}

}  // namespace brx
