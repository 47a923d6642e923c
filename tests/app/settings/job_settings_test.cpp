/*
 * Tests the process-wide job settings. GetCompressSettings and GetDecompressSettings each hand out
 * one shared object, and the flag on the first call after a release fixes its profile section.
 * ReleaseJobSettings drops both objects and blanks their passwords, while SetDefaults resets every
 * field but keeps the ini file. SettingFromCode maps stored integer codes back to settings and
 * falls back to a default for unknown codes. Tests run under a TempHome, so the profile file and
 * the data folder lie in a temporary home.
 */
#include "app/settings/job_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/settings/profile.h"
#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

class JobSettingsTest : public testing::Test {
  protected:
    // Releasing after each test lets the next test's first call choose its section anew.
    void TearDown() override { ReleaseJobSettings(); }
    test::TempHome home;
};

TEST_F(JobSettingsTest, StartFromTheDefaults) {
    // For compress settings, false selects the TempZipOptions section, and true selects
    // DllZipOptions, as a later test shows.
    TCompressSettings& c = GetCompressSettings(false);
    EXPECT_EQ(SettingCode(c.SourceListOption), 2);
    EXPECT_EQ(SettingCode(c.TargetOption), 0);
    EXPECT_EQ(SettingCode(c.OverwriteAction), 3);
    EXPECT_FALSE(c.IncludeAllSubFolders || c.DeleteSourceFileWhenDone || c.IgnoreError);
    EXPECT_EQ(c.LastUsedPathCount + c.LastUsedFileCount, 0);
    EXPECT_TRUE(c.MakeDirByFileName && c.RebuildSourceStructure);
    EXPECT_TRUE(c.FirstItem.empty() && c.TargetPath.empty());
    EXPECT_EQ(SettingCode(c.PasswordOption), 0);
    EXPECT_EQ(SettingCode(c.ProcessMod), 0);
    EXPECT_EQ(SettingCode(c.PathStore), 0);
    EXPECT_EQ(SettingCode(c.ZipAction), 1);
    EXPECT_EQ(SettingCode(c.CompressRate), 0);
    EXPECT_FALSE(c.Store83 || c.IsForcedCreateNewZip);
    EXPECT_TRUE(c.AutoLoadComment);
    EXPECT_EQ(c.AttachedFileCount, 0);
    EXPECT_TRUE(c.FullTargetZipName.empty() && c.ProcessFileTypeList.empty() &&
                c.ExclusionList.empty() && c.Password.empty());
    EXPECT_EQ(c.CommentFileBaseName, "Comment.txt");
    // The comment file's full name lies under the temporary home's data/brindlex folder.
    EXPECT_EQ(c.CommentFileFullName, home.root() + "/data/brindlex/Comment.txt");
    // With no ini file given, the profile file is used.
    EXPECT_EQ(c.IniFile(), ProfileFile());
    EXPECT_EQ(c.Section(), "TempZipOptions");

    TDecompressSettings& d = GetDecompressSettings(true);
    EXPECT_EQ(SettingCode(d.OverwriteAction), 3);
    EXPECT_EQ(SettingCode(d.PasswordOption), 2);
    EXPECT_FALSE(d.ExtractAllInnerArchive);
    EXPECT_TRUE(d.RecreateDirsWhenExtract);
    EXPECT_TRUE(d.ExtractFileTypeList.empty() && d.Password.empty());
    EXPECT_EQ(d.Section(), "DllUnZipOptions");
}

TEST_F(JobSettingsTest, TheFirstCallFixesTheSection) {
    TDecompressSettings& first = GetDecompressSettings(true);
    // The false flag here is ignored: the same object comes back, still bound to DllUnZipOptions.
    TDecompressSettings& second = GetDecompressSettings(false);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.Section(), "DllUnZipOptions");
    EXPECT_EQ(GetCompressSettings(true).Section(), "DllZipOptions");
}

TEST_F(JobSettingsTest, ReleaseStartsAfreshAndWipesThePassword) {
    TCompressSettings& oldCompress = GetCompressSettings(false);
    TDecompressSettings& oldDecompress = GetDecompressSettings(false);
    oldCompress.ZipAction = TZipActionCode::Update;
    oldCompress.Password = "s3cret";
    oldDecompress.OverwriteAction = TOverwriteAction::SkipAll;
    oldDecompress.Password = "s3cret";
    // After the release, the next call of each getter builds a fresh object with default values
    // and the section its own flag picks.
    ReleaseJobSettings();
    EXPECT_EQ(SettingCode(GetDecompressSettings(true).OverwriteAction), 3);
    EXPECT_EQ(GetDecompressSettings(false).Section(), "DllUnZipOptions");
    EXPECT_EQ(SettingCode(GetCompressSettings(false).ZipAction), 1);
    EXPECT_NE(&GetCompressSettings(false), &oldCompress);
    // The dropped objects are still there for whoever held them, without the secret.
    EXPECT_EQ(SettingCode(oldDecompress.OverwriteAction), 6);
    EXPECT_TRUE(oldCompress.Password.empty() && oldDecompress.Password.empty());
}

