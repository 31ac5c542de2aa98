// The prepaid card road through the billing form (balance check, 1041, 1040) and the
// CyberCash form 1039.
#include <gtest/gtest.h>

#include "account/gostra_integrated_billing_form.h"
#include "account/gostra_prepaid_and_cash_forms.h"
#include "purchase_harness.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

// `rentalPrice`: the price of the rental term the product detail chose ("" for a sale).
ProbeForm* OpenBilling(AccountShell& account, bool cyberCash = false, const wchar_t* rentalPrice = L"")
{
    account.shell.OnApp([&] { account.Config().SetCurrencyUnitHasPenny(true, false); });
    ProbeForm* probe = account.StackProbe();
    GostraViewParam params;
    params.AddParam(cyberCash ? VP_PAY_CYBER_CASH : VP_PAY_PREPAID_CARD, true);
    params.AddParam(VP_PRODUCT_ID, String(L"P1"));
    params.AddParam(VP_PRODUCT_NAME, String(L"Pinball"));
    params.AddParam(VP_SELLING_PRICE, String(L"12.50"));
    params.AddParam(VP_CURRENCY_UNIT, String(L"EUR"));
    params.AddParam(VP_PRODUCT_GUID, String(L"G1"));
    params.AddParam(VP_PREPAID_CARD_LIST, String(L"Cards@PM1@http://terms/one@7;Other@PM2@http://terms/two@8"));
    params.AddParam(VP_CYBER_CASH, String(L"A@a1@u1;B@b1@u2"));
    if (*rentalPrice != L'\0') {
        params.AddParam(VP_RENTAL_TERM_PRICE, String(rentalPrice));
    }
    account.Stack(GOSTRA_FORM_INTEGRATED_BILLING, &params);
    return probe;
}

bool Contains(const String& text, const char* part) { return text.ToUtf8().find(part) != std::string::npos; }

}  // namespace

// One card that covers the price and two cards that share it: 1041 shows each balance and
// what it gives, in the order of the balance information; Purchase buys with PM1.
TEST(StorePrepaidPurchase, TheCardsShareThePrice)
{
    struct Row {
        const char* info;
        std::vector<const char*> shown;
    };
    for (const Row& row :
         {Row{"C1@30.00", {"C1", "30.00", "12.50"}}, Row{"C1@5.00;C2@20.00", {"5.00", "7.50", "20.00"}}}) {
        SCOPED_TRACE(row.info);
        AccountShell account(PurchaseSetup());
        account.shell.fixture.Script("checkPrepaidCard", OneAnswer({{"balanceInfo", row.info}}));
        account.shell.fixture.Script(
            "PrepaidCardPurchase", OneAnswer({{"successYn", "Y"}, {"downLoadURI", "http://dl/p"}, {"orderID", "O9"}}));
        ProbeForm* probe = OpenBilling(account);
        account.Press(GostraIntegratedBillingForm::kPrepaidCard);
        SettlePurchase(account);
        ASSERT_EQ(account.shell.TopFormId(), 1041);
        auto* form = account.Top<GostraPrepaidCardPurchaseForm>();
        ASSERT_NE(form, nullptr);
        String text;
        account.shell.OnApp([&] { text = form->CardText(); });
        for (const char* part : row.shown) {
            EXPECT_TRUE(Contains(text, part)) << text.ToUtf8();
        }
        account.Press(GostraPrepaidCardPurchaseForm::kPurchase);
        SettlePurchase(account);
        const auto bought = account.shell.RequestsNamed("PrepaidCardPurchase");
        ASSERT_EQ(bought.size(), 1u);
        EXPECT_EQ(ShellHarness::Param(bought[0], "paymentMethodID"), "PM1");
        ASSERT_FALSE(probe->closed.empty());
        EXPECT_EQ(probe->closed.back().second, GOSTRA_RETURN_PURCHASED);
    }
}

