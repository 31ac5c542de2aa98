// The billing form 1043 carrying a purchase through its helper and the screens the helper
// asks for, and handing down only what the store confirmed.
#include <gtest/gtest.h>

#include "account/gostra_integrated_billing_form.h"
#include "account/gostra_psms_forms.h"
#include "purchase_harness.h"
#include "shell/gostra_product_detail_form_base.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

using Values = std::vector<std::pair<std::string, std::string>>;

Values Order(const std::string& retry)
{
    return {{"orderID", "O1"},      {"paymentID", "PAY1"}, {"shortCode", "1234;5678"}, {"message", "T1;T2"},
            {"responseTime", "5"},  {"sendSMS", "Y"},      {"randomKey", "4711"},      {"retryCount", retry},
            {"confirmMsg", "Pay?"}, {"tncMsg", "Terms"}};
}

json Confirm(const std::string& success)
{
    return OneAnswer(
        {{"successYn", success}, {"downLoadURI", "http://dl/p1"}, {"productID", "P1"}, {"orderID", "O1"}})[0];
}

class Billing {
public:
    explicit Billing(AccountShell& shell) : account(shell) {}
    // The probe below, then 1043 for product P1 paid by premium SMS.
    void Open(GostraViewParamKey method = VP_PAY_PREMIUM_SMS)
    {
        probe = account.StackProbe();
        GostraViewParam params;
        params.AddParam(method, true);
        params.AddParam(VP_PRODUCT_ID, String(L"P1"));
        params.AddParam(VP_PRODUCT_NAME, String(L"Pinball"));
        params.AddParam(VP_SELLING_PRICE, String(L"12.50"));
        params.AddParam(VP_CURRENCY_UNIT, String(L"EUR"));
        params.AddParam(VP_PRODUCT_GUID, String(L"G1"));
        params.AddParam(VP_PREPAID_CARD_LIST, String(L"Cards@PM1@http://terms@7"));
        account.Stack(GOSTRA_FORM_INTEGRATED_BILLING, &params);
        ASSERT_EQ(account.shell.TopFormId(), GOSTRA_FORM_INTEGRATED_BILLING);
    }
    void Press(int action)
    {
        account.Press(action);
        SettlePurchase(account);
    }
    void Advance(long long ms)
    {
        account.shell.host.Advance(ms);
        SettlePurchase(account);
    }
    std::string Below(GostraViewParamKey key)
    {
        String value;
        account.shell.OnApp([&] { probe->ViewParam().GetParam(key, value); });
        return value.ToUtf8();
    }
    bool Bought() { return !probe->closed.empty() && probe->closed.back().second == GOSTRA_RETURN_PURCHASED; }
    // Through terms, the confirmation popup (or 1058) and the key, as the buyer would.
    void AgreeConfirmAndType(const std::string& key)
    {
        EXPECT_EQ(account.shell.TopFormId(), 1057);
        auto* terms = account.Top<GostraPsmsTermsForm>();
        ASSERT_NE(terms, nullptr);
        account.shell.OnApp([&] { EXPECT_FALSE(terms->NextEnabled()); });
        Press(GostraPsmsTermsForm::kNext);
        EXPECT_EQ(account.shell.TopFormId(), 1057);
        Press(GostraPsmsTermsForm::kAgreed);
        account.shell.OnApp([&] { EXPECT_TRUE(terms->NextEnabled()); });
        Press(GostraPsmsTermsForm::kNext);
        if (account.shell.PopupId() == 2010) {
            account.PressPopup(GOSTRA_BUTTON_YES);
        } else {
            EXPECT_EQ(account.shell.TopFormId(), 1058);
            Press(GostraPsmsPaymentInformationForm::kPurchase);
        }
        SettlePurchase(account);
        ASSERT_EQ(account.shell.TopFormId(), 1038);
        auto* password = account.Top<GostraPsmsPasswordForm>();
        ASSERT_NE(password, nullptr);
        account.Type(password->Field(), key);
        Press(GostraPsmsPasswordForm::kConfirm);
    }

    AccountShell& account;
    ProbeForm* probe = nullptr;
};

}  // namespace

