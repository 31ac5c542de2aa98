// The age checker: its answer by the account's verified age, the name-check form when the
// name is not verified, and the results of that form.
#include <gtest/gtest.h>

#include <vector>

#include "engine/gostra_util.h"
#include "shell/gostra_age_authority_checker.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_popup_base.h"
#include "shell/gostra_view_util.h"
#include "shell_harness.h"

using Kwd::Base::String;

namespace {

struct HeardAges : IGostraAgeAuthorityCheckerObserver {
    void NotifyAgeAuthorityStatus(EGostraAgeAuthorityCheckerState state) override { states.push_back(state); }
    std::vector<int> states;
};

}  // namespace

TEST(StoreAgeChecker, TheAnswerFollowsTheVerifiedAgeOrTheNameCheck)
{
    ShellHarness shell(ReadyStoreSetup());
    ASSERT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; }));
    struct Row {
        const char* name;
        bool loggedIn;
        int realAge;
        bool nameChecked;
        int required;
        std::vector<int> heard;
        bool nameCheckForm;
    };
    const Row rows[] = {
        {"LoggedOut", false, 30, true, 18, {3}, false},     {"EqualAge", true, 18, true, 18, {1}, false},
        {"OneYearYounger", true, 17, true, 18, {2}, false}, {"NameNotChecked", true, 30, false, 18, {}, true},
        {"NoAgeStored", true, -1, true, 18, {}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HeardAges heard;
        shell.OnApp([&] {
            CGostraConfiguration* config = CGostraUtil::ExistingConfig();
            config->loggedIn = row.loggedIn;
            config->realAge = row.realAge;
            config->nameAuth = row.nameChecked;
            GostraAgeAuthorityChecker checker;
            checker.Construct(&heard);
            EXPECT_EQ(checker.CheckAgeAuthority(row.required), E_SUCCESS);
        });
        shell.Settle();
        EXPECT_EQ(heard.states, row.heard);
        EXPECT_EQ(shell.TopFormId() == GostraAgeAuthorityChecker::kNameCheckFormId, row.nameCheckForm);
        if (row.nameCheckForm) {
            shell.OnApp([] { GostraViewManager::Existing()->RemoveForm(false); });
            shell.Settle();
        }
    }
}

TEST(StoreAgeChecker, TheNameCheckResultsRecheckOrRefuse)
{
    ShellHarness shell(ReadyStoreSetup());
    ASSERT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; }));
    HeardAges heard;
    GostraAgeAuthorityChecker checker;
    shell.OnApp([&] {
        CGostraConfiguration* config = CGostraUtil::ExistingConfig();
        config->loggedIn = true;
        config->realAge = -1;
        checker.Construct(&heard);
        checker.CheckAgeAuthority(15);
        // The name check stored the age and the flag: a re-check answers in the same call.
        config->realAge = 16;
        config->nameAuth = true;
        checker.NotifyNameAuthClosed(EGOSTRA_NAME_AUTH_VERIFIED);
        EXPECT_EQ(heard.states, std::vector<int>{1});
        checker.NotifyNameAuthClosed(EGOSTRA_NAME_AUTH_NOTHING);
        EXPECT_EQ(heard.states.size(), 1u);
        checker.NotifyNameAuthClosed(EGOSTRA_NAME_AUTH_TOO_YOUNG);
    });
    ASSERT_EQ(shell.PopupId(), GOSTRA_POPUP_ERROR);
    String message, expected;
    int returnValue = 0;
    shell.OnApp([&] {
        GostraViewManager::Existing()->CurrentPopup()->ViewParam().GetParam(VP_MESSAGE_TEXT, message);
        GostraViewManager::Existing()->CurrentPopup()->ViewParam().GetParam(VP_RETURN_VALUE_ID, returnValue);
        String format =
            GostraViewUtil::LocalizedString(L"IDS_VENDRA_POP_YOU_MUST_BE_OLDER_THAN_PD_TO_VERIFY_YOUR_REAL_NAME");
        expected.Format(255, format.GetPointer(), 14);
    });
    EXPECT_EQ(message, expected);
    EXPECT_EQ(returnValue, -1);
}
