// Joining the store: a sign-in that finds no store account leads through the terms (1035)
// to the card registration (1025) and its entry forms, and one joinRegister carries the
// account with the card, or without it after the skip question.
#include <gtest/gtest.h>

#include "account/gostra_card_type_form.h"
#include "account/gostra_payment_register_form.h"
#include "account/gostra_terms_form.h"
#include "account_harness.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

const json kCompanies = json::array({json::object(
    {{"items", json::array({
                   json::array({json::array({"cardCompany", "Visa"}), json::array({"cardCompanyCode", "V1"})}),
                   json::array({json::array({"cardCompany", "Master"}), json::array({"cardCompanyCode", "M2"})}),
                   json::array({json::array({"cardCompany", "Amex"}), json::array({"cardCompanyCode", "A3"})}),
               })}})});

// The sign-in refused with 3001 ("no store account") above a probe: the terms form opens.
ProbeForm* SignInWithoutAccount(AccountShell& account)
{
    account.shell.fixture.Script(
        "login",
        json::array({json::object({{"returnCode", 3001}, {"values", json::array({json::array({"userID", "u-5"})})}})}));
    ProbeForm* probe = account.StackProbe();
    account.shell.OnApp([&] { probe->SendLoginRequest(); });
    account.shell.WaitFor([&] { return account.shell.TopFormId() == GOSTRA_FORM_TERMS; });
    account.shell.Settle();
    return probe;
}

void TickAllTerms(AccountShell& account)
{
    account.shell.OnApp([&] {
        auto* terms = dynamic_cast<GostraTermsForm*>(GostraViewManager::Existing()->CurrentForm());
        terms->AccountTerms()->SetSelected(true);
        terms->StoreTerms()->SetSelected(true);
        terms->PrivacyTerms()->SetSelected(true);
    });
}

GostraPaymentRegisterForm* ToCardForm(AccountShell& account)
{
    TickAllTerms(account);
    account.Press(GostraTermsForm::kNext);
    return account.Top<GostraPaymentRegisterForm>();
}

}  // namespace

TEST(StoreJoin, TheRoadThroughTheScreensJoinsWithTheCard)
{
    AccountShell account(AccountSetup());
    account.shell.fixture.Script("searchCard", kCompanies);
    account.shell.fixture.Script("joinRegister", OneAnswer({{"userID", "u-5"}, {"iranDebitUrl", ""}}));
    ProbeForm* probe = SignInWithoutAccount(account);
    // Next with a box unticked: 65298, the form stays.
    account.Press(GostraTermsForm::kNext);
    EXPECT_EQ(account.ErrorPopupCode(), 65298);
    account.PressPopup(GOSTRA_BUTTON_OK);
    GostraPaymentRegisterForm* card = ToCardForm(account);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(account.shell.TopFormId(), GOSTRA_FORM_PAYMENT_REGISTER);

    // The companies in the server's order; the third chosen.
    account.TapRow(*card, card->List(), 0, 0);
    auto* types = account.Top<GostraCardTypeForm>();
    ASSERT_NE(types, nullptr);
    account.shell.WaitFor([&] {
        int count = 0;
        account.shell.OnApp([&] { count = types->GetItemCount(0); });
        return count == 3;
    });
    account.shell.OnApp([&] {
        EXPECT_EQ(types->NameAt(0).ToUtf8(), "Visa");
        EXPECT_EQ(types->NameAt(1).ToUtf8(), "Master");
        EXPECT_EQ(types->NameAt(2).ToUtf8(), "Amex");
    });
    account.TapRow(*types, types->List(), 0, 2);
    ASSERT_EQ(account.shell.TopFormId(), GOSTRA_FORM_PAYMENT_REGISTER);
    EXPECT_EQ(account.Shown(card, 0, 0), "Amex");

    account.EnterValue(card, 0, 1, "4111222233334444");
    account.EnterValue(card, 0, 2, "123");
    account.EnterExpiry(card, "7", "2015");
    EXPECT_EQ(account.Shown(card, 0, 1), "4111222233334444");
    EXPECT_EQ(account.Shown(card, 0, 2), "***");
    EXPECT_EQ(account.Shown(card, 1, 0), "7/2015");

    account.Press(GostraPaymentRegisterForm::kSave);
    account.shell.WaitFor([&] { return account.ErrorPopupCode() == 0; });
    const auto joins = account.shell.RequestsNamed("joinRegister");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(joins[0]["scheme"], "https");
    const std::pair<const char*, const char*> sent[] = {
        {"cardType", "A3"},
        {"cardNum", "4111222233334444"},
        {"cvs", "123"},
        {"expirationMonth", "07"},
        {"expirationYear", "2015"},
        {"birthMonth", "05"},
        {"birthDay", "01"},
        {"birthYear", "1990"},
        {"emailCheck", "N"},
        {"testPurchaseYn", "N"},
        {"emailID", "me@example.com"},
        {"userID", "u-5"},
        {"password", AccountShell::kEscapedPassword},
        {"rePassword", AccountShell::kEscapedPassword},
    };
    for (auto [name, value] : sent) {
        EXPECT_EQ(ShellHarness::Param(joins[0], name), value) << name;
    }
    // Sent, the card is in no parameter of the form any more.
    account.shell.OnApp([&] {
        for (GostraViewParamKey key :
             {VP_CARD_NUMBER, VP_CARD_SECURITY_CODE, VP_CARD_EXPIRY_MONTH, VP_CARD_EXPIRY_YEAR, VP_PASSWORD}) {
            EXPECT_FALSE(card->ViewParam().HasParam(key)) << key;
        }
    });
    // The success message, then 7015 to the form below; signed in, no card needed.
    account.PressPopup(GOSTRA_BUTTON_OK);
    ASSERT_FALSE(probe->closed.empty());
    EXPECT_EQ(probe->closed.back(), std::make_pair(GOSTRA_FORM_PAYMENT_REGISTER, GostraReturnValueId{7015}));
    account.shell.OnApp([&] {
        EXPECT_TRUE(account.Config().loggedIn);
        EXPECT_FALSE(account.Config().creditCardInfoNeeded);
        EXPECT_EQ(account.Config().GetUserId().ToUtf8(), "u-5");
        EXPECT_TRUE(account.Config().autoLogin);
    });
    EXPECT_EQ(account.shell.SavedSetting("AutoLogin"), "1");
}

