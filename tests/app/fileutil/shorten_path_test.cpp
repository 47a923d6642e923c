/*
 * Shortens a path to fit a width, measured with a fake fixed-pitch font. The folder nearest the
 * root is replaced by "..." one at a time, then the leading "/..." becomes "...", and last the
 * bare file name is left, which is returned whole even when it is still too wide. The expected
 * forms are fed back as their own widths, so each one must be the first form that fits a width
 * equal to its length.
 */
#include "app/fileutil/shorten_path.h"

#include <gtest/gtest.h>

namespace brx {
namespace {

// A fixed-pitch font: every character (not byte) is one unit wide.
class CharCounter : public ITextMeasurer {
  public:
    int TextWidth(std::string_view text) const override {
        int n = 0;
        // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so a three-byte
        // character counts as 1.
        for (unsigned char c : text) n += (c & 0xC0) != 0x80;
        return n;
    }
};

TEST(ShortenPathToFit, DropsOneFolderAtATime) {
    CharCounter font;
    const std::string path = "/Program Files/App/data/file.txt";
    const char* steps[] = {"/Program Files/App/data/file.txt",
                           "/.../App/data/file.txt",
                           "/.../data/file.txt",
                           "/.../file.txt",
                           ".../file.txt",
                           "file.txt"};
    // The widths run 32, 22, 18, 13, 12 and 8, and each one gives exactly its own form.
    for (const char* step : steps)
        EXPECT_EQ(ShortenPathToFit(path, font, font.TextWidth(step)), step);
    // 3 is narrower than "file.txt" (8), yet the name is not cut.
    EXPECT_EQ(ShortenPathToFit(path, font, 3), "file.txt");  // too wide alone: whole
    EXPECT_EQ(ShortenPathToFit(path, font, 1000), path);
}

TEST(ShortenPathToFit, LinuxNames) {
    CharCounter font;
    struct Case {
        std::string path, expected;
    } cases[] = {
        {"/home/.config/brindlex/brindlex.ini", "/.../.config/brindlex/brindlex.ini"},
        {"/home/.local/share/x", "/.../.local/share/x"},
        {"/home/me/my files/back\\slash.txt", "/.../my files/back\\slash.txt"},
        {"/\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6/\xE7\x9B\xAE/a.txt",
         "/.../\xE7\x9B\xAE/a.txt"},
        {"relative/dir/name.txt", ".../dir/name.txt"},
        {"/name.txt", "/name.txt"},
    };
    // The first form that fits a width equal to its own.
    for (const Case& c : cases)
        EXPECT_EQ(ShortenPathToFit(c.path, font, font.TextWidth(c.expected)), c.expected) << c.path;
    // ".../dir/name.txt" is 16 wide, so at 12 the next form, ".../name.txt", which is exactly 12,
    // is chosen.
    EXPECT_EQ(ShortenPathToFit("relative/dir/name.txt", font, 12), ".../name.txt");
    // "/name.txt" is 9 wide, so at 8 the slash is dropped.
    EXPECT_EQ(ShortenPathToFit("/name.txt", font, 8), "name.txt");
    EXPECT_EQ(ShortenPathToFit("name.txt", font, 1), "name.txt");
    // An empty path at zero width stays empty.
    EXPECT_EQ(ShortenPathToFit("", font, 0), "");
}

}  // namespace
}  // namespace brx
