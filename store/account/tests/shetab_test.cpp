// The Shetab card registration of the Iranian store: the payment service's page in the web
// control (here the stand-in's, over HTTPS), whose addresses tell the outcome, and the
// question after joining.
#include <gtest/gtest.h>

#include "account/gostra_shetab_views.h"
#include "account/gostra_terms_form.h"
#include "account_harness.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

std::string PageUrl(AccountShell& account, const std::string& path)
{
    return "https://127.0.0.1:" + std::to_string(account.shell.fixture.HttpsPort()) + path;
}

// The registration page at /shetab/register sends the browser on to `next`, which the
// stand-in serves as a page.
void ServeRegistration(AccountShell& account, const std::string& next, const std::string& nextPath)
{
    account.shell.fixture.Script("/shetab/register",
                                 json::array({json::object({{"status", 302}, {"location", next}, {"body", ""}})}));
    account.shell.fixture.Script(
        nextPath,
        json::array({json::object({{"body", "<html><title>done</title></html>"}, {"content_type", "text/html"}})}));
}

}  // namespace

TEST(StoreShetab, OnlyThePagesOwnOutcomeCounts)
{
    AccountShell account(AccountSetup());
    ProbeForm* probe = account.StackProbe();
    struct Row {
        const char* name;
        std::string next;              // "@" stands for the page's own scheme and host
        GostraReturnValueId returned;  // 0: no outcome, the form stays
    };
    const Row rows[] = {
        {"Registered", "@/shetab/done?Status=AUTHORIZED", 7077},
        {"Failed", "@/shetab/done?Status=FAIL", 7078},
        {"LowerCase", "@/shetab/done?Status=authorized", 0},
        {"LastMarkerCounts", "@/shetab/done?Status=FAIL&Status=AUTHORIZED", 7077},
        {"AnotherHost", "https://localhost:PORT/shetab/done?Status=AUTHORIZED", 0},
        {"PlainHttp", "http://127.0.0.1:PORT/shetab/done?Status=AUTHORIZED", 0},
        {"InARedirectParameter", "@/shetab/done?next=https://x.test/?Status=AUTHORIZED", 0},
        {"InAPath", "@/shetab/Status=AUTHORIZED", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string next = row.next;
        if (next[0] == '@') {
            next = PageUrl(account, next.substr(1));
        }
        const std::size_t port = next.find("PORT");
        if (port != std::string::npos) {
            next.replace(port, 4, std::to_string(account.shell.fixture.HttpsPort()));
        }
        const std::size_t pathStart = next.find('/', next.find("://") + 3);
        ServeRegistration(account, next, next.substr(pathStart));
        account.shell.OnApp([&] {
            account.Config().SetIranDebitUrl(String(PageUrl(account, "/shetab/register").c_str()));
            account.Config().creditCardInfoNeeded = true;
        });
        const std::size_t loadsBefore = account.shell.LogLines().size();
        account.Stack(1059);
        ASSERT_EQ(account.shell.TopFormId(), 1059);
        ASSERT_TRUE(account.shell.WaitFor([&] {
            const auto lines = account.shell.LogLines();
            for (std::size_t i = loadsBefore; i < lines.size(); ++i) {
                if (lines[i].find("Shetab page loaded") != std::string::npos ||
                    lines[i].find("Shetab page: ") != std::string::npos) {
                    return true;
                }
            }
            return false;
        }));
        account.shell.Settle();
        if (row.returned == 0) {
            EXPECT_EQ(account.shell.PopupId(), -1);
            EXPECT_EQ(account.shell.TopFormId(), 1059);
            account.shell.OnApp([&] {
                GostraFormBase* form = GostraViewManager::Existing()->CurrentForm();
                form->OnFormBackRequested(*form);
            });
            account.shell.Settle();
            EXPECT_EQ(probe->closed.back(), std::make_pair(GostraFormId{1059}, GostraReturnValueId{7079}));
            account.shell.OnApp([&] { EXPECT_TRUE(account.Config().creditCardInfoNeeded); });
            continue;
        }
        ASSERT_EQ(account.ErrorPopupCode(), 0);
        account.PressPopup(GOSTRA_BUTTON_OK);
        EXPECT_EQ(probe->closed.back(), std::make_pair(GostraFormId{1059}, row.returned));
        account.shell.OnApp([&] { EXPECT_EQ(account.Config().creditCardInfoNeeded, row.returned != 7077); });
    }
    // The page was asked over HTTPS.
    bool https = false;
    for (const auto& request : account.shell.fixture.Requests()) {
        https = https || (request["path"] == "/shetab/register" && request["scheme"] == "https");
    }
    EXPECT_TRUE(https);
}

// In the Iranian store the terms form joins itself (the footer's Next), then asks whether
// to register a Shetab card: yes switches to the page, no closes with 7015.
TEST(StoreShetab, TheIranianJoinAsksForTheCardAfterwards)
{
    ShellSetup setup = AccountSetup();
    setup.settings += "LastCountryCode=IRN\n";
    AccountShell account(setup);
    account.shell.OnApp([&] { account.Config().SetLastCountryCode(String(L"IRN"), false); });
    account.shell.fixture.Script(
        "joinRegister", json::array({json::object({{"values", json::array({json::array({"userID", "u-8"})})}}),
                                     json::object({{"values", json::array({json::array({"userID", "u-9"})})}})}));
    ProbeForm* probe = account.StackProbe();
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        GostraViewParam params;
        params.AddParam(VP_EMAIL_ID, String(L"me@example.com"));
        params.AddParam(VP_PASSWORD, String(AccountShell::kEscapedPassword));
        params.AddParam(VP_BIRTH_DAY, 5);
        params.AddParam(VP_BIRTH_MONTH, 3);
        params.AddParam(VP_BIRTH_YEAR, 1990);
        account.Stack(GOSTRA_FORM_TERMS, &params);
        auto* terms = account.Top<GostraTermsForm>();
        ASSERT_NE(terms, nullptr);
        account.shell.OnApp([&] {
            terms->AccountTerms()->SetSelected(true);
            terms->StoreTerms()->SetSelected(true);
            terms->PrivacyTerms()->SetSelected(true);
        });
        account.Press(GostraTermsForm::kNext);
        account.shell.WaitFor([&] { return account.ErrorPopupCode() == 0; });
        const auto joins = account.shell.RequestsNamed("joinRegister");
        ASSERT_FALSE(joins.empty());
        EXPECT_EQ(ShellHarness::Param(joins.back(), "birthDay"), "05");
        EXPECT_EQ(ShellHarness::Param(joins.back(), "birthMonth"), "03");
        EXPECT_EQ(ShellHarness::Param(joins.back(), "cardNum"), "<absent>");
        account.PressPopup(GOSTRA_BUTTON_OK);
        ASSERT_EQ(account.shell.PopupId(), GostraTermsForm::kShetabQuestion);
        account.PressPopup(yes ? GOSTRA_BUTTON_YES : GOSTRA_BUTTON_NO);
        if (yes) {
            EXPECT_EQ(account.shell.TopFormId(), 1059);
        } else {
            EXPECT_EQ(probe->closed.back(), std::make_pair(GOSTRA_FORM_TERMS, GostraReturnValueId{7015}));
        }
        account.shell.OnApp([&] {
            EXPECT_TRUE(account.Config().loggedIn);
            EXPECT_TRUE(account.Config().creditCardInfoNeeded);
        });
    }
}
