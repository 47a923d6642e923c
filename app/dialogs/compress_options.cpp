/*
 * Maps the batch add window's choices onto a compression settings record and back, decides which
 * controls are shown or enabled, and keeps the window's memory between runs. SetZipOptions is the
 * forward path, through ApplyActionIndex, the password rule and GetFinalFullTargetZipName.
 * StateFromSettings and ActionIndexOf reverse it, so pages can reopen on a record.
 * LoadAddDlgMemory and SaveAddDlgMemory pair profile lists and flags with the comment file. The
 * comment file is read and written so that a text without carriage returns or a final newline
 * loads back as it was saved.
 */
#include "app/dialogs/compress_options.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/dialogs/extract_options.h"
#include "app/settings/profile.h"

namespace brx {

int ProcessIndexForMode(int mode) {
    switch (mode) {
        case 6:
            return 2;
        case 9:
            return 1;
        default:
            return 0;
    }
}

bool ArchiveGroupVisible(const TCompressDlgState& state) {
    return state.ProcessIndex == 0;
}

bool TargetGroupVisible(const TCompressDlgState& state) {
    return !ArchiveGroupVisible(state);
}

bool TargetControlsEnabled(const TCompressDlgState& state) {
    return state.AppointedPath;
}

bool FilePathEnabled(const TCompressDlgState& state) {
    return state.ProcessIndex == 0;
}

bool UserPasswordButtonEnabled(const TCompressDlgState& state) {
    return state.Password == TAddPasswordChoice::User;
}

// A chosen folder must be absolute while it is in use; a user password must have been given,
// or the archives would be written unencrypted although encryption was asked for.
bool StartEnabled(const TCompressDlgState& state) {
    // The folder is checked only while per-file or per-folder packing shows the target group and a
    // folder is appointed; e.g. ProcessIndex 1, AppointedPath true and "docs/out" block Start,
    // while ProcessIndex 0 with the same text does not.
    if (TargetGroupVisible(state) && state.AppointedPath && !IsValidTargetPath(state.PathText))
        return false;
    return state.Password != TAddPasswordChoice::User || state.UserPasswordGiven;
}

std::string WithZipExtension(std::string_view name) {
    constexpr std::string_view zip = ".zip";
    const bool hasZip =
        name.size() >= zip.size() &&
        std::equal(zip.begin(), zip.end(), name.end() - zip.size(),
                   [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    return hasZip ? std::string(name) : std::string(name) + std::string(zip);
}

std::string GetFinalFullTargetZipName(std::string_view typed, std::string_view baseFolder) {
    const std::string name = TrimBlanks(typed);
    if (name.empty()) return {};
    const std::string full = WithZipExtension(name);
    // Any slash, even in a relative name like "out/a.zip", leaves the name unjoined; otherwise "
    // notes " with base "/home/u" gives "/home/u/notes.zip".
    if (full.find('/') != std::string::npos || baseFolder.empty()) return full;
    std::string folder(baseFolder);
    if (folder.back() != '/') folder += '/';
    return folder + full;
}

void ApplyActionIndex(int actionIndex, TCompressSettings& settings) {
    settings.DeleteSourceFileWhenDone = actionIndex == 2;
    // Index 2 writes no action, so the record's earlier ZipAction survives a move; any index
    // outside 0 to 3 is treated as Add.
    if (actionIndex == 1)
        settings.ZipAction = TZipActionCode::Freshen;
    else if (actionIndex == 3)
        settings.ZipAction = TZipActionCode::Update;
    else if (actionIndex != 2)
        settings.ZipAction = TZipActionCode::Replace;
}

int ActionIndexOf(const TCompressSettings& settings) {
    // The delete flag wins over the stored action, so a record that freshens and deletes shows as
    // Move.
    if (settings.DeleteSourceFileWhenDone) return 2;
    switch (settings.ZipAction) {
        case TZipActionCode::Freshen:
            return 1;
        case TZipActionCode::Update:
            return 3;
        default:
            return 0;
    }
}

namespace {

void ApplyPassword(const TCompressDlgState& state, TCompressSettings& settings) {
    // A user password counts only after the password window confirmed a matching pair; without
    // that, User is written as no password, and Random always clears the stored text.
    const bool user = state.Password == TAddPasswordChoice::User && state.UserPasswordGiven;
    if (state.Password == TAddPasswordChoice::Random)
        settings.PasswordOption = TPasswordOption::RandomPerArchive;
    else
        settings.PasswordOption = user ? TPasswordOption::User : TPasswordOption::None;
    settings.Password = user ? state.UserPassword : std::string();
}

template <typename E>
E ClampedCode(int index, int last) {
    return SettingFromCode<E>(std::clamp(index, 0, last));
}

}  // namespace

void SetZipOptions(const TCompressDlgState& state, TCompressSettings& settings) {
    settings.IncludeAllSubFolders = state.AllSubFolders;
    // Errors are ignored for every packing item except the first, all into one archive.
    settings.IgnoreError = state.ProcessIndex != 0;
    settings.LastUsedPathCount = state.PathItemCount;
    settings.LastUsedFileCount = state.ArchiveItemCount;
    settings.MakeDirByFileName = false;
    settings.RebuildSourceStructure = false;
    settings.TargetPath = TrimBlanks(state.PathText);
    settings.TargetOption =
        state.AppointedPath ? TTargetOption::TargetPath : TTargetOption::BesideItem;
    ApplyActionIndex(state.ActionIndex, settings);
    ApplyPassword(state, settings);
    settings.ProcessMod = ClampedCode<TProcessMode>(state.ProcessIndex, 2);
    settings.PathStore = ClampedCode<TPathStore>(state.FilePathIndex, 1);
    settings.CompressRate = ClampedCode<TCompressRate>(state.CompressionIndex, 4);
    settings.Store83 = state.Store83;
    settings.AutoLoadComment = state.AutoLoadComment;
    settings.IsForcedCreateNewZip = state.ReplaceExisting;
    settings.AttachedFileCount = state.AttachedChecked;
    settings.ProcessFileTypeList = TrimBlanks(state.ProcessThese);
    settings.ExclusionList = TrimBlanks(state.Exclusion);
    settings.FullTargetZipName = GetFinalFullTargetZipName(state.ArchiveText, state.BaseFolder);
}

TCompressDlgState StateFromSettings(const TCompressSettings& settings) {
    // The item counts, BaseFolder and AutoLoadAttachedFiles are not held by the record and keep
    // their defaults; ArchiveText receives the full target name, folder included.
    TCompressDlgState state;
    state.ProcessIndex = SettingCode(settings.ProcessMod);
    state.ArchiveText = settings.FullTargetZipName;
    state.AppointedPath = settings.TargetOption == TTargetOption::TargetPath;
    state.PathText = settings.TargetPath;
    state.ActionIndex = ActionIndexOf(settings);
    state.CompressionIndex = SettingCode(settings.CompressRate);
    state.FilePathIndex = SettingCode(settings.PathStore);
    state.AllSubFolders = settings.IncludeAllSubFolders;
    state.Store83 = settings.Store83;
    switch (settings.PasswordOption) {
        case TPasswordOption::RandomPerArchive:
            state.Password = TAddPasswordChoice::Random;
            break;
        case TPasswordOption::User:
            state.Password = TAddPasswordChoice::User;
            // An empty stored password reopens with User chosen but not given, which keeps Start
            // disabled until the password window is confirmed.
            state.UserPasswordGiven = !settings.Password.empty();
            state.UserPassword = settings.Password;
            break;
        default:
            state.Password = TAddPasswordChoice::None;
    }
    state.ProcessThese = settings.ProcessFileTypeList;
    state.Exclusion = settings.ExclusionList;
    state.AttachedChecked = settings.AttachedFileCount;
    state.AutoLoadComment = settings.AutoLoadComment;
    state.ReplaceExisting = settings.IsForcedCreateNewZip;
    return state;
}

bool AddAttachedFile(std::vector<std::string>& files, std::string_view file) {
    // The comparison is exact, so names that differ only in letter case are both kept.
    if (file.empty() || std::find(files.begin(), files.end(), file) != files.end()) return false;
    files.emplace_back(file);
    return true;
}

TAddDlgMemory LoadAddDlgMemory(const std::string& commentFile) {
    TAddDlgMemory memory;
    memory.AutoLoadComment = ReadAutoLoadComment();
    memory.AutoLoadAttachedFiles = ReadAutoLoadAttachedFiles();
    LoadProfileList(kProfileAttachedFiles, memory.AttachedFiles);
    LoadProfileList(kProfileLastSavePath, memory.TargetFolders);
    // With the flag off, the comment stays empty even when the file exists.
    if (memory.AutoLoadComment) memory.Comment = LoadCommentFile(commentFile);
    return memory;
}

void SaveAddDlgMemory(const TAddDlgMemory& memory, const std::string& commentFile) {
    SaveCommentFile(commentFile, memory.Comment);
    WriteAutoLoadComment(memory.AutoLoadComment);
    WriteAutoLoadAttachedFiles(memory.AutoLoadAttachedFiles);
    // Saving an empty list writes nothing, which would bring removed files back next time.
    if (memory.AttachedFiles.empty())
        ProfileWriteInteger(kProfileAttachedFiles, std::string(kProfileAttachedFiles) + "Count", 0);
    SaveProfileList(kProfileAttachedFiles, memory.AttachedFiles);
    SaveProfileList(kProfileLastSavePath, memory.TargetFolders);
}

std::string LoadCommentFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    std::string comment = text.str();
    // Every carriage return is dropped, along with at most one final newline, so "a\r\nb\r\n"
    // reads as "a\nb".
    std::erase(comment, '\r');
    if (!comment.empty() && comment.back() == '\n') comment.pop_back();
    return comment;
}

bool SaveCommentFile(const std::string& path, std::string_view text) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path target(path);
    // A failure to create the folder is left to the open below, which then returns false.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string temporary = path + ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        // A final newline is added when it is missing; LoadCommentFile strips it again.
        if (!text.empty() && text.back() != '\n') out << '\n';
        if (!out.flush()) return false;
    }
    // The old file is replaced only here, after the complete text was flushed and its stream
    // closed; if the rename fails, the temporary copy is removed.
    fs::rename(temporary, target, ec);
    if (!ec) return true;
    fs::remove(temporary, ec);
    return false;
}

}  // namespace brx