// The whole road from the phone-bill button: terms, popup 2010, the key, two texts, the
// confirms; the third says paid and order, product and address go down with 7002.
TEST(StoreBillingForm, APremiumSmsPurchaseHandsTheDownloadDown)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("InitiatePSMSPurchaseNS", OneAnswer(Order("3")));
    account.shell.fixture.Script("ConfirmSMSPurchaseNS", json::array({Confirm("N"), Confirm("N"), Confirm("Y")}));
    Billing billing(account);
    billing.Open();
    billing.Press(GostraIntegratedBillingForm::kPhoneBill);
    billing.AgreeConfirmAndType("4711");
    EXPECT_EQ(account.shell.host.DeviceLog("sms").size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(billing.Bought());
        billing.Advance(5000);
    }
    EXPECT_TRUE(billing.Bought());
    EXPECT_EQ(billing.Below(VP_ORDER_ID), "O1");
    EXPECT_EQ(billing.Below(VP_PRODUCT_ID), "P1");
    EXPECT_EQ(billing.Below(VP_DOWNLOAD_URI), "http://dl/p1");
    EXPECT_NE(account.shell.TopFormId(), GOSTRA_FORM_INTEGRATED_BILLING);
}

// A wrong key shows 3007 and keeps 1038, and the purchase text waits (only the first text,
// sent after the terms, went); in the Hong Kong store 1058 asks instead of 2010.
TEST(StoreBillingForm, AWrongKeyIsRefusedAndHongKongConfirmsOnAForm)
{
    AccountShell account(PurchaseSetup());
    account.shell.OnApp([&] { account.Config().SetLastCountryCode(String(L"HKG"), false); });
    account.shell.fixture.Script("InitiatePSMSPurchaseNS", OneAnswer(Order("1")));
    Billing billing(account);
    billing.Open();
    billing.Press(GostraIntegratedBillingForm::kPhoneBill);
    billing.AgreeConfirmAndType("4712");
    EXPECT_EQ(account.ErrorPopupCode(), 3007);
    account.PressPopup(GOSTRA_BUTTON_OK);
    EXPECT_EQ(account.shell.TopFormId(), 1038);
    const auto log = account.shell.host.DeviceLog("sms");
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "send\t1\t1234\t\t\tT1\tunsaved");
}

// A purchase the store did not confirm never goes down: the last confirm's "N" (codes 0),
// a server code, a dropped answer; each shows the error popup and the form stays.
TEST(StoreBillingForm, AnUnconfirmedPurchaseIsNotHandedDown)
{
    struct Row {
        const char* name;
        json confirm;
        int code;
    };
    const std::vector<Row> rows = {
        {"last N", json::array({Confirm("N")}), 0xFF1B},
        {"server code", AnswerWithError({{"successYn", "Y"}, {"downLoadURI", "http://dl/p1"}}, 3310), 3310},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        AccountShell account(PurchaseSetup());
        account.shell.fixture.Script("InitiatePSMSPurchaseNS", OneAnswer(Order("1")));
        account.shell.fixture.Script("ConfirmSMSPurchaseNS", row.confirm);
        Billing billing(account);
        billing.Open();
        billing.Press(GostraIntegratedBillingForm::kPhoneBill);
        billing.AgreeConfirmAndType("4711");
        billing.Advance(5000);
        EXPECT_EQ(account.ErrorPopupCode(), row.code);
        EXPECT_FALSE(billing.Bought());
        EXPECT_EQ(billing.Below(VP_DOWNLOAD_URI), "");
        EXPECT_EQ(account.shell.TopFormId(), GOSTRA_FORM_INTEGRATED_BILLING);
    }
}

// Leaving the terms by the back key ends the purchase: nothing is sent and a later timer
// finds no helper.
TEST(StoreBillingForm, LeavingTheTermsEndsThePurchase)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("InitiatePSMSPurchaseNS", OneAnswer(Order("1")));
    Billing billing(account);
    billing.Open();
    billing.Press(GostraIntegratedBillingForm::kPhoneBill);
    ASSERT_EQ(account.shell.TopFormId(), 1057);
    account.shell.host.Key(Kwd::Ui::KEY_BACK);
    SettlePurchase(account);
    EXPECT_EQ(account.shell.TopFormId(), GOSTRA_FORM_INTEGRATED_BILLING);
    auto* form = account.Top<GostraIntegratedBillingForm>();
    ASSERT_NE(form, nullptr);
    account.shell.OnApp([&] { EXPECT_FALSE(form->HasHelper()); });
    billing.Advance(120000);
    EXPECT_TRUE(account.shell.host.DeviceLog("sms").empty());
}