TEST_F(JobSettingsTest, SetDefaultsResetsEveryLayer) {
    TDecompressSettings d("/tmp/other.ini", "S");
    d.TargetOption = TTargetOption::TargetPath;
    d.TargetPath = "/x";
    d.RecreateDirsWhenExtract = false;
    d.Password = "pw";
    // SetDefaults resets base fields such as the target option and path along with the decompress
    // fields and the password, but keeps the ini file passed to the constructor.
    d.SetDefaults();
    EXPECT_EQ(SettingCode(d.TargetOption), 0);
    EXPECT_TRUE(d.TargetPath.empty() && d.Password.empty());
    EXPECT_TRUE(d.RecreateDirsWhenExtract);
    EXPECT_EQ(d.IniFile(), "/tmp/other.ini");
    TDecompressSettings blank("  ", "S");
    // An ini name made only of spaces counts as none and falls back to the profile file.
    EXPECT_EQ(blank.IniFile(), ProfileFile());
}

// A stored code outside a setting's values reads as the setting's default; known codes read
// back as themselves.
TEST(SettingCodesTest, UnknownCodesFallBackToTheDefault) {
    // Default-built field objects supply each setting's default code, so the expected fallbacks
    // track whatever defaults these structs hold.
    const TConvertorFields convertor;
    const TCompressFields compress;
    const TDecompressFields decompress;
    struct Case {
        const char* name;
        // Each reader converts a code to its setting and back, so a known code returns unchanged
        // and an unknown one returns the default code.
        int (*read)(int code);
        int defaultCode;
        // These are the only codes expected to come back as themselves, e.g. 0 and 2 for the
        // extract password option.
        std::vector<int> known;
    } cases[] = {
        {"SourceListOption",
         [](int v) { return SettingCode(SettingFromCode<TSourceListOption>(v)); },
         SettingCode(convertor.SourceListOption),
         {0, 1, 2, 3, 4}},
        {"TargetOption",
         [](int v) { return SettingCode(SettingFromCode<TTargetOption>(v)); },
         SettingCode(convertor.TargetOption),
         {0, 1, 2, 3, 4}},
        {"OverwriteAction",
         [](int v) { return SettingCode(SettingFromCode<TOverwriteAction>(v)); },
         SettingCode(convertor.OverwriteAction),
         {0, 1, 2, 3, 4, 5, 6}},
        {"extract PasswordOption",
         [](int v) { return SettingCode(SettingFromCode<TWrongPasswordAction>(v)); },
         SettingCode(decompress.PasswordOption),
         {0, 2}},
        {"compress PasswordOption",
         [](int v) { return SettingCode(SettingFromCode<TPasswordOption>(v)); },
         SettingCode(compress.PasswordOption),
         {0, 1, 4}},
        {"ProcessMod",
         [](int v) { return SettingCode(SettingFromCode<TProcessMode>(v)); },
         SettingCode(compress.ProcessMod),
         {0, 1, 2}},
        {"PathStore",
         [](int v) { return SettingCode(SettingFromCode<TPathStore>(v)); },
         SettingCode(compress.PathStore),
         {0, 1}},
        {"ZipAction",
         [](int v) { return SettingCode(SettingFromCode<TZipActionCode>(v)); },
         SettingCode(compress.ZipAction),
         {0, 1, 2}},
        {"CompressRate",
         [](int v) { return SettingCode(SettingFromCode<TCompressRate>(v)); },
         SettingCode(compress.CompressRate),
         {0, 1, 2, 3, 4}},
        {"PromptAssociate",
         [](int v) { return SettingCode(SettingFromCode<TPromptAssociate>(v)); },
         0,
         {0, 1, 2}},
    };
    for (const Case& c : cases)
        for (int code = -2; code <= 9; ++code) {
            bool known = std::find(c.known.begin(), c.known.end(), code) != c.known.end();
            EXPECT_EQ(c.read(code), known ? code : c.defaultCode) << c.name << " code " << code;
        }
    // Every code but 0 has always asked for the password: 1 and 255 still do.
    EXPECT_EQ(SettingFromCode<TWrongPasswordAction>(1), TWrongPasswordAction::Ask);
    // Codes 255 and 256 lie beyond the loop's range, and both read as a default: Ask for the
    // password option and Maximum for the rate.
    EXPECT_EQ(SettingFromCode<TWrongPasswordAction>(255), TWrongPasswordAction::Ask);
    EXPECT_EQ(SettingFromCode<TCompressRate>(256), TCompressRate::Maximum);
}

}  // namespace
}  // namespace brx
