// The card forms of a signed-in account: the entry forms' rules, the card change (1028)
// with its removal popup 2008, and the card registered with a sign-in (1026).
#include <gtest/gtest.h>

#include "account/gostra_card_value_forms.h"
#include "account/gostra_expire_date.h"
#include "account/gostra_payment_modify_form.h"
#include "account/gostra_payment_register_and_login_form.h"
#include "account/account_controls.h"
#include "account_harness.h"
#include "shell/gostra_popup_base.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

constexpr GostraFormId kCardChange = 1028;
constexpr GostraFormId kCardAtSignIn = 1026;

GostraPaymentRegisterForm* OpenCardChange(AccountShell& account)
{
    account.shell.OnApp([&] {
        account.Config().loggedIn = true;
        account.Config().SetUserId(String(L"u-1"));
    });
    account.Stack(kCardChange);
    return account.Top<GostraPaymentRegisterForm>();
}

// The company as the card type form leaves it.
void ChooseType(AccountShell& account, GostraPaymentRegisterForm* card)
{
    account.shell.OnApp([&] {
        card->EditableViewParam().AddParam(VP_CARD_TYPE, String(L"V1"));
        card->EditableViewParam().AddParam(VP_CARD_TYPE_NAME, String(L"Visa"));
        card->OnUpperFormClosed(1050, 7060);
    });
}

GostraViewParam SignInKeys()
{
    GostraViewParam params;
    params.AddParam(VP_EMAIL_ID, String(L"me@example.com"));
    params.AddParam(VP_PASSWORD, String(AccountShell::kEscapedPassword));
    return params;
}

}  // namespace

// Saving checks only that the type, number and code are there (5004), then the expiry
// (5003); the soft key of 1026 checks the first three only (5008).
TEST(StoreCardForms, SavingAsksForWhatIsMissing)
{
    AccountShell account(AccountSetup());
    struct Row {
        const char* name;
        bool type, number, code, expiry;
        int action;
        GostraFormId form;
        int code_shown;
    };
    const Row rows[] = {
        {"Nothing", false, false, false, false, GostraPaymentRegisterForm::kSave, kCardChange, 5004},
        {"NoCode", true, true, false, true, GostraPaymentRegisterForm::kSave, kCardChange, 5004},
        {"NoNumberNorExpiry", true, false, true, false, GostraPaymentRegisterForm::kSave, kCardChange, 5004},
        {"NoExpiry", true, true, true, false, GostraPaymentRegisterForm::kSave, kCardChange, 5003},
        {"SoftkeyNoCode", true, true, false, true, GOSTRA_ACTION_SOFTKEY_FIRST, kCardAtSignIn, 5008},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GostraViewParam keys = SignInKeys();
        account.Stack(row.form, &keys);
        auto* card = account.Top<GostraPaymentRegisterForm>();
        ASSERT_NE(card, nullptr);
        if (row.type) {
            ChooseType(account, card);
        }
        if (row.number) {
            account.EnterValue(card, 0, 1, "4111");
        }
        if (row.code) {
            account.EnterValue(card, 0, 2, "12");
        }
        if (row.expiry) {
            account.EnterExpiry(card, "3", "2015");
        }
        account.Press(row.action);
        EXPECT_EQ(account.ErrorPopupCode(), row.code_shown);
        account.PressPopup(GOSTRA_BUTTON_OK);
        EXPECT_TRUE(account.shell.RequestsNamed("creditCardRegister").empty());
        EXPECT_TRUE(account.shell.RequestsNamed("login").empty());
        account.shell.OnApp([] { GostraViewManager::Existing()->RemoveForm(false); });
        account.shell.Settle();
    }
}

