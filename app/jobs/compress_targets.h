#pragma once

// The names of the archives a compression job writes, from the compression settings: one
// archive per item, or one for all items, beside the items, in the job's root folder, above it,
// or in TargetPath. Folders of the names are created as they are computed. Paths are absolute
// and native ("/" between folders).

#include <string>

#include "app/settings/job_settings.h"

namespace brx {

class TCompressTargets {
  public:
    explicit TCompressTargets(const TCompressSettings& settings) : settings_(settings) {}

    // The job's root folder (from FirstItem and SourceListOption), with a trailing "/".
    std::string GetRootDir() const;
    // The output folder of an item, with a trailing "/"; the item's folder when the rules give
    // none.
    std::string GetBaseTargetPath(const std::string& item) const;
    // The archive name typed by the user for an all-in-one job (".zip" added when missing), or
    // empty.
    std::string GetUserDefinedTargetFFname() const;
    // The archive of an item packed on its own: "report.doc" gives "report.zip",
    // "archive.tar.gz" "archive.tar.zip", ".bashrc" ".bashrc.zip".
    std::string GetzipTargetFullFname(const std::string& item) const;
    // The archive when all items go into one: named after the first item when it is the only
    // one (a folder, "folder/*.*", or a file), else after the output folder.
    std::string GetAllToOneZipDesFullName(const std::string& first, bool single) const;
    // The archive of one folder's files: named after the folder, placed by TargetOption
    // (inside the folder itself beside it).
    std::string FolderArchiveName(const std::string& folder) const;

  private:
    const TCompressSettings& settings_;
};

}  // namespace brx