// A prepaid answer that does not say paid downloads nothing.
TEST(StorePrepaidPurchase, AnAnswerWithoutSuccessIsNotAPurchase)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("checkPrepaidCard", OneAnswer({{"balanceInfo", "C1@30.00"}}));
    account.shell.fixture.Script("PrepaidCardPurchase",
                                 OneAnswer({{"successYn", "N"}, {"downLoadURI", "http://dl/p"}}));
    ProbeForm* probe = OpenBilling(account);
    account.Press(GostraIntegratedBillingForm::kPrepaidCard);
    SettlePurchase(account);
    account.Press(GostraPrepaidCardPurchaseForm::kPurchase);
    SettlePurchase(account);
    EXPECT_TRUE(probe->closed.empty());
    EXPECT_EQ(account.ErrorPopupCode(), 0xFF1B);
}

// One card short of the price: the message, then 1040 with the shortfall; its checks in
// order, then the registration of the selected provider, the confirmation, and the balance
// asked again.
TEST(StorePrepaidPurchase, AShortCardLeadsToARegistration)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script(
        "checkPrepaidCard",
        json::array({OneAnswer({{"balanceInfo", "C1@5.00"}})[0], OneAnswer({{"balanceInfo", "C1@5.00;N1@10.00"}})[0]}));
    OpenBilling(account);
    account.Press(GostraIntegratedBillingForm::kPrepaidCard);
    SettlePurchase(account);
    EXPECT_EQ(account.ErrorPopupCode(), 0);
    account.PressPopup(GOSTRA_BUTTON_OK);
    ASSERT_EQ(account.shell.TopFormId(), 1040);
    auto* form = account.Top<GostraPrepaidCardRegisterForm>();
    ASSERT_NE(form, nullptr);
    String shortfall;
    account.shell.OnApp([&] { form->ViewParam().GetParam(VP_PREPAID_CARD_NUMBER, shortfall); });
    EXPECT_EQ(shortfall.ToUtf8(), "7");
    account.shell.OnApp([&] { form->ValueField()->SetText(String(L"10")); });
    account.Type(form->NumberField(), "123456");
    account.Type(form->PasswordField(), "99");
    EXPECT_TRUE(account.shell.RequestsNamed("registerPrepaidCard").empty());
    account.Press(GostraPrepaidCardRegisterForm::kAccepted);
    account.Press(GostraPrepaidCardRegisterForm::kRegister);
    SettlePurchase(account);
    const auto registered = account.shell.RequestsNamed("registerPrepaidCard");
    ASSERT_EQ(registered.size(), 1u);
    EXPECT_EQ(ParamLines(registered[0]),
              (std::vector<std::string>{"cardNumber=123456", "cardPassword=99", "cardValue=10", "cardCorpSEQ=7"}));
    EXPECT_EQ(account.ErrorPopupCode(), 0);
    account.PressPopup(GOSTRA_BUTTON_OK);
    SettlePurchase(account);
    EXPECT_EQ(account.shell.RequestsNamed("checkPrepaidCard").size(), 2u);
    EXPECT_EQ(account.shell.TopFormId(), 1041);
}

// The registration's checks, first failing one shown, the form kept: empty value, number,
// password, unticked terms; a value under the shortfall (empty too) is 5521 whatever else.
TEST(StorePrepaidRegister, ChecksComeInOrder)
{
    struct Row {
        const char *shortfall, *value, *number, *password;
        bool terms;
        int code;
    };
    const std::vector<Row> rows = {
        {"0", "", "", "", false, 5514},      {"0", "10", "", "", false, 5513}, {"0", "10", "1", "", false, 5511},
        {"0", "10", "1", "2", false, 65298}, {"3", "2", "1", "2", true, 5521}, {"3", "", "1", "2", true, 5521},
    };
    AccountShell account(PurchaseSetup());
    account.StackProbe();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        GostraViewParam params;
        params.AddParam(VP_PREPAID_CARD_LIST, String(L"Cards@PM1@http://terms/one@7"));
        params.AddParam(VP_PREPAID_CARD_NUMBER, String(row.shortfall));
        params.AddParam(VP_CURRENCY_UNIT, String(L"EUR"));
        account.Stack(1040, &params);
        auto* form = account.Top<GostraPrepaidCardRegisterForm>();
        ASSERT_NE(form, nullptr);
        account.shell.OnApp([&] {
            form->ValueField()->SetText(String(row.value));
            form->NumberField()->SetText(String(row.number));
            form->PasswordField()->SetText(String(row.password));
        });
        if (row.terms) {
            account.Press(GostraPrepaidCardRegisterForm::kAccepted);
        }
        account.Press(GostraPrepaidCardRegisterForm::kRegister);
        EXPECT_EQ(account.ErrorPopupCode(), row.code);
        account.PressPopup(GOSTRA_BUTTON_OK);
        EXPECT_EQ(account.shell.TopFormId(), 1040);
        account.Press(GostraPrepaidCardRegisterForm::kCancel);
    }
    EXPECT_TRUE(account.shell.RequestsNamed("registerPrepaidCard").empty());
}

