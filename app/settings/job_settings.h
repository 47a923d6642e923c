#pragma once

#include <cstdint>
#include <string>

namespace brx {

// The options of one compression or extraction job. A dialog or the command-line start fills
// them, a job driver reads them. They start from the defaults below in every run and are never
// written to disk (they would carry the password).

struct TConvertorFields {
    uint8_t SourceListOption = 2;  // 4: a folder item is its own root; else its parent is
    uint8_t TargetOption = 0;      // 0 beside, 1 folder of item, 2 root, 3 TargetPath, 4 above root
    uint8_t OverwriteAction = 3;   // 0-2 overwrite/rename/skip once, 3 ask, 4-6 ... for all
    bool IncludeAllSubFolders = false;
    bool DeleteSourceFileWhenDone = false;
    bool IgnoreError = false;
    int LastUsedPathCount = 0;
    int LastUsedFileCount = 0;
    bool MakeDirByFileName = true;
    bool RebuildSourceStructure = true;
    std::string FirstItem;
    std::string TargetPath;
};

struct TDecompressFields {
    uint8_t PasswordOption = 2;  // 0: entries with a wrong password are skipped without asking
    bool ExtractAllInnerArchive = false;
    bool RecreateDirsWhenExtract = true;
    std::string ExtractFileTypeList;
    std::string Password;
};

struct TCompressFields {
    uint8_t PasswordOption = 0;  // 0 none, 1 Password, 4 a random password per archive
    uint8_t ProcessMod = 0;      // 0 all into one, 1 one per file, 2 one per folder
    uint8_t PathStore = 0;       // 0 relative, 1 full paths
    uint8_t ZipAction = 1;       // 0 update, 1 replace, 2 freshen
    uint8_t CompressRate = 0;    // 0 maximum .. 4 no compression
    bool Store83 = false;
    bool AutoLoadComment = true;
    bool IsForcedCreateNewZip = false;
    int AttachedFileCount = 0;
    std::string FullTargetZipName;
    std::string ProcessFileTypeList;
    std::string ExclusionList;
    std::string Password;
    std::string CommentFileBaseName = "Comment.txt";
    std::string CommentFileFullName;  // set by SetDefaults: in the data folder
};

class TConvertorSettings : public TConvertorFields {
  public:
    // A blank iniFile means the ProfileFile. The records know their place but are never saved.
    TConvertorSettings(const std::string& iniFile, std::string section);
    virtual ~TConvertorSettings() = default;
    TConvertorSettings(const TConvertorSettings&) = default;
    TConvertorSettings& operator=(const TConvertorSettings&) = default;

    virtual void SetDefaults();
    void Initialize() { SetDefaults(); }

    const std::string& IniFile() const { return iniFile_; }
    const std::string& Section() const { return section_; }

  private:
    std::string iniFile_;
    std::string section_;
};

class TDecompressSettings : public TConvertorSettings, public TDecompressFields {
  public:
    TDecompressSettings(const std::string& iniFile, std::string section);
    void SetDefaults() override;
};

class TCompressSettings : public TConvertorSettings, public TCompressFields {
  public:
    TCompressSettings(const std::string& iniFile, std::string section);
    void SetDefaults() override;
};

// True while a batch mode started from the command line runs.
extern bool CommandLineRun;

// The process-wide job settings, created on first use with the section DllZipOptions /
// DllUnZipOptions (fromCommandLine) or TempZipOptions / TempUnZipOptions. Later calls return the
// same object whatever they pass.
TCompressSettings& GetCompressSettings(bool fromCommandLine);
TDecompressSettings& GetDecompressSettings(bool fromCommandLine);
// Forgets both, so the next access starts from the defaults. The old objects stay valid (their
// password wiped) until the program ends, so a reference held elsewhere never dangles.
void ReleaseJobSettings();

}  // namespace brx
