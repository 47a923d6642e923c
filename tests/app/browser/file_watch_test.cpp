// The archive watcher's decisions, fed with stamps as the window feeds them, and the stamps of
// real files.
#include "app/browser/file_watch.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <vector>

#include "tests/platform/test_dir.h"

namespace brx {
namespace {

// A stamp of an existing file. The last field is 7 in every stamp, so A, B and C differ only in
// size and time, and Missing is the empty stamp.
TFileStamp Stamp(int64_t size, int64_t time) {
    return {true, size, time, 7};
}
const TFileStamp A = Stamp(100, 1), B = Stamp(120, 2), C = Stamp(120, 3), Missing{};

// The steps the window feeds the watcher: a file name with its stamp, a change notice, a pause and
// a resume around the program's own change, and the closing of a question.
enum TOp { Set, Notice, Pause, Continue, Answer };
constexpr auto Ask = TFileWatch::TNotice::Ask;
constexpr auto Ignore = TFileWatch::TNotice::Ignore;

struct TStep {
    TOp Op;
    TFileStamp Now{};
    // Only Notice steps compare against Expected; every other step ignores it.
    TFileWatch::TNotice Expected = Ignore;  // for notices
};

struct TCase {
    const char* Name;
    std::vector<TStep> Steps;
};

TEST(FileWatch, DecisionsOverSequencesOfNotices) {
    const TCase cases[] = {
        {"another file of the folder changes", {{Set, A}, {Notice, A, Ignore}}},
        {"the archive changes", {{Set, A}, {Notice, B, Ask}}},
        {"the archive is deleted", {{Set, A}, {Notice, Missing, Ask}}},
        {"one question at a time",
         {{Set, A},
          {Notice, B, Ask},
          {Notice, C, Ignore},
          {Notice, A, Ignore},
          {Answer},
          {Notice, A, Ignore},  // what came during the question is taken as seen
          {Notice, B, Ask}}},
        {"the program's own change",
         {{Set, A}, {Pause}, {Notice, B, Ignore}, {Continue, B}, {Notice, B, Ignore}}},
        {"pauses nest",
         {{Set, A},
          {Pause},
          {Pause},
          {Continue, B},
          {Notice, C, Ignore},
          {Continue, C},
          {Notice, C, Ignore},
          {Notice, A, Ask}}},
        {"a change after the own one asks", {{Set, A}, {Pause}, {Continue, B}, {Notice, C, Ask}}},
        {"a missing file is not watched", {{Set, Missing}, {Notice, A, Ignore}}},
        {"a reload takes the new stamp",
         {{Set, A}, {Notice, B, Ask}, {Answer}, {Set, C}, {Notice, C, Ignore}}},
        {"no answer yet, the archive reread",
         {{Set, A}, {Notice, B, Ask}, {Set, C}, {Notice, A, Ignore}}},
    };
    // Each case gets a fresh watcher, and a failure reports the case name and its 1-based step.
    for (const TCase& c : cases) {
        TFileWatch watch;
        int step = 0;
        for (const TStep& s : c.Steps) {
            ++step;
            switch (s.Op) {
                case Set:
                    watch.SetFileName("/a/data.zip", s.Now);
                    break;
                case Notice:
                    EXPECT_EQ(watch.Check(s.Now), s.Expected) << c.Name << ", step " << step;
                    break;
                case Pause:
                    watch.Pause();
                    break;
                case Continue:
                    watch.Continue(s.Now);
                    break;
                case Answer:
                    watch.QuestionClosed();
                    break;
            }
        }
    }
}

TEST(FileWatch, StampsOfRealFiles) {
    test::TestDir dir;
    const std::string archive = dir / "data.zip", other = dir / "notes.txt";
    std::ofstream(archive) << "one";
    // Size is in bytes, so "one" gives 3.
    const TFileStamp first = ReadFileStamp(archive);
    EXPECT_TRUE(first.Exists);
    EXPECT_EQ(first.Size, 3);

    std::ofstream(other) << "another file of the folder";
    // Writing another file of the same folder leaves the archive's stamp unchanged.
    EXPECT_EQ(ReadFileStamp(archive), first);

    // Replaced by a file of the same size and time: the file number tells them apart.
    const std::string fresh = dir / "fresh";
    std::ofstream(fresh) << "two";
    struct stat st;
    ASSERT_EQ(::stat(archive.c_str(), &st), 0);
    // Copies the archive's access and modification times onto the new file, so after the rename
    // the stamps differ only in the file number.
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, fresh.c_str(), times, 0), 0);
    ASSERT_EQ(std::rename(fresh.c_str(), archive.c_str()), 0);
    const TFileStamp replaced = ReadFileStamp(archive);
    EXPECT_EQ(replaced.Size, first.Size);
    EXPECT_EQ(replaced.ModifiedNs, first.ModifiedNs);
    EXPECT_NE(replaced, first);

    // Appending 4 bytes to 3 gives a size of 7.
    std::ofstream(archive, std::ios::app) << "more";
    EXPECT_EQ(ReadFileStamp(archive).Size, 7);
    std::remove(archive.c_str());
    // A removed file reads as the empty stamp, the same as Missing in the decision test.
    EXPECT_EQ(ReadFileStamp(archive), TFileStamp{});
}

}  // namespace
}  // namespace brx
