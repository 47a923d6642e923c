// Titles, status texts and the recent-archives list of the browser, without a window.
#include "app/browser/browser_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/browser/recent_archives.h"
#include "app/lang/lang.h"
#include "app/lang/lang_folder.h"
#include "app/settings/profile.h"
#include "tests/app/settings/temp_home.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

// Every test of the fixture reads the English texts from the source tree's Languages folder and
// holds a TempHome for its whole run.
class BrowserTexts : public ::testing::Test {
  protected:
    void SetUp() override {
        SetLanguagesFolder(std::string(BRX_SOURCE_DIR) + "/data/Languages");
        SetCurrentLanguage("English");
    }
    test::TempHome home_;
};

TEST_F(BrowserTexts, TitleNamesTheArchiveWithoutItsFolder) {
    // Only the last part of the path is shown. An empty or blank name leaves nothing after the
    // title's prefix.
    EXPECT_EQ(BrowserTitle("/x/data.zip"), "Brindlex: - data.zip");
    EXPECT_EQ(BrowserTitle(""), "Brindlex:  ");
    EXPECT_EQ(BrowserTitle("  "), "Brindlex:  ");
}

TEST_F(BrowserTexts, StatusSizesInBytesThenKilobytes) {
    // Below 1024 the size is given in bytes; from 1024 on it is in whole kilobytes, rounded down,
    // with thousands separators. For example, 1536 / 1024 = 1.5 gives 1, and 1234567 / 1024 =
    // 1205.6 gives 1,205.
    const std::pair<uint64_t, const char*> cases[] = {
        {0, "0 bytes"}, {1023, "1023 bytes"},  {1024, "1 KB"},
        {1536, "1 KB"}, {1234567, "1,205 KB"}, {9ull << 30, "9,437,184 KB"},  // past 32 bits
    };
    for (auto [size, text] : cases) EXPECT_EQ(StatusSizeText(size), text) << size;
    EXPECT_EQ(TotalStatusText({0, 0}), "Total 0 file(s), 0 bytes");
    EXPECT_EQ(SelectedStatusText({2, 1536}), "Selected 2 file(s), 1 KB");
}

TEST_F(BrowserTexts, StatusFollowsTheLanguage) {
    // Only checks that the text changed and still carries the count, so the test does not rest on
    // the translation's wording.
    SetCurrentLanguage("Simplified Chinese");
    EXPECT_NE(TotalStatusText({3, 10}), "Total 3 file(s), 10 bytes");
    EXPECT_NE(TotalStatusText({3, 10}).find('3'), std::string::npos);
}

TEST(NewArchiveName, AppendsZipUnlessThere) {
    // The ".zip" check ignores case. A longer extension such as ".zipx", or any other type, still
    // gets ".zip" appended.
    const std::pair<const char*, const char*> cases[] = {{"data", "data.zip"},
                                                         {"data.zip", "data.zip"},
                                                         {"DATA.ZIP", "DATA.ZIP"},
                                                         {"a.zipx", "a.zipx.zip"},
                                                         {"/t/b.tar", "/t/b.tar.zip"}};
    for (auto [typed, name] : cases) EXPECT_EQ(NewArchiveName(typed), name);
}

TEST(RecentArchives, MostRecentFirstAtMostFifteenExactNames) {
    TRecentArchives recent;
    // Seventeen adds into a list of fifteen drop the two oldest, 0 and 1, so 2 ends up last.
    for (int i = 0; i < 17; ++i) recent.Add("/a/" + std::to_string(i) + ".zip");
    ASSERT_EQ(recent.Paths().size(), 15u);
    EXPECT_EQ(recent.Paths().front(), "/a/16.zip");
    EXPECT_EQ(recent.Paths().back(), "/a/2.zip");
    recent.Add("/a/10.zip");  // moves to the top, nothing dropped
    EXPECT_EQ(recent.Paths().front(), "/a/10.zip");
    EXPECT_EQ(recent.Paths().size(), 15u);
    // Paths compare with case, so this is a new entry, and the earlier one moves to second place.
    recent.Add("/A/10.ZIP");  // another file on Linux
    EXPECT_EQ(recent.Paths()[1], "/a/10.zip");
}

TEST(RecentArchives, CaptionsCarryAccelerators) {
    // Indexes 0 to 8 give the digits 1 to 9, 9 gives 0, 10 to 35 give A to Z, and from 36 on there
    // is no accelerator.
    EXPECT_EQ(TRecentArchives::Caption(0, "/x.zip"), "&1 /x.zip");
    EXPECT_EQ(TRecentArchives::Caption(8, "/x.zip"), "&9 /x.zip");
    EXPECT_EQ(TRecentArchives::Caption(9, "/x.zip"), "&0 /x.zip");
    EXPECT_EQ(TRecentArchives::Caption(10, "/x.zip"), "&A /x.zip");
    EXPECT_EQ(TRecentArchives::Caption(35, "/x.zip"), "&Z /x.zip");
    EXPECT_EQ(TRecentArchives::Caption(36, "/x.zip"), "/x.zip");
}

TEST(RecentArchives, ADeletedArchiveIsReportedAndRemoved) {
    test::TempHome home;
    const std::string kept = home.root() + "/kept.zip", gone = home.root() + "/gone.zip";
    std::ofstream(kept) << "x";
    TRecentArchives recent;
    recent.Add(gone);
    recent.Add(kept);
    auto exists = [](const std::string& p) { return std::filesystem::exists(p); };
    // PrepareReopen answers whether the file still exists and drops a missing one from the list.
    // RemoveObsolete does the same for every entry.
    EXPECT_TRUE(PrepareReopen(recent, kept, exists));
    EXPECT_FALSE(PrepareReopen(recent, gone, exists));
    EXPECT_EQ(recent.Paths(), std::vector<std::string>{kept});
    recent.Add(gone);
    recent.RemoveObsolete(exists);
    EXPECT_EQ(recent.Paths(), std::vector<std::string>{kept});
}

TEST(RecentArchives, KeptInTheSettingsFileInOrder) {
    test::TempHome home;
    TRecentArchives recent;
    // Added b then a, so a is the newest and is saved first, as F0.
    recent.Add("/b.zip");
    recent.Add("/a.zip");
    recent.Save();
    EXPECT_EQ(ProfileReadString(kProfileRecentArchives, "F0", ""), "/a.zip");
    EXPECT_EQ(ProfileReadString(kProfileRecentArchives, "F1", ""), "/b.zip");
    recent.Remove("/b.zip");
    recent.Save();  // the section is replaced: F1 gone
    EXPECT_EQ(ProfileReadString(kProfileRecentArchives, "F1", "none"), "none");
    TRecentArchives loaded;
    loaded.Load();
    EXPECT_EQ(loaded.Paths(), std::vector<std::string>{"/a.zip"});
}

}  // namespace
}  // namespace brx