// A CyberCash purchase whose answer is lost is not sent again (the cash may be spent): one
// request, the lost connection shown, nothing bought.
TEST(StoreCyberCash, ALostPurchaseIsNotSentAgain)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("CyberCashPurchase", Drops(1));
    account.shell.fixture.Script("CyberCashPurchase", OneAnswer({{"successYn", "Y"}, {"downLoadURI", "http://dl/c"}}));
    ProbeForm* probe = OpenBilling(account, true);
    account.Press(GostraIntegratedBillingForm::kCyberCash);
    auto* form = account.Top<GostraCyberCashPurchaseForm>();
    ASSERT_NE(form, nullptr);
    account.Type(form->IdField(), "me");
    account.Type(form->PasswordField(), "pw");
    account.Press(GostraCyberCashPurchaseForm::kPurchase);
    SettlePurchase(account);
    EXPECT_EQ(account.shell.RequestsNamed("CyberCashPurchase").size(), 1u);
    EXPECT_EQ(account.ErrorPopupCode(), EGOSTRA_LOCAL_ERR_ABORTED);
    EXPECT_TRUE(probe->closed.empty() || probe->closed.back().second != GOSTRA_RETURN_PURCHASED);
}

// In the Chinese store the Purchase soft key goes on to the voucher selection (1022), which
// gets 1041's own parameters and the card's payment method; the footer button, and the soft
// key elsewhere, buy at once.
TEST(StorePrepaidPurchase, TheChineseSoftKeyGoesToTheVoucherSelection)
{
    struct Row {
        const wchar_t* country;
        int action;
        bool toVouchers;
    };
    for (const Row& row :
         {Row{L"CHN", GOSTRA_ACTION_SOFTKEY_FIRST, true}, Row{L"CHN", GostraPrepaidCardPurchaseForm::kPurchase, false},
          Row{L"GBR", GOSTRA_ACTION_SOFTKEY_FIRST, false}}) {
        SCOPED_TRACE(String(row.country).ToUtf8() + " " + std::to_string(row.action));
        AccountShell account(PurchaseSetup());
        account.shell.fixture.Script("checkPrepaidCard", OneAnswer({{"balanceInfo", "C1@30.00"}}));
        account.shell.fixture.Script(
            "PrepaidCardPurchase", OneAnswer({{"successYn", "Y"}, {"downLoadURI", "http://dl/p"}, {"orderID", "O9"}}));
        OpenBilling(account);
        account.Press(GostraIntegratedBillingForm::kPrepaidCard);
        SettlePurchase(account);
        ASSERT_EQ(account.shell.TopFormId(), 1041);
        account.shell.OnApp([&] { account.Config().SetLastCountryCode(String(row.country), false); });
        account.Press(row.action);
        SettlePurchase(account);
        EXPECT_EQ(account.shell.RequestsNamed("PrepaidCardPurchase").size(), row.toVouchers ? 0u : 1u);
        if (!row.toVouchers) {
            continue;
        }
        ASSERT_EQ(account.shell.TopFormId(), 1022);
        account.shell.OnApp([&] {
            GostraViewManager* manager = GostraViewManager::Existing();
            const GostraViewParam& params = manager->CurrentForm()->ViewParam();
            String method, product, cards;
            params.GetParam(VP_PAYMENT_ITEM_ID, method);
            params.GetParam(VP_PRODUCT_ID, product);
            params.GetParam(VP_PREPAID_CARD_TEXT, cards);
            EXPECT_EQ(method.ToUtf8(), "PM1");
            EXPECT_EQ(product.ToUtf8(), "P1");
            EXPECT_EQ(cards.ToUtf8(), "C1@30.00");
            EXPECT_EQ(manager->LowerForm(manager->CurrentForm())->FormId(), GOSTRA_FORM_INTEGRATED_BILLING);
        });
    }
}

