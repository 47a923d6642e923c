/*
 * Checks the settings profile: where its ini file lives, the defaults read before any file exists,
 * and how switches, column widths, the association prompt, form placements and string lists go to
 * the file and back. It also checks how the recent-folder combo adds or selects an entry. Each
 * fixture test gets a fresh TempHome, which points XDG_CONFIG_HOME at a private folder, so
 * ProfileFile resolves below home.root() and starts absent. Some tests write the ini by hand to
 * feed mixed-case or damaged input to the readers. Others read the written file raw, through Slurp
 * or IniReadString, to pin its exact on-disk form.
 */
#include "app/settings/profile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/ini.h"
#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

// Reads the whole file in binary mode, so the comparison sees the exact bytes, newlines included.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The TempHome member is built anew before each test and redirects the configuration folder, so no
// test sees a profile file left by another.
class ProfileTest : public testing::Test {
  protected:
    test::TempHome home;
};

TEST_F(ProfileTest, LivesInTheConfigFolder) {
    // With XDG_CONFIG_HOME set by TempHome, the profile is config/brindlex/brindlex.ini below the
    // temporary root.
    EXPECT_EQ(ProfileFile(), home.root() + "/config/brindlex/brindlex.ini");
    ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    // A relative XDG_CONFIG_HOME must be ignored in favour of HOME/.config. HOME is saved here and
    // set back at the end so later tests see it again; XDG_CONFIG_HOME stays unset, and the next
    // fixture's TempHome sets it again.
    const char* realHome = std::getenv("HOME");
    std::string saved = realHome ? realHome : "";
    ::setenv("HOME", home.root().c_str(), 1);
    // The relative value and an unset XDG_CONFIG_HOME must give the same HOME/.config path.
    EXPECT_EQ(ProfileFile(), home.root() + "/.config/brindlex/brindlex.ini");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(ProfileFile(), home.root() + "/.config/brindlex/brindlex.ini");
    ::setenv("HOME", saved.c_str(), 1);
}

TEST_F(ProfileTest, FirstRunWithoutAFileGivesTheDefaults) {
    // Default widths of the columns in column order. The loop indexes this table by c, so it needs
    // at least kProfileColumns entries.
    const int widths[] = {120, 150, 120, 150, 75, 75, 60, 60, 90, 80};
    for (int c = 0; c < kProfileColumns; ++c) {
        EXPECT_TRUE(ReadColumnChecked(c)) << c;
        EXPECT_EQ(ReadColumnWidth(c), widths[c]) << c;
    }
    EXPECT_TRUE(ReadShowHint());
    EXPECT_TRUE(ReadAutoLoadComment());
    EXPECT_TRUE(ReadAutoLoadAttachedFiles());
    EXPECT_TRUE(ReadShowTipsAtStartup());
    // With no stored value the association prompt starts as Ask.
    EXPECT_EQ(ReadPromptAssociate(), TPromptAssociate::Ask);
    // LoadFormPlacement must leave the given values alone when the form has no section, so
    // whatever goes in comes back unchanged.
    TFormPlacement placement{10, 20, 327, 627};
    LoadFormPlacement("Form1", placement);
    EXPECT_EQ(placement, (TFormPlacement{10, 20, 327, 627}));
    std::vector<std::string> list;
    // A missing list section must add nothing to the vector.
    LoadProfileList(kProfileLastSavePath, list);
    EXPECT_TRUE(list.empty());
    // Reading alone must not create the profile file.
    EXPECT_FALSE(std::filesystem::exists(ProfileFile()));
}

// Each write goes straight to the file. The raw text shows booleans stored as 1 and 0, the prompt
// as its code (Never is 2) and the width under ColumnWidth3, all in [Default] and in the order
// written.
TEST_F(ProfileTest, SwitchesAndColumnsRoundTripAsOneAndZero) {
    WriteAutoLoadComment(false);
    WriteAutoLoadAttachedFiles(false);
    WriteShowTipsAtStartup(false);
    WritePromptAssociate(TPromptAssociate::Never);
    WriteColumnWidth(3, 211);
    EXPECT_FALSE(ReadAutoLoadComment());
    EXPECT_FALSE(ReadAutoLoadAttachedFiles());
    EXPECT_FALSE(ReadShowTipsAtStartup());
    EXPECT_EQ(ReadPromptAssociate(), TPromptAssociate::Never);
    EXPECT_EQ(ReadColumnWidth(3), 211);
    EXPECT_EQ(Slurp(ProfileFile()),
              "[Default]\nAutoLoadComment=0\nAutoLoadAttachedFiles=0\nShowTipsAtStartup=0\n"
              "PromptAssociate=2\nColumnWidth3=211\n");
}

