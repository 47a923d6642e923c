#pragma once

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

// Creates the folder and its missing parents; the folders made here get perms (an existing
// one keeps its mode). Throws EFileError.
void MakeFolders(const std::string& folder, mode_t perms);

}  // namespace brx