// A rental pays its term's price, not the product's: 1041 deducts 3.00 and the purchase
// carries it.
TEST(StorePrepaidPurchase, ARentalPaysItsTermsPrice)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("checkPrepaidCard", OneAnswer({{"balanceInfo", "C1@30.00"}}));
    account.shell.fixture.Script("PrepaidCardPurchase",
                                 OneAnswer({{"successYn", "Y"}, {"downLoadURI", "http://dl/p"}, {"orderID", "O9"}}));
    OpenBilling(account, false, L"3.00");
    account.Press(GostraIntegratedBillingForm::kPrepaidCard);
    SettlePurchase(account);
    ASSERT_EQ(account.shell.TopFormId(), 1041);
    auto* form = account.Top<GostraPrepaidCardPurchaseForm>();
    ASSERT_NE(form, nullptr);
    String text;
    account.shell.OnApp([&] { text = form->CardText(); });
    EXPECT_TRUE(Contains(text, "3.00")) << text.ToUtf8();
    EXPECT_FALSE(Contains(text, "12.50")) << text.ToUtf8();
    account.Press(GostraPrepaidCardPurchaseForm::kPurchase);
    SettlePurchase(account);
    const auto sent = account.shell.RequestsNamed("PrepaidCardPurchase");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(sent[0], "paymentAmountPrice"), "3.00");
}

// CyberCash: the first provider selected with its help address; B chosen changes it; an
// empty id shows 5500 before 5300; Purchase writes b1 and CyberCashPurchase carries it.
TEST(StoreCyberCash, TheChosenProviderPays)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("CyberCashPurchase",
                                 OneAnswer({{"successYn", "Y"}, {"downLoadURI", "http://dl/c"}, {"orderID", "O3"}}));
    ProbeForm* probe = OpenBilling(account, true);
    account.Press(GostraIntegratedBillingForm::kCyberCash);
    ASSERT_EQ(account.shell.TopFormId(), 1039);
    auto* form = account.Top<GostraCyberCashPurchaseForm>();
    ASSERT_NE(form, nullptr);
    auto help = [&] {
        std::string text;
        account.shell.OnApp([&] { text = form->HelpLabel()->GetText().ToUtf8(); });
        return text;
    };
    EXPECT_NE(help().find(": u1"), std::string::npos);
    account.shell.OnApp([&] { form->Picker()->SetSelectedItemIndex(1); });
    EXPECT_NE(help().find(": u2"), std::string::npos);
    account.Press(GostraCyberCashPurchaseForm::kPurchase);
    EXPECT_EQ(account.ErrorPopupCode(), 5500);
    account.PressPopup(GOSTRA_BUTTON_OK);
    account.Type(form->IdField(), "me");
    account.Press(GostraCyberCashPurchaseForm::kPurchase);
    EXPECT_EQ(account.ErrorPopupCode(), 5300);
    account.PressPopup(GOSTRA_BUTTON_OK);
    account.Type(form->PasswordField(), "pw");
    account.Press(GostraCyberCashPurchaseForm::kPurchase);
    SettlePurchase(account);
    const auto sent = account.shell.RequestsNamed("CyberCashPurchase");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ParamLines(sent[0]),
              (std::vector<std::string>{"productID=P1", "imei=356938035643809", "GUID=G1", "paymentAmountPrice=12.50",
                                        "paymentMethodID=b1", "cashID=me", "cashPW=pw", "rentalTerm="}));
    ASSERT_FALSE(probe->closed.empty());
    EXPECT_EQ(probe->closed.back().second, GOSTRA_RETURN_PURCHASED);
}
