#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file.h"

namespace brx {

// What a folder listing says of an entry without examining it.
enum class EntryType { Unknown, File, Folder, Link, Other };

struct FolderEntry {
    std::string name;
    EntryType type = EntryType::Unknown;  // Unknown when the file system does not say
};

// The entries of a folder ("" is the current folder), without "." and "..", in the order the
// file system gives them; empty when the folder cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& folder);

// Bytes an ordinary user may still write on the file system holding the folder; 0 when it
// cannot be examined.
uint64_t FreeSpace(const std::string& folder);

// A folder opened to reach the names below it relative to it, so a folder renamed or replaced by
// a link meanwhile cannot redirect them. Throws EFileError.
File OpenFolder(const std::string& path);
// The folder `name` directly below parent, created (0777 less the umask) when asked and missing.
// A symbolic link is never followed: one at that name fails like any other non-folder.
// Throws EFileError naming parentPath/name. made (when given) tells whether this call created it.
File OpenFolderAt(const File& parent, const std::string& name, bool create, bool* made = nullptr);
// A second descriptor of the same open file or folder. Throws EFileError.
File DuplicateFile(const File& file);

// The process's file-creation mask.
mode_t CurrentUmask();

// Creates the folder and its missing parents; the folders made here get perms (an existing
// one keeps its mode). Throws EFileError.
void MakeFolders(const std::string& folder, mode_t perms);

}  // namespace brx