TEST_F(ProfileTest, HandEditedKeysAreReadWhateverTheirCase) {
    // The file is written by hand here, so its folder has to exist before the ofstream opens it.
    std::filesystem::create_directories(home.root() + "/config/brindlex");
    // Section and key names in other letter case, plus spaces around '=', must still be found.
    // [FORM1] supplies only the width.
    std::ofstream(ProfileFile()) << "[default]\nshowhint = 0\nCOLUMNSCHECKED4=0\n"
                                    "languageDefault=Deutsch\n[FORM1]\nwidth=800\n";
    EXPECT_FALSE(ReadShowHint());
    EXPECT_FALSE(ReadColumnChecked(4));
    // Column 5 has no key, so it keeps its default of checked.
    EXPECT_TRUE(ReadColumnChecked(5));
    // kProfileDefault and kProfileLanguageKey must match "[default]" and "languageDefault"
    // regardless of case.
    EXPECT_EQ(ProfileReadString(kProfileDefault, kProfileLanguageKey, ""), "Deutsch");
    TFormPlacement placement{1, 2, 3, 4};
    LoadFormPlacement("Form1", placement);
    // Only the fourth field is in the file, so the first three keep the values passed in. "Form1"
    // also finds the section written as "FORM1".
    EXPECT_EQ(placement, (TFormPlacement{1, 2, 3, 800}));
}

// A hand-edited association code the program does not know asks, as a fresh profile does.
TEST_F(ProfileTest, UnknownPromptAssociateCodeAsks) {
    // Codes 1 and 2 give AlwaysYes and Never. An out-of-range number or text that is not a number
    // falls back to Ask.
    const std::pair<const char*, TPromptAssociate> cases[] = {
        {"1", TPromptAssociate::AlwaysYes}, {"2", TPromptAssociate::Never},
        {"7", TPromptAssociate::Ask},       {"-1", TPromptAssociate::Ask},
        {"x", TPromptAssociate::Ask},
    };
    for (const auto& [stored, expected] : cases) {
        // Every case overwrites the same key, so each read sees only that case's value.
        ProfileWriteString(kProfileDefault, "PromptAssociate", stored);
        EXPECT_EQ(ReadPromptAssociate(), expected) << stored;
    }
}

TEST_F(ProfileTest, FormPlacementRoundTrips) {
    // Negative coordinates survive the round trip, and the lower-case form name on load still
    // finds the section saved as "Form1".
    SaveFormPlacement("Form1", {-5, 40, 300, 700});
    TFormPlacement placement;
    LoadFormPlacement("form1", placement);
    EXPECT_EQ(placement, (TFormPlacement{-5, 40, 300, 700}));
}

// SaveProfileList rewrites keys 0 to n-1 and the count key but leaves higher keys in place, and
// LoadProfileList reads only as many as the count says. Here five items then three leave keys 3
// and 4 holding /d and /e, with LastSavePathCount at 3.
TEST_F(ProfileTest, ShorterListOverALongerOneLeavesOldKeysButLoadsByCount) {
    SaveProfileList("LastSavePath", {"/a", "/b", "/c", "/d", "/e"});
    SaveProfileList("LastSavePath", {"/x", "/y", "/z"});
    EXPECT_EQ(IniReadString(ProfileFile(), "LastSavePath", "3", ""), "/d");
    EXPECT_EQ(IniReadString(ProfileFile(), "LastSavePath", "4", ""), "/e");
    EXPECT_EQ(IniReadInteger(ProfileFile(), "LastSavePath", "LastSavePathCount", -1), 3);
    // LoadProfileList appends to what the vector already holds instead of replacing it, and the
    // lower-case section name still matches.
    std::vector<std::string> list{"kept"};
    LoadProfileList("lastsavepath", list);
    EXPECT_EQ(list, (std::vector<std::string>{"kept", "/x", "/y", "/z"}));
}

