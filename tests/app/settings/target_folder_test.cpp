/*
 * Checks the path helpers that decide where extraction output goes. ComputeRootDir derives a base
 * folder from a source item. ComputeTargetFolder combines root, target path, item and option into
 * the output folder and can create it. RelativeFolder gives an item's folder below a root. SetUp
 * builds a small real tree under a TempHome, because the helpers behave differently for an
 * existing folder, a file and a missing path; cases write "{T}" for the temporary root, and Expand
 * replaces it in inputs and expectations alike.
 */
#include "app/settings/target_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/app/settings/temp_home.h"

namespace brx {
namespace {

namespace fs = std::filesystem;

// T/data/in/{sub dir/, .hidden, back\slash.txt, Ünïcödé.tar.gz}, T/data/a.zip,
// T/data/.config/, T/data/inbox/x.txt
class TargetFolderTest : public testing::Test {
  protected:
    // Folders are made first so the files can be written into them; "data/in/sub dir" also creates
    // data and data/in. Each file gets one byte.
    void SetUp() override {
        for (const char* folder : {"data/in/sub dir", "data/.config", "data/inbox"})
            fs::create_directories(T(folder));
        // The files include a hidden name, a name with a backslash, and a name with non-ASCII
        // bytes and two extensions. The escaped name is split into separate literals so a hex
        // escape cannot swallow the following "c" or "d", which are hex digits.
        for (const char* file : {"data/a.zip", "data/in/.hidden", "data/in/back\\slash.txt",
                                 "data/in/\xC3\x9Cn\xC3\xAF"
                                 "c\xC3\xB6"
                                 "d\xC3\xA9.tar.gz",
                                 "data/inbox/x.txt"})
            std::ofstream(T(file)) << "x";
    }
    // Joins the temporary root and a relative path with one slash.
    std::string T(const std::string& rest) const { return home.root() + "/" + rest; }
    // "{T}" in a case stands for the temporary folder.
    std::string Expand(const std::string& text) const {
        std::string out = text;
        // Repeats until no "{T}" is left, so one text may use it more than once.
        for (size_t at; (at = out.find("{T}")) != std::string::npos;)
            out.replace(at, 3, home.root());
        return out;
    }
    test::TempHome home;
};

// Blank items give "". Default and Items give the item's parent folder, and Folder keeps an
// existing folder itself but still gives the parent of a file. A trailing slash on the item is
// ignored, and trailing asks for one on the result. "/" stays "/" either way, and a bare name with
// no folder gives "".
TEST_F(TargetFolderTest, RootDir) {
    using enum TSourceListOption;
    struct Case {
        const char* item;
        TSourceListOption option;
        bool trailing;
        const char* expected;
    } cases[] = {
        {"", Default, true, ""},
        {"   ", Default, true, ""},
        {"{T}/data/in", Default, true, "{T}/data/"},
        {"{T}/data/in", Folder, true, "{T}/data/in/"},
        {"{T}/data/in/", Default, false, "{T}/data"},
        {"{T}/data/in/", Folder, false, "{T}/data/in"},
        {"{T}/data/in/sub dir", Items, false, "{T}/data/in"},
        {"{T}/data/.config", Default, true, "{T}/data/"},
        {"{T}/data/.config", Folder, true, "{T}/data/.config/"},
        {"{T}/data/a.zip", Folder, false, "{T}/data"},
        {"{T}/data/missing.zip", Default, true, "{T}/data/"},
        {"{T}/data/in/back\\slash.txt", Default, false, "{T}/data/in"},
        {"/", Default, false, "/"},
        {"/", Default, true, "/"},
        {"name.zip", Default, false, ""},
    };
    // SettingCode prints the option as its stored code, so a failing row can be told apart.
    for (const Case& c : cases)
        EXPECT_EQ(ComputeRootDir(Expand(c.item), c.option, c.trailing), Expand(c.expected))
            << c.item << " option " << SettingCode(c.option);
}

// MakeDirByFileName adds a folder named after a file item minus its last extension: a.zip becomes
// a, x.tar.gz becomes x.tar, a.b.c becomes a.b, and a leading-dot name like .hidden stays whole.
// BesideItem stays next to the item, ItemParent uses the item's folder, RootFolder uses the root,
// and AboveRoot uses the root's parent. TargetPath joins the target with the item's folder below
// the root, or uses the target alone when RebuildStructure is false.
TEST_F(TargetFolderTest, TargetFolder) {
    const std::string uni =
        "\xC3\x9Cn\xC3\xAF"
        "c\xC3\xB6"
        "d\xC3\xA9";
    using enum TTargetOption;
    struct Case {
        const char* root;
        const char* target;
        std::string item;
        TTargetOption option;
        bool makeDir, rebuild, trailing;
        std::string expected;
    } cases[] = {
        {"{T}/data", "", "{T}/data/a.zip", BesideItem, true, true, true, "{T}/data/a/"},
        {"{T}/data", "", "{T}/data/a.zip", BesideItem, false, true, false, "{T}/data"},
        {"{T}/data", "", "{T}/data/in", BesideItem, true, true, false, "{T}/data/in"},
        {"{T}/data", "", "{T}/data/in/", BesideItem, true, true, true, "{T}/data/in/"},
        {"{T}/data", "", "{T}/data/in", ItemParent, true, true, false, "{T}/data"},
        {"{T}/data", "", "{T}/data/in/.hidden", ItemParent, true, true, false,
         "{T}/data/in/.hidden"},
        {"{T}/data", "", "{T}/data/in/back\\slash.txt", BesideItem, true, true, true,
         "{T}/data/in/back\\slash/"},
        {"{T}/data", "", "{T}/data/in/" + uni + ".tar.gz", RootFolder, true, true, true,
         "{T}/data/" + uni + ".tar/"},
        {"{T}/data", "/out", "{T}/data/in/" + uni + ".tar.gz", TargetPath, true, true, false,
         "/out/in/" + uni + ".tar"},
        {"{T}/data", "/out dir/", "{T}/data/in/sub dir", TargetPath, true, true, true,
         "/out dir/in/sub dir/"},
        {"{T}/data", "/out", "{T}/data/in/sub dir/new.txt", TargetPath, false, true, true,
         "/out/in/sub dir/"},
        {"{T}/data", "/out", "{T}/data/.config", TargetPath, true, true, false, "/out/.config/"},
        {"{T}/data", "/out", "{T}/data/in/x.zip", TargetPath, true, false, true, "/out/x/"},
        // Only whole folder names count: /data/in does not hold /data/inbox.
        {"{T}/data/in", "/out", "{T}/data/inbox/x.txt", TargetPath, true, true, false, "/out/x"},
        {"{T}/data/in", "", "{T}/data/in/a.b.c", AboveRoot, true, true, true, "{T}/data/a.b/"},
        {"{T}/data/in", "", "{T}/data/in/sub dir", AboveRoot, true, true, false, "{T}/data"},
        // A bare name with no folder stays relative instead of landing in "/".
        {"", "", "name.zip", BesideItem, true, true, false, "name"},
        {"", "", "name.zip", TTargetOption{9}, true, true, false, "name"},
    };
    for (const Case& c : cases) {
        // The designated initializers leave every field they do not name, ForceDirectories among
        // them, at the request's default.
        const std::string root = Expand(c.root), target = Expand(c.target), item = Expand(c.item);
        EXPECT_EQ(ComputeTargetFolder({.RootDir = root,
                                       .TargetPath = target,
                                       .Item = item,
                                       .Option = c.option,
                                       .MakeDirByFileName = c.makeDir,
                                       .RebuildStructure = c.rebuild,
                                       .WithTrailingDelimiter = c.trailing}),
                  Expand(c.expected))
            << c.item << " option " << SettingCode(c.option);
    }
}

// With ForceDirectories the computed folder is also created on disk; the returned name keeps its
// trailing slash, and is_directory confirms the folder now exists.
TEST_F(TargetFolderTest, ForceDirectoriesCreatesTheFolderAndIgnoresFailure) {
    const std::string data = T("data"), out = T("out"), item = T("data/in/back\\slash.txt");
    std::string made = ComputeTargetFolder({.RootDir = data,
                                            .TargetPath = out,
                                            .Item = item,
                                            .Option = TTargetOption::TargetPath,
                                            .MakeDirByFileName = true,
                                            .RebuildStructure = true,
                                            .ForceDirectories = true,
                                            .WithTrailingDelimiter = true});
    EXPECT_EQ(made, T("out/in/back\\slash/"));
    EXPECT_TRUE(fs::is_directory(made));
    // A file in the way: the folder cannot be made, the name still comes back.
    const std::string blocker = T("data/a.zip"), file = T("data/x.txt");
    // With only these fields set, the result is the target path itself, which here is an existing
    // file. The call must still return that name instead of failing.
    EXPECT_EQ(ComputeTargetFolder({.RootDir = data,
                                   .TargetPath = blocker,
                                   .Item = file,
                                   .Option = TTargetOption::TargetPath,
                                   .ForceDirectories = true}),
              blocker);
}

// The item's folder below the root with a trailing slash, or "" when the item lies directly in the
// root, outside it, or the root is empty. A trailing slash on the root does not matter, and
// /etc/x.conf below / gives "etc/".
TEST_F(TargetFolderTest, RelativeFolder) {
    EXPECT_EQ(RelativeFolder(T("data"), T("data/in/sub dir")), "in/sub dir/");
    EXPECT_EQ(RelativeFolder(T("data/"), T("data/in/.hidden")), "in/");
    EXPECT_EQ(RelativeFolder(T("data"), T("data/a.zip")), "");
    EXPECT_EQ(RelativeFolder(T("data/in"), T("data/inbox/x.txt")), "");
    EXPECT_EQ(RelativeFolder("", T("data/a.zip")), "");
    EXPECT_EQ(RelativeFolder("/", "/etc/x.conf"), "etc/");
}

}  // namespace
}  // namespace brx
