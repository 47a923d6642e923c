// The typed questions of extraction answered by a scripted prompter: every overwrite answer
// (including "to all" and rename), the password answers, and the unsupported-method notice,
// each checked by what the engine then did on disk.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "engine/decompress/decompress.h"
#include "tests/engine/decompress/extract_support.h"

namespace brx {
namespace {

using namespace brx::testing;
using A = TOverwriteAnswer;
using P = TPasswordAnswer;

// Answers from a script, one per question, and the questions asked.
struct TScriptedPrompter : TEnginePrompter {
    // Consumed front to back, one answer per question. Once the queue is empty, the base prompter
    // answers.
    std::deque<TOverwriteAnswer> overwrite;
    std::deque<TPasswordReply> passwords;
    // Every question is recorded in order, including those the base prompter answered, so the size
    // counts all questions asked.
    std::vector<TOverwriteQuestion> overwriteAsked;
    std::vector<TPasswordQuestion> passwordAsked;
    std::vector<TNotice> notices;

    TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& q) override {
        overwriteAsked.push_back(q);
        if (overwrite.empty()) return TEnginePrompter::AskOverwrite(q);
        TOverwriteAnswer a = overwrite.front();
        overwrite.pop_front();
        return a;
    }
    TPasswordReply AskPassword(const TPasswordQuestion& q) override {
        passwordAsked.push_back(q);
        if (passwords.empty()) return TEnginePrompter::AskPassword(q);
        TPasswordReply r = passwords.front();
        passwords.pop_front();
        return r;
    }
    // Notices are only recorded, never answered.
    void Notify(const TNotice& n) override { notices.push_back(n); }
};

// Every regular file below root with its contents.
std::map<std::string, std::string> FilesOf(const fs::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = Slurp(e.path());
    return files;
}

// ---- overwrite ----

struct OverwriteCase {
    const char* label;
    std::vector<TOverwriteAnswer> answers;
    // asked is the expected number of overwrite questions, after is the complete content of the
    // target folder, and cancelled means UnZip must throw EUserCanceled.
    size_t asked;
    std::map<std::string, std::string> after;  // the target folder afterwards
    bool cancelled;
};

class OverwriteQuestionTest : public ::testing::TestWithParam<OverwriteCase> {};

TEST_P(OverwriteQuestionTest, TheAnswerDecidesAndToAllStopsAsking) {
    const OverwriteCase& c = GetParam();
    TScratch scratch;
    fs::path archive = scratch / "a.zip", out = scratch / "out";
    MakeZip(archive, {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}});
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) WriteFile(out / name, "old");
    WriteFile(out / "a(2).txt", "taken");  // a rename must pass over it
    // A known modification time lets the test check ExistingTime of the first question.
    SetMtime(out / "a.txt", 1'000'000'000);

    TScriptedPrompter prompter;
    prompter.overwrite.assign(c.answers.begin(), c.answers.end());
    TqvDeCompress e;
    e.SetZipName(archive.string());
    e.SetDestDir(out.string());
    e.DoAll = true;
    e.Prompter = &prompter;
    std::vector<std::string> details;
    // Every skip must be a refused overwrite, and its detail text must say "not overwritten".
    e.OnSkippingFile = [&](TqvDeCompress&, TSkipReason r, const std::string&, int,
                           const std::string& detail, bool&) {
        EXPECT_EQ(r, srNoOverwrite);
        details.push_back(detail);
    };
    if (c.cancelled) {
        EXPECT_THROW(e.UnZip(), EUserCanceled);
    } else {
        e.UnZip();
    }

    EXPECT_EQ(prompter.overwriteAsked.size(), c.asked);
    EXPECT_EQ(FilesOf(out), c.after);  // also: no temporary file left behind
    // at(0) throws if nothing was asked; each case asks at least once because a.txt already
    // exists.
    const TOverwriteQuestion& first = prompter.overwriteAsked.at(0);
    EXPECT_EQ(first.Message, TEngineMessage::ConfirmOverwrite);
    EXPECT_EQ(first.EntryName, "a.txt");
    EXPECT_EQ(first.TargetPath, (out / "a.txt").string());
    // ExistingSize 3 is the length of "old"; EntrySize 5 is the length of "new a".
    EXPECT_EQ(first.ExistingSize, 3);
    EXPECT_EQ(first.ExistingTime, std::time_t(1'000'000'000));
    EXPECT_EQ(first.EntrySize, 5);
    EXPECT_TRUE(first.EntryTime.has_value());
    for (const std::string& d : details) EXPECT_NE(d.find("not overwritten"), std::string::npos);
}

const std::map<std::string, std::string> kUntouched = {
    {"a.txt", "old"}, {"b.txt", "old"}, {"c.txt", "old"}, {"a(2).txt", "taken"}};

// files is taken by value, so kUntouched itself is never changed.
std::map<std::string, std::string> With(std::map<std::string, std::string> files,
                                        const std::map<std::string, std::string>& changes) {
    for (const auto& [name, data] : changes) files[name] = data;
    return files;
}

// In "rename", a.txt goes to a(3).txt because a(2).txt is taken. In "rename_to_all", b and c get
// (2) since those names are free. In "cancel", the second answer throws after one refusal. In
// "default", the base prompter is asked three times and overwrites nothing.
INSTANTIATE_TEST_SUITE_P(
    Answers, OverwriteQuestionTest,
    ::testing::Values(
        OverwriteCase{
            "each", {A::No, A::Yes, A::No}, 3, With(kUntouched, {{"b.txt", "new b"}}), false},
        OverwriteCase{
            "yes_to_all",
            {A::YesToAll},
            1,
            With(kUntouched, {{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}}),
            false},
        OverwriteCase{"no_to_all", {A::NoToAll}, 1, kUntouched, false},
        OverwriteCase{"rename",
                      {A::Rename, A::No, A::Yes},
                      3,
                      With(kUntouched, {{"a(3).txt", "new a"}, {"c.txt", "new c"}}),
                      false},
        OverwriteCase{
            "rename_to_all",
            {A::RenameToAll},
            1,
            With(kUntouched, {{"a(3).txt", "new a"}, {"b(2).txt", "new b"}, {"c(2).txt", "new c"}}),
            false},
        OverwriteCase{"cancel", {A::No, A::Cancel}, 2, kUntouched, true},
        // The safe default of a prompter that answers nothing itself.
        OverwriteCase{"default", {}, 3, kUntouched, false}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- passwords ----

struct PasswordQuestionCase {
    const char* label;
    std::vector<TPasswordReply> replies;
    size_t asked;
    // extracted is UnZip's return value, the number of files written.
    int extracted;
    bool cancelled;
};

class PasswordQuestionTest : public ::testing::TestWithParam<PasswordQuestionCase> {};

TEST_P(PasswordQuestionTest, TheAnswerDecides) {
    const PasswordQuestionCase& c = GetParam();
    TScratch scratch;
    fs::path src = scratch / "src", archive = scratch / "e.zip", out = scratch / "out";
    // Each file holds 3000 copies of the first letter of its name, so contents can be checked
    // after extraction.
    for (const char* name : {"a.txt", "b.txt", "c.txt"})
        WriteFile(src / name, std::string(3000, name[0]));
    // The archive is encrypted with the password "right".
    ASSERT_EQ(
        RunProgram({"zip", "-q", "-e", "-P", "right", archive.string(), "a.txt", "b.txt", "c.txt"},
                   src),
        0);

    TScriptedPrompter prompter;
    prompter.passwords.assign(c.replies.begin(), c.replies.end());
    TqvDeCompress e;
    e.SetZipName(archive.string());
    e.SetDestDir(out.string());
    e.DoAll = true;
    e.Prompter = &prompter;
    int skipped = 0;
    e.OnSkippingFile = [&](TqvDeCompress&, TSkipReason r, const std::string&, int,
                           const std::string&, bool&) {
        EXPECT_EQ(r, srBadPassword);
        ++skipped;
    };
    int extracted = 0;
    if (c.cancelled) {
        EXPECT_THROW(e.UnZip(), EUserCanceled);
    } else {
        extracted = e.UnZip();
    }

    EXPECT_EQ(extracted, c.extracted);
    EXPECT_EQ(prompter.passwordAsked.size(), c.asked);
    if (!c.cancelled) {
        // Every entry that was not extracted must have been reported once as skipped for a bad
        // password.
        EXPECT_EQ(skipped, 3 - c.extracted);
    }
    std::map<std::string, std::string> expected;
    if (c.extracted == 3)
        for (const char* name : {"a.txt", "b.txt", "c.txt"})
            expected[name] = std::string(3000, name[0]);
    // When nothing was extracted, out may never have been created, and FilesOf would throw on it.
    EXPECT_EQ(fs::exists(out) ? FilesOf(out) : decltype(expected){}, expected);
    ASSERT_FALSE(prompter.passwordAsked.empty());
    EXPECT_EQ(prompter.passwordAsked[0].Message, TEngineMessage::PasswordRequired);
    EXPECT_EQ(prompter.passwordAsked[0].EntryName, "a.txt");
    EXPECT_FALSE(prompter.passwordAsked[0].PreviousWrong);  // none was given yet
    // Once a password was given, the next question says it was wrong.
    for (size_t i = 1; i < prompter.passwordAsked.size(); ++i) {
        // A question is marked PreviousWrong only if the scripted reply before it was Ok with a
        // non-empty password. Example: in wrong_then_right, the second question follows "wrong"
        // and must be marked. Replies past the end of the script count as no password given.
        bool given = i <= c.replies.size() && c.replies[i - 1].Answer == P::Ok &&
                     !c.replies[i - 1].Password.empty();
        EXPECT_EQ(prompter.passwordAsked[i].PreviousWrong, given);
    }
}

// In wrong_then_right, only two questions are asked, yet all three files are extracted. In empty,
// the Ok reply with "" is followed by two more questions.
INSTANTIATE_TEST_SUITE_P(
    Answers, PasswordQuestionTest,
    ::testing::Values(
        PasswordQuestionCase{"skip", {{P::Skip, ""}, {P::Skip, ""}, {P::Skip, ""}}, 3, 0, false},
        PasswordQuestionCase{"skip_all", {{P::SkipAll, ""}}, 1, 0, false},
        PasswordQuestionCase{"cancel", {{P::Cancel, ""}}, 1, 0, true},
        // The right password, once given, opens the later entries without asking.
        PasswordQuestionCase{"wrong_then_right", {{P::Ok, "wrong"}, {P::Ok, "right"}}, 2, 3, false},
        // An empty password changes nothing: the entry is skipped.
        PasswordQuestionCase{"empty", {{P::Ok, ""}, {P::Skip, ""}, {P::Skip, ""}}, 3, 0, false},
        PasswordQuestionCase{"default", {}, 3, 0, false}),
    [](const auto& info) { return std::string(info.param.label); });

// ---- unsupported method ----

TEST(UnsupportedMethodNotice, ComesWithoutASkipHandlerAndNamesTheMethod) {
    // Without a skip handler, the unsupported method must reach the prompter as a notice. With a
    // handler, it must be reported as a skip instead, and no notice is sent.
    for (bool handler : {false, true}) {
        SCOPED_TRACE(handler);
        TScratch scratch;
        fs::path archive = scratch / "m.zip", out = scratch / "out";
        // The first entry is written with method 12, which the engine does not unpack; the second
        // is stored with method 0.
        MakeZip(archive, {{"dir/packed.bz2", "BZh91AY&SY", 12}, {"plain.txt", "plain", 0}});
        TScriptedPrompter prompter;
        TqvDeCompress e;
        e.SetZipName(archive.string());
        e.SetDestDir(out.string());
        e.RecreateDirs = true;
        e.DoAll = true;
        e.Prompter = &prompter;
        std::vector<TSkipReason> skipped;
        if (handler)
            e.OnSkippingFile = [&](TqvDeCompress&, TSkipReason r, const std::string&, int,
                                   const std::string& detail, bool&) {
                skipped.push_back(r);
                EXPECT_NE(detail.find("BZip2"), std::string::npos) << detail;
            };
        // Only plain.txt is extracted. FilesOf lists regular files only, so a directory created
        // for dir/ by RecreateDirs does not affect the comparison.
        EXPECT_EQ(e.UnZip(), 1);
        EXPECT_EQ(FilesOf(out), (std::map<std::string, std::string>{{"plain.txt", "plain"}}));
        if (handler) {
            EXPECT_TRUE(prompter.notices.empty());
            EXPECT_EQ(skipped, std::vector<TSkipReason>{srUnsupportedMethod});
        } else {
            ASSERT_EQ(prompter.notices.size(), 1u);
            EXPECT_EQ(prompter.notices[0].Message, TEngineMessage::UnsupportedMethod);
            EXPECT_EQ(prompter.notices[0].EntryName, "dir/packed.bz2");
            EXPECT_EQ(prompter.notices[0].Method, 12);
            EXPECT_EQ(prompter.notices[0].MethodName, "BZip2");
        }
    }
}

}  // namespace
}  // namespace brx
