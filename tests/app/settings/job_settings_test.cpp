#include "app/settings/job_settings.h"

#include <gtest/gtest.h>

#include "app/settings/profile.h"
#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

class JobSettingsTest : public testing::Test {
  protected:
    void TearDown() override { ReleaseJobSettings(); }
    test::TempHome home;
};

TEST_F(JobSettingsTest, StartFromTheDefaults) {
    TCompressSettings& c = GetCompressSettings(false);
    EXPECT_EQ(c.SourceListOption, 2);
    EXPECT_EQ(c.TargetOption, 0);
    EXPECT_EQ(c.OverwriteAction, 3);
    EXPECT_FALSE(c.IncludeAllSubFolders || c.DeleteSourceFileWhenDone || c.IgnoreError);
    EXPECT_EQ(c.LastUsedPathCount + c.LastUsedFileCount, 0);
    EXPECT_TRUE(c.MakeDirByFileName && c.RebuildSourceStructure);
    EXPECT_TRUE(c.FirstItem.empty() && c.TargetPath.empty());
    EXPECT_EQ(c.PasswordOption, 0);
    EXPECT_EQ(c.ProcessMod, 0);
    EXPECT_EQ(c.PathStore, 0);
    EXPECT_EQ(c.ZipAction, 1);
    EXPECT_EQ(c.CompressRate, 0);
    EXPECT_FALSE(c.Store83 || c.IsForcedCreateNewZip);
    EXPECT_TRUE(c.AutoLoadComment);
    EXPECT_EQ(c.AttachedFileCount, 0);
    EXPECT_TRUE(c.FullTargetZipName.empty() && c.ProcessFileTypeList.empty() &&
                c.ExclusionList.empty() && c.Password.empty());
    EXPECT_EQ(c.CommentFileBaseName, "Comment.txt");
    EXPECT_EQ(c.CommentFileFullName, home.root() + "/data/brindlex/Comment.txt");
    EXPECT_EQ(c.IniFile(), ProfileFile());
    EXPECT_EQ(c.Section(), "TempZipOptions");

    TDecompressSettings& d = GetDecompressSettings(true);
    EXPECT_EQ(d.OverwriteAction, 3);
    EXPECT_EQ(d.PasswordOption, 2);
    EXPECT_FALSE(d.ExtractAllInnerArchive);
    EXPECT_TRUE(d.RecreateDirsWhenExtract);
    EXPECT_TRUE(d.ExtractFileTypeList.empty() && d.Password.empty());
    EXPECT_EQ(d.Section(), "DllUnZipOptions");
}

TEST_F(JobSettingsTest, TheFirstCallFixesTheSection) {
    TDecompressSettings& first = GetDecompressSettings(true);
    TDecompressSettings& second = GetDecompressSettings(false);
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(second.Section(), "DllUnZipOptions");
    EXPECT_EQ(GetCompressSettings(true).Section(), "DllZipOptions");
}

TEST_F(JobSettingsTest, ReleaseStartsAfreshAndWipesThePassword) {
    TCompressSettings& oldCompress = GetCompressSettings(false);
    TDecompressSettings& oldDecompress = GetDecompressSettings(false);
    oldCompress.ZipAction = 0;
    oldCompress.Password = "s3cret";
    oldDecompress.OverwriteAction = 6;
    oldDecompress.Password = "s3cret";
    ReleaseJobSettings();
    EXPECT_EQ(GetDecompressSettings(true).OverwriteAction, 3);
    EXPECT_EQ(GetDecompressSettings(false).Section(), "DllUnZipOptions");
    EXPECT_EQ(GetCompressSettings(false).ZipAction, 1);
    EXPECT_NE(&GetCompressSettings(false), &oldCompress);
    // The dropped objects are still there for whoever held them, without the secret.
    EXPECT_EQ(oldDecompress.OverwriteAction, 6);
    EXPECT_TRUE(oldCompress.Password.empty() && oldDecompress.Password.empty());
}

TEST_F(JobSettingsTest, SetDefaultsResetsEveryLayer) {
    TDecompressSettings d("/tmp/other.ini", "S");
    d.TargetOption = 3;
    d.TargetPath = "/x";
    d.RecreateDirsWhenExtract = false;
    d.Password = "pw";
    d.SetDefaults();
    EXPECT_EQ(d.TargetOption, 0);
    EXPECT_TRUE(d.TargetPath.empty() && d.Password.empty());
    EXPECT_TRUE(d.RecreateDirsWhenExtract);
    EXPECT_EQ(d.IniFile(), "/tmp/other.ini");
    TDecompressSettings blank("  ", "S");
    EXPECT_EQ(blank.IniFile(), ProfileFile());
}

}  // namespace
}  // namespace brx