// The month field keeps 1 to 12 while typed and when left; the number takes 16 digits at
// most, the code 3; an empty value is refused with its message and writes nothing.
TEST(StoreCardForms, TheEntryFormsKeepTheirValuesInBounds)
{
    AccountShell account(AccountSetup());
    GostraPaymentRegisterForm* card = OpenCardChange(account);
    ASSERT_NE(card, nullptr);
    struct Month {
        const char* typed;
        const char* whileTyped;
        const char* left;
    };
    for (const Month& row : {Month{"00", "01", "01"}, Month{"13", "12", "12"}, Month{"99", "12", "12"},
                             Month{"0", "0", "01"}, Month{"7", "7", "7"}}) {
        SCOPED_TRACE(row.typed);
        account.TapRow(*card, card->List(), 1, 0);
        auto* expiry = account.Top<GostraExpireDate>();
        ASSERT_NE(expiry, nullptr);
        account.Type(expiry->MonthField(), row.typed);
        std::string month;
        account.shell.OnApp([&] { month = expiry->MonthField()->GetText().ToUtf8(); });
        EXPECT_EQ(month, row.whileTyped);
        account.Type(expiry->YearField(), "2015");
        account.shell.OnApp([&] { month = expiry->MonthField()->GetText().ToUtf8(); });
        EXPECT_EQ(month, row.left);
        account.Press(GostraExpireDate::kSave);
        EXPECT_EQ(account.Shown(card, 1, 0), std::to_string(std::stoi(row.left)) + "/2015");
    }
    // Saved without leaving the month field, a "0" is kept in range all the same.
    account.TapRow(*card, card->List(), 1, 0);
    auto* expiry = account.Top<GostraExpireDate>();
    ASSERT_NE(expiry, nullptr);
    account.Type(expiry->YearField(), "2016");
    account.Type(expiry->MonthField(), "0");
    account.Press(GostraExpireDate::kSave);
    EXPECT_EQ(account.Shown(card, 1, 0), "1/2016");
    struct Field {
        int item;
        const char* typed;
        const char* kept;
    };
    for (const Field& row : {Field{1, "41112222333344445", "4111222233334444"}, Field{2, "1234", "123"}}) {
        SCOPED_TRACE(row.typed);
        account.TapRow(*card, card->List(), 0, row.item);
        auto* entry = account.Top<GostraSingleCardValueForm>();
        ASSERT_NE(entry, nullptr);
        account.Type(entry->Field(), row.typed);
        std::string text;
        account.shell.OnApp([&] { text = entry->Field()->GetText().ToUtf8(); });
        EXPECT_EQ(text, row.kept);
        account.Press(GostraAccountControls::kKeypadBack);
    }
    // Left back, the earlier values stay; an empty save is refused and writes nothing.
    EXPECT_EQ(account.Shown(card, 0, 1), "");
    account.TapRow(*card, card->List(), 0, 1);
    account.Press(GostraSingleCardValueForm::kSave);
    std::string message;
    account.shell.OnApp([&] {
        String text;
        GostraViewManager::Existing()->CurrentPopup()->ViewParam().GetParam(VP_MESSAGE_TEXT, text);
        message = text.ToUtf8();
    });
    EXPECT_EQ(message, "Invalid card number");
    EXPECT_EQ(account.ErrorPopupCode(), 0);
    account.PressPopup(GOSTRA_BUTTON_OK);
    EXPECT_EQ(account.shell.TopFormId(), 1051);
    account.shell.OnApp([&] { EXPECT_FALSE(card->ViewParam().HasParam(VP_CARD_NUMBER)); });
}

namespace {

// A whole card entered on a card form: type V1, number, code 123, March 2015.
void EnterCard(AccountShell& account, GostraPaymentRegisterForm* card)
{
    ChooseType(account, card);
    account.EnterValue(card, 0, 1, "4111222233334444");
    account.EnterValue(card, 0, 2, "123");
    account.EnterExpiry(card, "3", "2015");
}

}  // namespace

// 1028 registers the new card with the month as typed ("3"); its answer closes the form
// with 7015 and leaves the configuration as it was.
TEST(StoreCardForms, TheCardChangeSendsTheCardAsStored)
{
    AccountShell account(AccountSetup());
    ProbeForm* probe = account.StackProbe();
    GostraPaymentRegisterForm* card = OpenCardChange(account);
    ASSERT_NE(card, nullptr);
    EnterCard(account, card);
    account.Press(GostraPaymentRegisterForm::kSave);
    account.shell.WaitFor([&] { return account.shell.TopFormId() != kCardChange; });
    const auto sent = account.shell.RequestsNamed("creditCardRegister");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["scheme"], "https");
    for (auto [name, value] :
         {std::pair{"cardType", "V1"}, std::pair{"cardNum", "4111222233334444"}, std::pair{"cvs", "123"},
          std::pair{"expirationMonth", "3"}, std::pair{"expirationYear", "2015"}, std::pair{"testPurchaseYn", "N"}}) {
        EXPECT_EQ(ShellHarness::Param(sent[0], name), value) << name;
    }
    ASSERT_FALSE(probe->closed.empty());
    EXPECT_EQ(probe->closed.back(), std::make_pair(kCardChange, GostraReturnValueId{7015}));
    account.shell.OnApp([&] { EXPECT_FALSE(account.Config().creditCardInfoNeeded); });
}

