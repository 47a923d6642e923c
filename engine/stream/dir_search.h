#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/folders.h"

namespace brx {

// What the walker knows of a result.
struct TSearchRec {
    std::string Name;  // the name in its folder
    uint64_t Size = 0;
    int64_t MtimeNs = 0;
    uint32_t Mode = 0;  // type and permission bits
    bool IsDirectory = false;
};

// One folder being listed. The names are read when the folder is entered, so a walk holds
// no open folder handles and files made in the folder meanwhile do not appear.
struct TSearchData {
    std::string Path;  // with a trailing "/"
    std::string Mask;
    std::vector<FolderEntry> Entries;
    size_t Index = 0;  // the current entry
};

// Walks a folder depth first, reporting folders (with a trailing "/") before their contents
// when recursing, and files matching FileMask. Symbolic links to folders are not entered;
// links to files are reported as files. Dot-files are listed. Folders that cannot be read
// count as empty. StartPath may hold folder patterns ("/data/*/logs"): the walk then starts at
// the last folder before the first wildcard and enters only folders matching each pattern.
class TDirSearch {
  public:
    TDirSearch(const std::string& StartPath, bool Recurse, const std::string& FileMask);
    ~TDirSearch();

    // The next result's path into FileName (empty at the end) and its details into Info.
    bool Next(TSearchRec& Info, std::string& FileName);

  private:
    void PushLevel(const std::string& Path, const std::string& Mask);
    std::string MaskForLevel(size_t depth) const;
    bool PatternStep();
    bool OrdinaryStep(TSearchRec& Info, std::string& FileName);

    std::vector<std::unique_ptr<TSearchData>> Levels;  // grows as deep as the tree goes
    std::string FileMask;
    bool Recurse;
    std::vector<std::string> DirPatterns;
};

}  // namespace brx
