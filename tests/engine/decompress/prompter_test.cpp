// The questions the engine asks itself: without a prompter it takes the safe answer (nothing
// chosen, cancel); with one, the answers are used.
#include <gtest/gtest.h>

#include "engine/decompress/decompress.h"
#include "tests/platform/test_dir.h"

namespace brx {
namespace {

// Scripted answers for the engine's questions: ChooseFile returns file, ChooseFolder returns
// folder and AskVolume returns ok with no file. Each call also stores what the engine passed in,
// so the test can check the questions as well as the results.
struct Scripted : TEnginePrompter {
    std::optional<std::string> file, folder;
    bool ok = true;
    std::string initial;
    TVolumeQuestion volume;
    std::optional<std::string> ChooseFile(const std::string&, const std::string&,
                                          const std::string& initialFolder) override {
        // Both choosers write the same field, so initial holds the initial folder of whichever
        // question was asked last.
        initial = initialFolder;
        return file;
    }
    std::optional<std::string> ChooseFolder(const std::string&,
                                            const std::string& initialFolder) override {
        initial = initialFolder;
        return folder;
    }
    TVolumeReply AskVolume(const TVolumeQuestion& q) override {
        volume = q;
        // No File in the reply is expected to leave the caller's name unchanged (checked below: it
        // stays "/media/a.zip").
        return {.Ok = ok, .File = std::nullopt};
    }
};

TEST(EnginePrompts, HeadlessTakesTheSafeAnswer) {
    TqvDeCompress zip;
    // Without a prompter, a "?" name or destination throws EUserCanceled instead of waiting for an
    // answer.
    EXPECT_THROW(zip.SetZipName("/nowhere/?"), EUserCanceled);
    EXPECT_THROW(zip.SetDestDir("?"), EUserCanceled);
    zip.SetMultiMode(mmSpan);
    std::string name = "/media/a.zip";
    zip.DefaultGetNextDisk(zip, 2, name);
    EXPECT_EQ(name, "");  // cancel: no endless request for a disk
}

TEST(EnginePrompts, AnswersOfAnInjectedPrompterAreUsed) {
    test::TestDir dir;
    Scripted prompter;
    prompter.file = dir / "chosen.zip";
    prompter.folder = dir.path() + "/";
    TqvDeCompress zip;
    zip.Prompter = &prompter;
    zip.SetZipName(dir.path() + "/?");
    EXPECT_EQ(zip.ZipName(), dir / "chosen.zip");
    // For a name of dir.path() + "/?", the chooser is offered dir.path() with no trailing slash.
    EXPECT_EQ(prompter.initial, dir.path());
    zip.SetDestDir("?");
    // The folder answer ends in "/", but DestDir is expected to hold it without that slash.
    EXPECT_EQ(zip.DestDir(), dir.path());
    zip.SetMultiMode(mmSpan);
    std::string name = "/media/a.zip";
    zip.DefaultGetNextDisk(zip, 2, name);
    EXPECT_EQ(name, "/media/a.zip");
    EXPECT_EQ(prompter.volume.Message, TEngineMessage::InsertDisk);
    EXPECT_EQ(prompter.volume.Volume, 2);
    EXPECT_EQ(prompter.volume.File, "/media/a.zip");

    // The process-wide prompter serves engines without their own.
    SetDefaultPrompter(&prompter);
    TqvDeCompress other;
    other.SetZipName("/nowhere/?");
    EXPECT_EQ(other.ZipName(), dir / "chosen.zip");
    // For "/nowhere/?", the initial folder expected is "/", not "/nowhere".
    EXPECT_EQ(prompter.initial, "/");
    // prompter is a local that is destroyed when the test returns, so the process-wide pointer is
    // cleared first and later engines never reach it.
    SetDefaultPrompter(nullptr);
}

}  // namespace
}  // namespace brx