// Popup 2006: no does nothing; yes joins without any card parameter, and card information
// stays needed.
TEST(StoreJoin, SkippingTheCardJoinsWithoutItAndLeavesItNeeded)
{
    AccountShell account(AccountSetup());
    account.shell.fixture.Script("joinRegister", OneAnswer({{"userID", "u-6"}}));
    SignInWithoutAccount(account);
    account.shell.OnApp([&] {
        dynamic_cast<GostraTermsForm*>(GostraViewManager::Existing()->CurrentForm())->Newsletter()->SetSelected(true);
    });
    GostraPaymentRegisterForm* card = ToCardForm(account);
    ASSERT_NE(card, nullptr);
    account.EnterValue(card, 0, 1, "4111222233334444");
    account.TapRow(*card, card->List(), 2, 0);
    ASSERT_EQ(account.shell.PopupId(), 2006);
    account.PressPopup(GOSTRA_BUTTON_NO);
    EXPECT_EQ(account.shell.PopupId(), -1);
    EXPECT_TRUE(account.shell.RequestsNamed("joinRegister").empty());
    account.TapRow(*card, card->List(), 2, 0);
    account.PressPopup(GOSTRA_BUTTON_YES);
    account.shell.WaitFor([&] { return account.ErrorPopupCode() == 0; });
    const auto joins = account.shell.RequestsNamed("joinRegister");
    ASSERT_EQ(joins.size(), 1u);
    for (const char* name : {"cardType", "cardNum", "cvs", "expirationMonth", "expirationYear"}) {
        EXPECT_EQ(ShellHarness::Param(joins[0], name), "<absent>") << name;
    }
    EXPECT_EQ(ShellHarness::Param(joins[0], "emailCheck"), "Y");
    account.shell.OnApp([&] {
        EXPECT_TRUE(account.Config().loggedIn);
        EXPECT_TRUE(account.Config().creditCardInfoNeeded);
    });
}

// The back key and action 4080 of 1025 lead back to the terms with the account and the
// newsletter choice, the card left behind; its title counts the two steps.
TEST(StoreJoin, BackFromTheCardReturnsToTheTermsWithoutTheCard)
{
    AccountShell account(AccountSetup());
    SignInWithoutAccount(account);
    for (bool backKey : {true, false}) {
        SCOPED_TRACE(backKey);
        GostraPaymentRegisterForm* card = ToCardForm(account);
        ASSERT_NE(card, nullptr);
        account.shell.OnApp([&] { EXPECT_EQ(card->GetHeader()->GetTitleText().ToUtf8(), "Join 2/2"); });
        account.EnterValue(card, 0, 1, "4111222233334444");
        account.EnterValue(card, 0, 2, "123");
        if (backKey) {
            account.shell.OnApp([&] { card->OnFormBackRequested(*card); });
            account.shell.Settle();
        } else {
            account.Press(GOSTRA_ACTION_CLOSE_FORM);
        }
        auto* terms = account.Top<GostraTermsForm>();
        ASSERT_NE(terms, nullptr);
        account.shell.OnApp([&] {
            const GostraViewParam& params = terms->ViewParam();
            for (GostraViewParamKey key : {VP_EMAIL_ID, VP_PASSWORD, VP_BIRTH_DAY, VP_EMAIL_CHECK, VP_USER_ID}) {
                EXPECT_TRUE(params.HasParam(key)) << key;
            }
            EXPECT_FALSE(params.HasParam(VP_CARD_NUMBER));
            EXPECT_FALSE(params.HasParam(VP_CARD_SECURITY_CODE));
        });
    }
    EXPECT_TRUE(account.shell.RequestsNamed("joinRegister").empty());
}