// Popup 2008: no changes nothing; yes (twice, before the answer) sends one removal; the
// removal marks the card needed, and its message closes the form. A refusal shows the
// server's code and keeps the form; an engine failure closes popup and form.
TEST(StoreCardForms, RemovingTheCardGoesOnceAndEndsByItsOutcome)
{
    AccountShell account(AccountSetup());
    account.shell.fixture.Script(
        "resetReraruzSetting",
        json::array({json::object({{"kind", "hold"}, {"then", json::object()}}), json::object({{"returnCode", 5051}}),
                     json::object({{"kind", "drop"}}), json::object({{"kind", "drop"}})}));
    ProbeForm* probe = account.StackProbe();
    GostraPaymentRegisterForm* card = OpenCardChange(account);
    ASSERT_NE(card, nullptr);
    auto openQuestion = [&] {
        account.TapRow(*card, card->List(), 2, 0);
        return account.shell.PopupId() == 2008;
    };
    ASSERT_TRUE(openQuestion());
    account.PressPopup(GOSTRA_BUTTON_NO);
    EXPECT_EQ(account.shell.PopupId(), -1);
    EXPECT_EQ(account.shell.TopFormId(), kCardChange);

    ASSERT_TRUE(openQuestion());
    // The answer is held: the popup waits for one removal, not two, whatever reached the
    // stand-in so far. The presses do not settle, which would wait out the hold itself
    // whenever the removal reached the stand-in first.
    for (int press = 0; press < 2; ++press) {
        account.shell.OnApp([&] {
            GostraPopupBase* popup = GostraViewManager::Existing()->CurrentPopup();
            ASSERT_NE(popup, nullptr);
            popup->HandleButtonAction(GOSTRA_BUTTON_YES);
        });
        account.shell.host.RunUntilIdle();
    }
    account.shell.OnApp([&] {
        GostraPopupBase* popup = GostraViewManager::Existing()->CurrentPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->ExpectedCount(), 1);
    });
    account.shell.WaitFor([&] { return account.shell.RequestsNamed("resetReraruzSetting").size() == 1; });
    account.shell.fixture.Release();
    account.shell.WaitFor([&] { return account.ErrorPopupCode() == 0; });
    const auto resets = account.shell.RequestsNamed("resetReraruzSetting");
    ASSERT_EQ(resets.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(resets[0], "userID"), "u-1");
    account.shell.OnApp([&] { EXPECT_TRUE(account.Config().creditCardInfoNeeded); });
    EXPECT_EQ(account.shell.TopFormId(), kCardChange);
    account.PressPopup(GOSTRA_BUTTON_OK);
    ASSERT_FALSE(probe->closed.empty());
    EXPECT_EQ(probe->closed.back(), std::make_pair(kCardChange, GostraReturnValueId{-1}));

    // Refused: the server's code in place of the question; the form stays.
    account.shell.OnApp([&] { account.Config().creditCardInfoNeeded = false; });
    card = OpenCardChange(account);
    ASSERT_TRUE(openQuestion());
    account.PressPopup(GOSTRA_BUTTON_YES);
    account.shell.WaitFor([&] { return account.ErrorPopupCode() == 5051; });
    EXPECT_EQ(account.ErrorPopupCode(), 5051);
    account.PressPopup(GOSTRA_BUTTON_OK);
    EXPECT_EQ(account.shell.TopFormId(), kCardChange);
    account.shell.OnApp([&] { EXPECT_FALSE(account.Config().creditCardInfoNeeded); });

    // No answer at all: popup and form close together, nothing said.
    ASSERT_TRUE(openQuestion());
    account.PressPopup(GOSTRA_BUTTON_YES);
    account.shell.WaitFor([&] { return account.shell.TopFormId() != kCardChange; });
    account.shell.Settle();
    EXPECT_EQ(account.shell.PopupId(), -1);
    // The engine tries a dropped document twice.
    EXPECT_TRUE(account.shell.WaitFor([&] { return account.shell.RequestsNamed("resetReraruzSetting").size() >= 4; }));
    EXPECT_EQ(account.shell.RequestsNamed("resetReraruzSetting").size(), 4u);
    account.shell.OnApp([&] { EXPECT_FALSE(account.Config().creditCardInfoNeeded); });
}

