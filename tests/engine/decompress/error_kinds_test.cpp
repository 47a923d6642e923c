// The main failure paths of reading and extraction, each with its outcome: a specific error
// kind from the one list, carrying the entry, volume and path where they apply; or, for a
// failure that concerns one entry only, a report with its reason while the run goes on.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <typeinfo>

#include "engine/common/errors.h"
#include "engine/decompress/decompress.h"
#include "tests/engine/decompress/extract_support.h"
#include "tests/test_paths.h"

namespace brx {
namespace {

using namespace brx::testing;

// The fixtures folder comes from a build-time macro; the split set fixtures are linked from it.
const std::string kFixtures = BRX_FIXTURES_DIR;

// What a failure is expected to produce.
struct ErrorCase {
    const char* label;
    // Prepares the scratch folder and the engine; returns what ran: UnZip or ReadZip.
    std::function<void(const TScratch&, TqvDeCompress&)> setup;
    // When true, setup is followed by ReadZip, otherwise by UnZip.
    bool readOnly;                                      // ReadZip instead of UnZip
    std::function<bool(const std::exception&)> isKind;  // null: nothing thrown
    std::optional<TSkipReason> skipped;                 // the entry's report when nothing is thrown
    std::string entry, path;                            // expected in the error ("" = not checked)
    // Checked only when an EArchiveError is thrown.
    int volume;
};

// Matches through dynamic_cast, so subclasses of E are accepted too.
template <class E>
std::function<bool(const std::exception&)> Kind() {
    return [](const std::exception& e) { return dynamic_cast<const E*>(&e) != nullptr; };
}

// Answers every question with the given answers, or cancels.
struct TCancelling : TEnginePrompter {
    TOverwriteAnswer AskOverwrite(const TOverwriteQuestion&) override {
        return TOverwriteAnswer::Cancel;
    }
    TPasswordReply AskPassword(const TPasswordQuestion&) override {
        return {TPasswordAnswer::Cancel, ""};
    }
};
// A global, so the captureless setup lambdas can point the engine at it.
TCancelling gCancelling;

// The bytes are derived only from the index, so every run builds the same archive.
std::string Noise(size_t size) {
    std::string noise;
    for (size_t i = 0; i < size; ++i) noise += char((i * 7919 + (i >> 3) * 31) & 0xFF);
    return noise;
}

// Creates a.zip from the entries and points the engine at it, extracting into out.
void Basic(const TScratch& s, TqvDeCompress& e, const std::vector<TPyEntry>& entries) {
    MakeZip(s / "a.zip", entries);
    e.SetZipName((s / "a.zip").string());
    e.SetDestDir((s / "out").string());
}

class ErrorKindTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ErrorKindTest, FailureGivesItsKindWithWhereItHappened) {
    const ErrorCase& c = GetParam();
    TScratch scratch;
    TqvDeCompress e;
    // DoAll makes the run cover every entry, so an entry's failure is reported instead of ending
    // the run.
    e.DoAll = true;
    std::vector<TSkipReason> reports;
    e.OnSkippingFile = [&](TqvDeCompress&, TSkipReason r, const std::string&, int,
                           const std::string&, bool&) { reports.push_back(r); };
    // A CRC mismatch is recorded as srDamaged, so both reporting routes land in one list.
    e.OnBadCRC = [&](TqvDeCompress&, uint32_t, uint32_t, int, const std::string&) {
        reports.push_back(srDamaged);
    };
    c.setup(scratch, e);
    // A leading "@/" in an expected path stands for the per-test scratch folder, which is only
    // known at run time.
    auto expand = [&](const std::string& s) {
        return s.starts_with("@/") ? (scratch.Path() / s.substr(2)).string() : s;
    };
    try {
        if (c.readOnly)
            e.ReadZip();
        else
            e.UnZip();
        EXPECT_FALSE(c.isKind) << "nothing thrown";
        // With nothing thrown, exactly one report must arrive, and it must carry the expected
        // reason.
        ASSERT_TRUE(c.skipped.has_value());
        EXPECT_EQ(reports, std::vector<TSkipReason>{*c.skipped});
    } catch (const std::exception& error) {
        ASSERT_TRUE(c.isKind && c.isKind(error)) << typeid(error).name() << ": " << error.what();
        // An archive error must name its entry, path and volume; a file error only its path.
        if (auto* archive = dynamic_cast<const EArchiveError*>(&error)) {
            EXPECT_EQ(archive->Entry(), c.entry);
            EXPECT_EQ(archive->Path(), expand(c.path));
            EXPECT_EQ(archive->VolumeNumber(), c.volume);
        } else if (auto* file = dynamic_cast<const EFileError*>(&error)) {
            EXPECT_EQ(file->path(), expand(c.path));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Failures, ErrorKindTest,
    ::testing::Values(
        // An entry's own failures are reported and the run goes on.
        ErrorCase{"crc_error",
                  [](const TScratch& s, TqvDeCompress& e) {
                      Basic(s, e, {{"a.txt", "alpha", 0}});
                      std::string bytes = Slurp(s / "a.zip");
                      // The local header is 30 bytes and the name "a.txt" is 5, so byte 35 is the
                      // first stored data byte; flipping it breaks only the CRC.
                      bytes[30 + 5] ^= 1;  // the stored data
                      WriteFile(s / "a.zip", bytes);
                  },
                  false, nullptr, srDamaged, "", "", 0},
        ErrorCase{"wrong_password",
                  [](const TScratch& s, TqvDeCompress& e) {
                      WriteFile(s / "src" / "a.txt", "secret");
                      // zip is run from the src folder, so the entry is stored as "a.txt" under
                      // the password "right".
                      RunProgram(
                          {"zip", "-q", "-e", "-P", "right", (s / "a.zip").string(), "a.txt"},
                          s / "src");
                      e.SetZipName((s / "a.zip").string());
                      e.SetDestDir((s / "out").string());
                      // The wrong password ends in an srBadPassword report, not an exception.
                      e.Password = "wrong";
                  },
                  false, nullptr, srBadPassword, "", "", 0},
        ErrorCase{"unsupported_method",
                  [](const TScratch& s, TqvDeCompress& e) {
                      // The entry claims method 12 over the bytes given, and the engine reports
                      // the entry as unsupported.
                      Basic(s, e, {{"a.bz2", "BZh9", 12}});
                  },
                  false, nullptr, srUnsupportedMethod, "", "", 0},
        // Failures that end the run.
        ErrorCase{"missing_volume",
                  [](const TScratch& s, TqvDeCompress& e) {
                      // Only the .z01 and .zip parts are linked, so reading stops at the absent
                      // .z02, which is volume 2.
                      fs::create_symlink(kFixtures + "/split64k.z01", s / "set.z01");
                      fs::create_symlink(kFixtures + "/split64k.zip", s / "set.zip");
                      e.SetZipName((s / "set.zip").string());
                  },
                  true, Kind<EMissingVolume>(), std::nullopt, "", "@/set.z02", 2},
        ErrorCase{"damaged_archive",
                  [](const TScratch& s, TqvDeCompress& e) {
                      Basic(s, e, {{"cut.bin", Noise(100000), 0}});
                      std::string bytes = Slurp(s / "a.zip");
                      // Keeping the first half cuts off the central directory and the end of the
                      // entry's data.
                      WriteFile(s / "a.zip", bytes.substr(0, bytes.size() / 2));
                      // izAssumeBad makes the cut archive a fatal error that names cut.bin.
                      e.IncompleteZipMode = izAssumeBad;
                  },
                  false, Kind<EFatalUnzipError>(), std::nullopt, "cut.bin", "@/a.zip", 0},
        ErrorCase{"cancelled_overwrite",
                  [](const TScratch& s, TqvDeCompress& e) {
                      Basic(s, e, {{"a.txt", "alpha"}});
                      // An existing target raises the overwrite question, which the prompter
                      // cancels.
                      WriteFile(s / "out" / "a.txt", "old");
                      e.Prompter = &gCancelling;
                  },
                  false, Kind<EUserCanceled>(), std::nullopt, "a.txt", "@/out/a.txt", 0},
        ErrorCase{"cancelled_password",
                  [](const TScratch& s, TqvDeCompress& e) {
                      WriteFile(s / "src" / "a.txt", "secret");
                      RunProgram(
                          {"zip", "-q", "-e", "-P", "right", (s / "a.zip").string(), "a.txt"},
                          s / "src");
                      e.SetZipName((s / "a.zip").string());
                      e.SetDestDir((s / "out").string());
                      // No password is set, so the engine asks the prompter; the cancellation
                      // names the entry and the archive.
                      e.Prompter = &gCancelling;
                  },
                  false, Kind<EUserCanceled>(), std::nullopt, "a.txt", "@/a.zip", 0},
        ErrorCase{"not_a_file",
                  [](const TScratch& s, TqvDeCompress& e) {
                      // A folder with an archive's name cannot be opened as a file.
                      fs::create_directories(s / "folder.zip");
                      e.SetZipName((s / "folder.zip").string());
                  },
                  true, Kind<EFileError>(), std::nullopt, "", "@/folder.zip", 0},
        ErrorCase{"target_folder_blocked",
                  [](const TScratch& s, TqvDeCompress& e) {
                      Basic(s, e, {{"a.txt", "alpha"}});
                      WriteFile(s / "file", "x");
                      // The destination lies under a regular file, so it cannot be created.
                      e.SetDestDir((s / "file" / "out").string());
                  },
                  false, Kind<EFileError>(), std::nullopt, "", "@/file/out", 0}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace brx