TEST_F(ProfileTest, ListItemsKeepTheirText) {
    // Spaces, separator characters, backslashes, non-ASCII bytes and quote marks must all be
    // stored and read back byte for byte.
    const std::vector<std::string> items{"/home/me/My Files", "/tmp/a;b,c", "C:\\odd\\name",
                                         "/data/\xE4\xB8\xAD\xE6\x96\x87", "\"quoted\""};
    SaveProfileList("AttachedFiles", items);
    std::vector<std::string> loaded;
    LoadProfileList("AttachedFiles", loaded);
    EXPECT_EQ(loaded, items);
}

TEST_F(ProfileTest, BlankItemsAreSkippedAndDamagedCountsAreHarmless) {
    std::filesystem::create_directories(home.root() + "/config/brindlex");
    // The count key is the section name plus "Count". In [L] item 1 is only spaces, [Huge] claims
    // far more items than exist, and [Bad] has a count that is not a number.
    std::ofstream(ProfileFile()) << "[L]\nLCount=4\n0=one\n1=   \n2=three\n3=four\n"
                                    "[Huge]\nHugeCount=2000000000\n0=only\n"
                                    "[Bad]\nBadCount=x\n0=a\n";
    std::vector<std::string> list;
    LoadProfileList("L", list);
    // The blank item is skipped without shifting the others: keys 0, 2 and 3 give three entries.
    EXPECT_EQ(list, (std::vector<std::string>{"one", "three", "four"}));
    list.clear();
    // Only the one key that exists is read, whatever the count claims.
    LoadProfileList("Huge", list);
    EXPECT_EQ(list, (std::vector<std::string>{"only"}));
    list.clear();
    // The list was cleared, so an empty list afterwards shows that both the non-numeric count and
    // the blank section name added nothing.
    LoadProfileList("Bad", list);
    LoadProfileList("  ", list);
    EXPECT_TRUE(list.empty());
}

TEST_F(ProfileTest, ListsThatCannotBeStoredLeaveTheFileAlone) {
    // An empty list and a blank section name both store nothing, so the file is never created.
    SaveProfileList("L", {});
    SaveProfileList(" ", {"a"});
    EXPECT_FALSE(std::filesystem::exists(ProfileFile()));
    SaveProfileList("L", {"a", "line\nbreak", "b"});  // a name with a line break cannot be kept
    std::vector<std::string> list;
    LoadProfileList("L", list);
    // The remaining items are kept in their order, with no gap where the dropped one was.
    EXPECT_EQ(list, (std::vector<std::string>{"a", "b"}));
}

// One row: the combo's entries before, the text added, the entries after, and the ItemIndex
// expected to be selected.
struct ComboCase {
    const char* name;
    std::vector<std::string> before;
    const char* text;
    std::vector<std::string> after;
    int selected;
};

// AddToRecentCombo selects an exact, case-sensitive match where it stands. Otherwise it appends
// the text and selects it, and it drops the oldest entry when the list grows past the maximum. Ten
// entries /0 to /9 plus /new make eleven, so /0 goes and /new sits at index 9.
TEST(RecentCombo, AddsOrSelects) {
    const std::vector<std::string> ten{"/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9"};
    const ComboCase cases[] = {
        {"equal entry is selected", {"/a", "/b"}, "/b", {"/a", "/b"}, 1},
        {"a prefix is another folder", {"/abc"}, "/a", {"/abc", "/a"}, 1},
        {"case makes another folder", {"/Data"}, "/data", {"/Data", "/data"}, 1},
        {"first entry", {}, "/x y", {"/x y"}, 0},
        {"eleventh drops the oldest",
         ten,
         "/new",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/new"},
         9},
    };
    for (const ComboCase& c : cases) {
        // Each combo starts with nothing selected (index -1).
        TRecentCombo combo{c.before, -1};
        AddToRecentCombo(combo, c.text, kRecentFolderMaximum);
        EXPECT_EQ(combo.Items, c.after) << c.name;
        EXPECT_EQ(combo.ItemIndex, c.selected) << c.name;
    }
    TRecentCombo overfull{{"/a", "/b", "/c"}, 0};
    AddToRecentCombo(overfull, "/d", 1);  // one call removes one entry at most
    // Three entries over a maximum of one: /d is appended and only /a is removed, leaving three.
    EXPECT_EQ(overfull.Items, (std::vector<std::string>{"/b", "/c", "/d"}));
}

}  // namespace
}  // namespace brx
