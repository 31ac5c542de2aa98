// The checks before a store sign-in or an age-restricted product: the platform account's
// password (1031) and the real name (1055).
#include <gtest/gtest.h>

#include "account/account_controls.h"
#include "account/gostra_login_confirm_form.h"
#include "account/gostra_name_auth_form.h"
#include "account_harness.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

GostraLoginConfirmForm* AskForTheSignIn(AccountShell& account, ProbeForm* probe)
{
    account.shell.OnApp([&] {
        account.Config().loggedIn = false;
        probe->Login();
    });
    account.shell.Settle();
    return account.Top<GostraLoginConfirmForm>();
}

}  // namespace

// A wrong password shows 3007 and stays; the right one returns 7032 and the login follows;
// the keypad's back returns 7037 and nothing is sent; the back key with 100088 reloads the
// form below.
TEST(StoreLoginConfirm, OnlyTheAccountsPasswordLetsTheLoginGo)
{
    AccountShell account(AccountSetup());
    account.shell.fixture.Script("login", OneAnswer({{"userID", "u-1"}, {"realAge", "-1"}}));
    ProbeForm* probe = account.StackProbe();
    GostraLoginConfirmForm* confirm = AskForTheSignIn(account, probe);
    ASSERT_NE(confirm, nullptr);
    account.Type(confirm->PasswordField(), "p&w<rD");
    account.Press(GostraLoginConfirmForm::kConfirm);
    EXPECT_EQ(account.ErrorPopupCode(), 3007);
    account.PressPopup(GOSTRA_BUTTON_OK);
    // The form is used again below: gone, the test would touch a deleted form.
    ASSERT_EQ(account.shell.TopFormId(), GOSTRA_FORM_LOGIN_CONFIRM);
    EXPECT_TRUE(account.shell.RequestsNamed("login").empty());
    account.shell.OnApp([&] { confirm->PasswordField()->Clear(); });
    account.Type(confirm->PasswordField(), AccountShell::kPassword);
    account.Press(GostraAccountControls::kKeypadConfirm);
    ASSERT_FALSE(probe->closed.empty());
    EXPECT_EQ(probe->closed.back(), std::make_pair(GOSTRA_FORM_LOGIN_CONFIRM, GostraReturnValueId{7032}));
    EXPECT_TRUE(account.shell.WaitFor([&] { return account.shell.RequestsNamed("login").size() == 1; }));

    // The keypad's back: 7037, the confirmation cleared, no login.
    confirm = AskForTheSignIn(account, probe);
    ASSERT_NE(confirm, nullptr);
    account.shell.OnApp([&] { EXPECT_FALSE(account.Config().loginConfirmed); });
    account.Press(GostraAccountControls::kKeypadBack);
    EXPECT_EQ(probe->closed.back(), std::make_pair(GOSTRA_FORM_LOGIN_CONFIRM, GostraReturnValueId{7037}));

    // The back key, asked to reload the form below.
    GostraViewParam reload;
    reload.AddParam(VP_RELOAD_ON_BACK, true);
    const int loads = probe->loads;
    account.Stack(GOSTRA_FORM_LOGIN_CONFIRM, &reload);
    account.shell.OnApp([&] {
        GostraFormBase* form = GostraViewManager::Existing()->CurrentForm();
        form->OnFormBackRequested(*form);
    });
    account.shell.Settle();
    EXPECT_EQ(probe->closed.back(), std::make_pair(GOSTRA_FORM_LOGIN_CONFIRM, GostraReturnValueId{7000}));
    EXPECT_EQ(probe->loads, loads + 1);
    account.shell.Settle();
    EXPECT_EQ(account.shell.RequestsNamed("login").size(), 1u);
}

// A phone without a platform account has no account to confirm: the form is not made.
TEST(StoreLoginConfirm, NoAccountNoForm)
{
    AccountShell account;
    account.Stack(GOSTRA_FORM_LOGIN_CONFIRM);
    EXPECT_NE(account.shell.TopFormId(), GOSTRA_FORM_LOGIN_CONFIRM);
}

namespace {

struct NameRow {
    const char* name;
    json answer;
    GostraReturnValueId returned;
    bool verified;
    int age;
};

}  // namespace

// An empty field shows 65320 and sends nothing; the check goes over HTTPS with the number's
// parts joined; success stores the real age, 7281 returns 7066, another refusal 7065.
TEST(StoreNameAuth, TheRealNameCheckReportsItsOutcome)
{
    AccountShell account(AccountSetup());
    ProbeForm* probe = account.StackProbe();
    const NameRow rows[] = {
        {"Verified", OneAnswer({{"realAge", "30"}}), 7000, true, 30},
        {"TooYoung", json::array({json::object({{"returnCode", 7281}})}), 7066, false, -1},
        {"Refused", json::array({json::object({{"returnCode", 7282}})}), 7065, false, -1},
    };
    for (const NameRow& row : rows) {
        SCOPED_TRACE(row.name);
        account.shell.fixture.Script("nameAuthSetting", row.answer);
        account.shell.OnApp([&] {
            account.Config().SetNameAuth(true);
            account.Config().SetRealAge(-1);
        });
        const std::size_t sentBefore = account.shell.RequestsNamed("nameAuthSetting").size();
        account.Stack(GOSTRA_FORM_NAME_AUTH);
        auto* form = account.Top<GostraNameAuthForm>();
        ASSERT_NE(form, nullptr);
        account.Type(form->LastName(), "Hong");
        account.Type(form->FirstName(), "Gil");
        account.Type(form->RegistrationFirst(), "900101");
        account.Press(GostraNameAuthForm::kConfirm);
        EXPECT_EQ(account.ErrorPopupCode(), 65320);
        account.PressPopup(GOSTRA_BUTTON_OK);
        EXPECT_EQ(account.shell.RequestsNamed("nameAuthSetting").size(), sentBefore);
        account.Type(form->RegistrationSecond(), "1234567");
        account.Press(GostraNameAuthForm::kConfirm);
        account.shell.WaitFor([&] { return account.shell.TopFormId() != GOSTRA_FORM_NAME_AUTH; });
        const auto sent = account.shell.RequestsNamed("nameAuthSetting");
        ASSERT_EQ(sent.size(), sentBefore + 1);
        EXPECT_EQ(sent.back()["scheme"], "https");
        EXPECT_EQ(ShellHarness::Param(sent.back(), "ssn"), "9001011234567");
        EXPECT_EQ(ShellHarness::Param(sent.back(), "lastName"), "Hong");
        EXPECT_EQ(ShellHarness::Param(sent.back(), "firstName"), "Gil");
        EXPECT_EQ(probe->closed.back(), std::make_pair(GOSTRA_FORM_NAME_AUTH, row.returned));
        account.shell.OnApp([&] {
            EXPECT_EQ(account.Config().nameAuth, row.verified);
            EXPECT_EQ(account.Config().realAge, row.age);
        });
    }
    // Left by the keypad's back or the back key: 7064.
    for (bool keypad : {true, false}) {
        account.Stack(GOSTRA_FORM_NAME_AUTH);
        if (keypad) {
            account.Press(GostraAccountControls::kKeypadBack);
        } else {
            account.shell.OnApp([&] {
                GostraFormBase* form = GostraViewManager::Existing()->CurrentForm();
                form->OnFormBackRequested(*form);
            });
            account.shell.Settle();
        }
        EXPECT_EQ(probe->closed.back(), std::make_pair(GOSTRA_FORM_NAME_AUTH, GostraReturnValueId{7064}));
    }
}