// 1026 registers the card with a sign-in asking for card information, without the IMEI; the
// kept sign-in clears the card-needed setting and closes with 7015.
TEST(StoreCardForms, TheCardAtSignInLogsInWithTheCard)
{
    AccountShell account(AccountSetup());
    account.shell.fixture.Script("login", OneAnswer({{"userID", "u-1"}, {"realAge", "30"}}));
    ProbeForm* probe = account.StackProbe();
    account.shell.OnApp([&] { account.Config().creditCardInfoNeeded = true; });
    GostraViewParam keys = SignInKeys();
    account.Stack(kCardAtSignIn, &keys);
    auto* card = account.Top<GostraPaymentRegisterForm>();
    ASSERT_NE(card, nullptr);
    account.shell.OnApp([&] { EXPECT_EQ(card->GetGroupCount(), 2); });
    EnterCard(account, card);
    account.Press(GostraPaymentRegisterForm::kSave);
    account.shell.WaitFor([&] { return account.shell.TopFormId() != kCardAtSignIn; });
    const auto logins = account.shell.RequestsNamed("login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]["scheme"], "https");
    for (auto [name, value] :
         {std::pair{"reqCardInfoYn", "Y"}, std::pair{"imei", "<absent>"}, std::pair{"emailID", "me@example.com"},
          std::pair{"password", AccountShell::kEscapedPassword}, std::pair{"cardType", "V1"},
          std::pair{"cardNum", "4111222233334444"}, std::pair{"cvs", "123"}, std::pair{"expirationMonth", "3"},
          std::pair{"expirationYear", "2015"}}) {
        EXPECT_EQ(ShellHarness::Param(logins[0], name), value) << name;
    }
    ASSERT_FALSE(probe->closed.empty());
    EXPECT_EQ(probe->closed.back(), std::make_pair(kCardAtSignIn, GostraReturnValueId{7015}));
    account.shell.OnApp([&] {
        EXPECT_FALSE(account.Config().creditCardInfoNeeded);
        EXPECT_TRUE(account.Config().loggedIn);
    });
}

namespace {

// A card-at-sign-in form whose sign-in cannot be kept.
class UnkeptSignInForm : public GostraPaymentRegisterAndLoginForm {
protected:
    result StoreSignIn(CGostraRespSpecBase*) override { return E_FAILURE; }
};

}  // namespace

// A sign-in that could not be kept leaves card information needed and the form open.
TEST(StoreCardForms, AnUnkeptSignInLeavesTheCardNeeded)
{
    AccountShell account(AccountSetup());
    account.shell.fixture.Script("login", OneAnswer({{"userID", "u-1"}}));
    account.shell.OnApp([&] { account.Config().creditCardInfoNeeded = true; });
    ASSERT_TRUE(account.StackCreated(new UnkeptSignInForm(), kCardAtSignIn, SignInKeys()));
    auto* card = account.Top<GostraPaymentRegisterForm>();
    ASSERT_NE(card, nullptr);
    EnterCard(account, card);
    account.Press(GostraPaymentRegisterForm::kSave);
    ASSERT_TRUE(account.WaitForAnswers());
    EXPECT_EQ(account.shell.RequestsNamed("login").size(), 1u);
    EXPECT_EQ(account.shell.TopFormId(), kCardAtSignIn);
    account.shell.OnApp([&] { EXPECT_TRUE(account.Config().creditCardInfoNeeded); });
}