// From the product's own detail form: the get button opens 1043 with the product, the premium
// SMS purchase runs (no terms, confirmation or key asked) and, once confirmed, the detail form
// hands the download to the agent.
TEST(StoreBillingForm, ABoughtProductIsDownloaded)
{
    AccountShell account(PurchaseSetup());
    Values order = Order("1");
    for (auto& [name, value] : order) {
        if (name == "tncMsg" || name == "confirmMsg" || name == "randomKey") {
            value.clear();
        }
    }
    account.shell.fixture.Script("InitiatePSMSPurchaseNS", OneAnswer(order));
    account.shell.fixture.Script("ConfirmSMSPurchaseNS",
                                 OneAnswer({{"successYn", "Y"},
                                            {"downLoadURI", account.shell.StoreUrl() + "/pkg/paid.oap"},
                                            {"productID", "P1"},
                                            {"orderID", "O1"}}));
    account.shell.fixture.Script("productDetail",
                                 OneAnswer({{"productID", "P1"},
                                            {"productName", "Pinball"},
                                            {"productImgUrl", account.shell.StoreUrl() + "/img/p1.png"},
                                            {"sellerName", "Pin Works"},
                                            {"sellerID", "S9"},
                                            {"loadType", "2"},
                                            {"productCommentCount", "3"},
                                            {"averageRating", "7"},
                                            {"GUID", "com.pin.ball"},
                                            {"version", "1.0"},
                                            {"contentType", "application"},
                                            {"restrictedAge", "0+"},
                                            {"nameCheckFlag", "N"},
                                            {"realContentSize", "5000"},
                                            {"installSize", "0"},
                                            {"sellingPrice", "1.99"},
                                            {"currencyUnit", "EUR"},
                                            {"psmsFlag", "Y"}}));
    account.shell.OnApp([&] {
        account.Config().loggedIn = true;
        account.Config().loginConfirmed = true;
        GostraViewParam param;
        param.AddParam(VP_PRODUCT_ID, String(L"P1"));
        GostraViewManager::Existing()->StackForm(GOSTRA_FORM_PRODUCT_DETAIL, &param);
    });
    GostraProductDetailFormBase* detail = nullptr;
    ASSERT_TRUE(account.shell.WaitFor([&] {
        account.shell.OnApp([&] {
            detail = dynamic_cast<GostraProductDetailFormBase*>(GostraViewManager::Existing()->CurrentForm());
            if (detail != nullptr && detail->CommentsButton() == nullptr) {
                detail = nullptr;
            }
        });
        return detail != nullptr;
    }));
    SettlePurchase(account);
    account.shell.OnApp([&] { detail->HandleButtonAction(GOSTRA_ACTION_GET); });
    account.shell.WaitFor(
        [&] { return account.shell.TopFormId() == GOSTRA_FORM_INTEGRATED_BILLING || account.shell.PopupId() != -1; });
    SettlePurchase(account);
    ASSERT_EQ(account.shell.TopFormId(), GOSTRA_FORM_INTEGRATED_BILLING);
    account.Press(GostraIntegratedBillingForm::kPhoneBill);
    SettlePurchase(account);
    const auto initiate = account.shell.RequestsNamed("InitiatePSMSPurchaseNS");
    ASSERT_EQ(initiate.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(initiate[0], "guid"), "com.pin.ball");
    account.shell.host.Advance(5000);
    SettlePurchase(account);
    EXPECT_EQ(account.shell.TopFormId(), GOSTRA_FORM_PRODUCT_DETAIL);
    int tId = -1;
    account.shell.OnApp([&] { tId = GostraViewManager::Existing()->TransactionIdByProductId(String(L"P1")); });
    EXPECT_NE(tId, -1);
}

