/*
 * Tests how the add-files panel's choices are written into a compress-settings record. It covers
 * when the wildcard button applies and how a pattern is joined to the shown folder. It covers
 * which source-list mode and file-type pattern each selection gives, and how the action,
 * compression and path items land in the record. It also covers which fields are reset whatever
 * the record held, and when a typed password is taken. Every case starts from a record with its
 * defaults set, so each assertion shows what SetZipOptions or ApplyAddPassword writes over those
 * defaults.
 */
#include "app/dialogs/add_files_options.h"

#include <gtest/gtest.h>

namespace brx {
namespace {

// A record with its defaults set, the starting point of every case.
TCompressSettings FreshRecord() {
    TCompressSettings record("", "TempZipOptions");
    record.SetDefaults();
    return record;
}

// Chosen files in /home/u/docs, not marked as a pattern; Pattern instead marks its single path as
// a wildcard pattern.
TAddFilesChosen Files(std::vector<std::string> files) {
    return {std::move(files), "/home/u/docs", false};
}

TAddFilesChosen Pattern(std::string path) {
    return {{std::move(path)}, "/home/u/docs", true};
}

TEST(AddFilesOptions, WildcardButtonNeedsAStarOrAQuestionMark) {
    // Only * and ? make a wildcard; brackets and quotes do not, and an empty name never does.
    const std::pair<const char*, bool> cases[] = {
        {"*.txt", true}, {"report?.doc", true}, {"*", true},       {"notes.txt", false},
        {"", false},     {"a[1].txt", false},   {"dir/*.c", true}, {"\"a b\"", false},
    };
    for (auto [name, enabled] : cases) EXPECT_EQ(IsWildcardName(name), enabled) << name;
}

TEST(AddFilesOptions, WildcardPathIsThePatternInTheShownFolder) {
    // A relative pattern is joined to the folder with exactly one slash, whereas an absolute one
    // is used as it is.
    EXPECT_EQ(WildcardPath("/home/u/docs", "*.txt"), "/home/u/docs/*.txt");
    EXPECT_EQ(WildcardPath("/home/u/docs/", "*.txt"), "/home/u/docs/*.txt");
    EXPECT_EQ(WildcardPath("/", "a?.c"), "/a?.c");
    EXPECT_EQ(WildcardPath("/home/u/docs", "/srv/*.log"), "/srv/*.log");
}

struct TSourceCase {
    const char* name;
    TAddFilesChosen chosen;
    bool subFolders;
    TSourceListOption expected;
    const char* fileTypes;
};

TEST(AddFilesOptions, SourceListAndPatternFollowTheMode) {
    // For example, one file gives File even with subfolders checked. A pattern gives Items, or
    // Default when subfolders are included, and its file part "*.txt" becomes ProcessFileTypeList.
    const TSourceCase cases[] = {
        {"one file", Files({"/home/u/docs/a.txt"}), false, TSourceListOption::File, ""},
        {"one file, subfolders checked", Files({"/home/u/docs/a.txt"}), true,
         TSourceListOption::File, ""},
        {"two files", Files({"/home/u/docs/a", "/home/u/docs/b"}), false, TSourceListOption::Items,
         ""},
        {"pattern", Pattern("/home/u/docs/*.txt"), false, TSourceListOption::Items, "*.txt"},
        {"pattern with subfolders", Pattern("/home/u/docs/*.txt"), true, TSourceListOption::Default,
         "*.txt"},
    };
    for (const auto& c : cases) {
        TCompressSettings record = FreshRecord();
        // The "left over" value shows the file-type list is overwritten even when no pattern
        // applies.
        record.ProcessFileTypeList = "left over";
        TAddFilesPanelState panel;
        panel.AllSubFolders = c.subFolders;
        SetZipOptions(panel, c.chosen, "/home/u/out.zip", record);
        EXPECT_EQ(record.SourceListOption, c.expected) << c.name;
        EXPECT_EQ(record.IncludeAllSubFolders, c.subFolders) << c.name;
        EXPECT_EQ(record.ProcessFileTypeList, c.fileTypes) << c.name;
        // FirstItem is the shown folder with "*.*" in every row, whatever was chosen.
        EXPECT_EQ(record.FirstItem, "/home/u/docs/*.*") << c.name;
        EXPECT_EQ(record.FullTargetZipName, "/home/u/out.zip") << c.name;
    }
}

struct TActionCase {
    int index;
    TZipActionCode action;
    bool deleteSources;
};

// A move after an earlier freshen in the same run still replaces: it must store every source
// it deletes. A later add does not delete.
TEST(AddFilesOptions, ActionsSetTheWritersActionAndTheMove) {
    // Item 0 is Replace, 1 Freshen, 2 (Move) Replace with sources deleted, and 3 Update. The
    // record starts as Freshen and is reused across rows, so each row also shows nothing carries
    // over from the one before.
    const TActionCase cases[] = {
        {0, TZipActionCode::Replace, false}, {1, TZipActionCode::Freshen, false},
        {2, TZipActionCode::Replace, true},  {3, TZipActionCode::Update, false},
        {0, TZipActionCode::Replace, false},
    };
    TCompressSettings record = FreshRecord();
    record.ZipAction = TZipActionCode::Freshen;
    for (const auto& c : cases) {
        TAddFilesPanelState panel;
        panel.ActionIndex = c.index;
        SetZipOptions(panel, Files({"/a"}), "/t.zip", record);
        EXPECT_EQ(record.ZipAction, c.action) << c.index;
        EXPECT_EQ(record.DeleteSourceFileWhenDone, c.deleteSources) << c.index;
    }
}

TEST(AddFilesOptions, EachCompressionItemReachesTheRecordAsItsIndex) {
    for (int index = 0; index <= 4; ++index) {
        TCompressSettings record = FreshRecord();
        TAddFilesPanelState panel;
        panel.CompressionIndex = index;
        // SettingCode of the stored rate gives the item index back, for items 0 to 4.
        SetZipOptions(panel, Files({"/a"}), "/t.zip", record);
        EXPECT_EQ(SettingCode(record.CompressRate), index);
    }
}

TEST(AddFilesOptions, FixedFieldsArePutBackAndThePasswordIsLeftAlone) {
    TCompressSettings record = FreshRecord();
    // These fields start true to show SetZipOptions clears them along with the mode and the
    // exclusion list.
    record.IgnoreError = record.MakeDirByFileName = record.RebuildSourceStructure = true;
    record.AutoLoadComment = record.IsForcedCreateNewZip = true;
    record.ProcessMod = TProcessMode::OnePerFolder;
    record.ExclusionList = "*.bak";
    record.PasswordOption = TPasswordOption::User;
    record.Password = "Secret";
    TAddFilesPanelState panel;
    // Path item 1 stores full paths.
    panel.PathIndex = 1;
    panel.Store83 = true;
    SetZipOptions(panel, Files({"/a", "/b"}), "/t.zip", record);
    EXPECT_FALSE(record.IgnoreError || record.MakeDirByFileName || record.RebuildSourceStructure);
    EXPECT_FALSE(record.AutoLoadComment || record.IsForcedCreateNewZip);
    EXPECT_EQ(record.ProcessMod, TProcessMode::AllInOne);
    EXPECT_EQ(record.ExclusionList, "");
    EXPECT_EQ(record.PathStore, TPathStore::Full);
    EXPECT_TRUE(record.Store83);
    // SetZipOptions leaves the password option and the password as they were.
    EXPECT_EQ(record.PasswordOption, TPasswordOption::User);
    EXPECT_EQ(record.Password, "Secret");
}

struct TPasswordCase {
    const char* first;
    const char* second;
    bool taken;
};

TEST(AddFilesOptions, PasswordIsTakenOnlyWhenBothFieldsAgree) {
    // A password is taken only on an exact match: case and a trailing space matter, padding is
    // kept, and both fields empty is refused.
    const TPasswordCase cases[] = {
        {"Secret", "Secret", true},   {"", "", false},       {"Secret", "secret", false},
        {"Secret", "", false},        {"", "Secret", false}, {" pad ", " pad ", true},
        {"Secret ", "Secret", false},
    };
    for (const auto& c : cases) {
        TCompressSettings record = FreshRecord();
        record.PasswordOption = TPasswordOption::User;
        record.Password = "earlier";
        EXPECT_EQ(ApplyAddPassword(c.first, c.second, record), c.taken) << c.first;
        // A refused password clears the earlier one and sets no password at all.
        EXPECT_EQ(record.PasswordOption, c.taken ? TPasswordOption::User : TPasswordOption::None)
            << c.first;
        EXPECT_EQ(record.Password, c.taken ? c.first : "") << c.first;
    }
}

}  // namespace
}  // namespace brx
