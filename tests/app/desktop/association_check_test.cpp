// The start-up association check: when it asks, what it does with the answer and what it keeps.
#include "app/desktop/association_check.h"

#include <gtest/gtest.h>

#include "app/settings/profile.h"
#include "tests/app/desktop/desktop_home.h"

namespace brx {
namespace {

// One row of the table holds three things: the prompt setting stored before the check, the answer
// the question gives, and the association state and setting the check must leave behind.
struct CheckCase {
    const char* Name;
    TPromptAssociate Setting;
    std::optional<TAssociationAnswer> Answer;  // nothing: the question must not come
    bool AssociatedAfter;
    TPromptAssociate SettingAfter;
};

TEST(AssociationCheckTest, AsksByTheSettingAndKeepsTheAnswer) {
    using P = TPromptAssociate;
    // The rows show the answer's first member decides whether to associate and the second whether
    // Ask is replaced. For example, {true, true} leaves the program associated and the setting
    // AlwaysYes, while {false, true} leaves it unassociated and Never.
    const CheckCase cases[] = {
        {"ask, yes", P::Ask, TAssociationAnswer{true, false}, true, P::Ask},
        {"ask, no", P::Ask, TAssociationAnswer{false, false}, false, P::Ask},
        {"ask, yes and never again", P::Ask, TAssociationAnswer{true, true}, true, P::AlwaysYes},
        {"ask, no and never again", P::Ask, TAssociationAnswer{false, true}, false, P::Never},
        {"never asks", P::Never, std::nullopt, false, P::Never},
        {"always yes, without asking", P::AlwaysYes, std::nullopt, true, P::AlwaysYes},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row gets a fresh private home, so the setting and association written by an earlier
        // row cannot reach the next one.
        test::DesktopHome home;
        WritePromptAssociate(c.Setting);
        TRegFileType reg;
        int asked = 0;
        std::vector<std::string> reports;
        const auto ask = [&] {
            ++asked;
            // When a row expects no question, the lambda still returns a default answer; a wrong
            // call then shows up in the count instead of as a crash.
            return c.Answer.value_or(TAssociationAnswer{});
        };
        const auto report = [&](const std::string& reason) { reports.push_back(reason); };
        CheckArchiveAssociation(reg, ask, report);
        EXPECT_EQ(asked, c.Answer ? 1 : 0);
        EXPECT_EQ(reg.IsAssociated(), c.AssociatedAfter);
        EXPECT_EQ(ReadPromptAssociate(), c.SettingAfter);
        // None of these rows should produce a failure report.
        EXPECT_TRUE(reports.empty());

        // The question comes at most once per run, whatever the answer was.
        CheckArchiveAssociation(reg, ask, report);
        EXPECT_EQ(asked, c.Answer ? 1 : 0);
    }
}

TEST(AssociationCheckTest, AnAssociatedProgramIsNeverAsked) {
    test::DesktopHome home;
    TRegFileType first;
    first.Associate();
    TRegFileType reg;
    // The ask lambda uses the comma operator: it records a failure and still returns an answer, so
    // being asked fails the test without breaking the call.
    CheckArchiveAssociation(
        reg, [] { return ADD_FAILURE() << "asked", TAssociationAnswer{}; },
        [](const std::string& reason) { ADD_FAILURE() << reason; });
    // With no question answered, the setting keeps its default Ask.
    EXPECT_EQ(ReadPromptAssociate(), TPromptAssociate::Ask);
}

TEST(AssociationCheckTest, AFailedAssociationIsReported) {
    for (const TPromptAssociate setting : {TPromptAssociate::Ask, TPromptAssociate::AlwaysYes}) {
        test::DesktopHome home;
        home.StandIn("xdg-mime", "echo refused >&2; exit 3");
        WritePromptAssociate(setting);
        TRegFileType reg;
        std::vector<std::string> reports;
        CheckArchiveAssociation(
            reg,
            [] {
                return TAssociationAnswer{true, false};
            },
            [&](const std::string& reason) { reports.push_back(reason); });
        ASSERT_EQ(reports.size(), 1u);
        EXPECT_NE(reports[0].find("xdg-mime default"), std::string::npos) << reports[0];
        EXPECT_NE(reports[0].find("refused"), std::string::npos) << reports[0];
        EXPECT_FALSE(reg.IsAssociated());
    }
}

}  // namespace
}  // namespace brx
