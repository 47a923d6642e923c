#pragma once

#include <cstdint>
#include <string>

#include "app/settings/setting_codes.h"

namespace brx {

// The options of one compression or extraction job. A dialog or the command-line start fills
// them, a job driver reads them. They start from the defaults below in every run and are never
// written to disk (they would carry the password).

struct TConvertorFields {
    TSourceListOption SourceListOption = TSourceListOption::Default;
    TTargetOption TargetOption = TTargetOption::BesideItem;
    TOverwriteAction OverwriteAction = TOverwriteAction::Ask;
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
    TWrongPasswordAction PasswordOption = TWrongPasswordAction::Ask;
    bool ExtractAllInnerArchive = false;
    bool RecreateDirsWhenExtract = true;
    std::string ExtractFileTypeList;
    std::string Password;
};

struct TCompressFields {
    TPasswordOption PasswordOption = TPasswordOption::None;
    TProcessMode ProcessMod = TProcessMode::AllInOne;
    TPathStore PathStore = TPathStore::Relative;
    TZipActionCode ZipAction = TZipActionCode::Replace;
    TCompressRate CompressRate = TCompressRate::Maximum;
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