// The three documents open in the browser on the configured servers with the network's
// country code; the Korean store has its own privacy page.
TEST(StoreJoin, TheTermsOpenTheirDocuments)
{
    ShellSetup setup = AccountSetup();
    setup.profile += "[appcontrol-standins]\nkwd.appcontrol.BROWSER=Succeeded\n";
    setup.settings += "TermsServer=https://terms.test\nStaticContentServer=https://static.test\n";
    AccountShell account(setup);
    SignInWithoutAccount(account);
    for (int action : {GostraTermsForm::kStoreTerms, GostraTermsForm::kPrivacy, GostraTermsForm::kAccountTerms}) {
        account.Press(action);
    }
    account.shell.OnApp([&] { account.Config().SetLastCountryCode(String(L"KOR"), false); });
    account.Press(GostraTermsForm::kPrivacy);
    std::vector<std::string> urls;
    for (const std::string& line : account.shell.host.DeviceLog("appcontrol")) {
        if (line.find("kwd.appcontrol.BROWSER") != std::string::npos) {
            urls.push_back(line.substr(line.find("url:")));
        }
    }
    EXPECT_EQ(urls, (std::vector<std::string>{"url:https://terms.test/common/term.as?mcc=450",
                                              "url:https://terms.test/common/privacy.as?mcc=450",
                                              "url:https://static.test/contents/deviceterms/450.txt",
                                              "url:https://terms.test/common/privacy_kr.as?mcc=450"}));
}

// On the two models that join in one step, "not a member" stacks 1025 at once (no step
// count); the join closes it with 7015 without the message, and the back key just closes.
TEST(StoreJoin, TheOneStepModelsJoinWithoutTheTerms)
{
    ShellSetup setup = AccountSetup();
    setup.model = "QR-M2470";
    // These models sign in by themselves at the start: that sign-in succeeds, the next finds
    // no store account.
    setup.settings += "AutoLogin=1\n";
    setup.answers.emplace_back("login",
                               json::array({json::object({{"values", json::array({json::array({"userID", "u-5"})})}}),
                                            json::object({{"returnCode", 3001}})}));
    AccountShell account(setup);
    account.shell.WaitFor([&] { return account.shell.RequestsNamed("login").size() == 1; });
    account.shell.Settle();
    account.shell.fixture.Script("joinRegister", OneAnswer({{"userID", "u-5"}}));
    ProbeForm* probe = account.StackProbe();
    account.shell.OnApp([&] { probe->SendLoginRequest(); });
    account.shell.WaitFor([&] { return account.shell.TopFormId() == GOSTRA_FORM_PAYMENT_REGISTER; });
    auto* card = account.Top<GostraPaymentRegisterForm>();
    ASSERT_NE(card, nullptr);
    account.shell.OnApp([&] { EXPECT_EQ(card->GetHeader()->GetTitleText().ToUtf8(), "Join"); });
    account.TapRow(*card, card->List(), 2, 0);
    account.PressPopup(GOSTRA_BUTTON_YES);
    account.shell.WaitFor([&] { return account.shell.TopFormId() != GOSTRA_FORM_PAYMENT_REGISTER; });
    EXPECT_EQ(account.shell.PopupId(), -1);
    ASSERT_FALSE(probe->closed.empty());
    EXPECT_EQ(probe->closed.back(), std::make_pair(GOSTRA_FORM_PAYMENT_REGISTER, GostraReturnValueId{7015}));
    const auto joins = account.shell.RequestsNamed("joinRegister");
    ASSERT_EQ(joins.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(joins[0], "emailCheck"), "Y");
    GostraViewParam params;
    params.AddParam(VP_EMAIL_CHECK, true);
    account.Stack(GOSTRA_FORM_PAYMENT_REGISTER, &params);
    account.shell.OnApp([&] {
        GostraFormBase* form = GostraViewManager::Existing()->CurrentForm();
        form->OnFormBackRequested(*form);
    });
    account.shell.Settle();
    EXPECT_EQ(probe->closed.back(), std::make_pair(GOSTRA_FORM_PAYMENT_REGISTER, GostraReturnValueId{7037}));
}