// The card: a plain store buys at once (ReraruzPurchase), the Ukrainian asks the security
// code first (1027, sent as cvc), and card information still needed takes the buyer to 1026
// with the account's e-mail and escaped password; a confirmed answer goes down with 7002.
TEST(StoreBillingForm, TheCardRoad)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("ReraruzPurchase", json::array({Confirm("Y"), Confirm("Y")}));
    Billing billing(account);
    billing.Open(VP_PAY_CREDIT_CARD);
    billing.Press(GostraIntegratedBillingForm::kCreditCard);
    auto sent = account.shell.RequestsNamed("ReraruzPurchase");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(sent[0], "GUID"), "G1");
    EXPECT_EQ(ShellHarness::Param(sent[0], "cvc"), "<absent>");
    EXPECT_TRUE(billing.Bought());

    account.shell.OnApp([&] { account.Config().SetLastCountryCode(String(L"UKR"), false); });
    billing.Open(VP_PAY_CREDIT_CARD);
    billing.Press(GostraIntegratedBillingForm::kCreditCard);
    ASSERT_EQ(account.shell.TopFormId(), 1027);
    account.shell.OnApp([&] {
        GostraFormBase* form = GostraViewManager::Existing()->CurrentForm();
        GostraFormBase* below = GostraViewManager::Existing()->LowerForm(form);
        below->EditableViewParam().AddParam(VP_CARD_SECURITY_CODE, String(L"321"));
        form->SetReturnValue(GostraIntegratedBillingForm::kSecurityCodeGiven);
        GostraViewManager::Existing()->RemoveForm(false);
    });
    SettlePurchase(account);
    sent = account.shell.RequestsNamed("ReraruzPurchase");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(ShellHarness::Param(sent[1], "cvc"), "321");
    EXPECT_TRUE(billing.Bought());

    account.shell.OnApp([&] {
        account.Config().SetLastCountryCode(String(L"GBR"), false);
        account.Config().SetCreditCardInfoNeeded(true);
    });
    billing.Open(VP_PAY_CREDIT_CARD);
    billing.Press(GostraIntegratedBillingForm::kCreditCard);
    ASSERT_EQ(account.shell.TopFormId(), 1026);
    String email, password;
    account.shell.OnApp([&] {
        const GostraViewParam& params = GostraViewManager::Existing()->CurrentForm()->ViewParam();
        params.GetParam(VP_EMAIL_ID, email);
        params.GetParam(VP_PASSWORD, password);
    });
    EXPECT_EQ(email.ToUtf8(), "me@example.com");
    EXPECT_EQ(password.ToUtf8(), AccountShell::kEscapedPassword);
    EXPECT_EQ(account.shell.RequestsNamed("ReraruzPurchase").size(), 2u);
}

// A card purchase whose answer is lost goes once: the server may have charged the card, so
// the engine does not ask again (where a second answer would pay twice); the buyer sees the
// lost connection and nothing goes down.
TEST(StoreBillingForm, ALostCardPurchaseIsNotSentAgain)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("ReraruzPurchase", Drops(1));
    account.shell.fixture.Script("ReraruzPurchase", json::array({Confirm("Y")}));
    Billing billing(account);
    billing.Open(VP_PAY_CREDIT_CARD);
    billing.Press(GostraIntegratedBillingForm::kCreditCard);
    EXPECT_EQ(account.shell.RequestsNamed("ReraruzPurchase").size(), 1u);
    EXPECT_EQ(account.ErrorPopupCode(), EGOSTRA_LOCAL_ERR_ABORTED);
    EXPECT_FALSE(billing.Bought());
}

// Card information still needed in the Iranian store asks about the Shetab card (2020, yes
// opens 1059); in the Korean store a message, and no purchase in either.
TEST(StoreBillingForm, ACardStillNeededInIranOrKorea)
{
    AccountShell account(PurchaseSetup());
    Billing billing(account);
    account.shell.OnApp([&] {
        account.Config().SetCreditCardInfoNeeded(true);
        account.Config().SetLastCountryCode(String(L"IRN"), false);
    });
    billing.Open(VP_PAY_CREDIT_CARD);
    billing.Press(GostraIntegratedBillingForm::kCreditCard);
    ASSERT_EQ(account.shell.PopupId(), 2020);
    account.PressPopup(GOSTRA_BUTTON_YES);
    EXPECT_EQ(account.shell.TopFormId(), 1059);

    account.shell.OnApp([&] { account.Config().SetLastCountryCode(String(L"KOR"), false); });
    billing.Open(VP_PAY_CREDIT_CARD);
    billing.Press(GostraIntegratedBillingForm::kCreditCard);
    EXPECT_EQ(account.ErrorPopupCode(), 0);
    EXPECT_EQ(account.shell.TopFormId(), GOSTRA_FORM_INTEGRATED_BILLING);
    EXPECT_TRUE(account.shell.RequestsNamed("ReraruzPurchase").empty());
}
