// The payment method popup 2001 and the operator's charge popup 2002.
#include <gtest/gtest.h>

#include "account/gostra_billing_popups.h"
#include "account/gostra_integrated_billing_form.h"
#include "purchase_harness.h"
#include "shell/gostra_view_util.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

struct Offer {
    bool card, psms, cyberCash, prepaid, directBill, discounted;
    const char *discountedPrice, *phoneBill, *cardPrice;
};

GostraViewParam SelectParams(const Offer& offer)
{
    GostraViewParam params;
    params.AddParam(VP_PAY_CREDIT_CARD, offer.card);
    params.AddParam(VP_PAY_PREMIUM_SMS, offer.psms);
    params.AddParam(VP_PAY_CYBER_CASH, offer.cyberCash);
    params.AddParam(VP_PAY_PREPAID_CARD, offer.prepaid);
    params.AddParam(VP_PAY_OPERATOR_BILL, offer.directBill);
    params.AddParam(VP_DISCOUNT_PHONE_BILL_FLAG, offer.discounted);
    params.AddParam(VP_DISCOUNT_PHONE_BILL_PRICE, String(offer.discountedPrice));
    params.AddParam(VP_CURRENCY_UNIT, String(L"EUR"));
    params.AddParam(VP_PHONE_BILL_PRICE, String(offer.phoneBill));
    params.AddParam(VP_PAYMENT_SELECT_PRICE, String(offer.cardPrice));
    return params;
}

}  // namespace

// Buttons by the flags: order phone bill, card, CyberCash, prepaid, cancel; 90 pixels and a
// price line on phone bill and card only when the phone-bill price (the discounted one when
// discounted) differs from the card's; direct billing wins the phone-bill button.
TEST(StorePaymentSelectPopup, ButtonsFollowTheOffer)
{
    struct Row {
        const char* name;
        Offer offer;
        std::vector<std::pair<int, int>> buttons;  // action, height
        int press;
        GostraReturnValueId value;
    };
    const std::vector<Row> rows = {
        {"card only", {true, false, false, false, false, false, "", "1", "1"}, {{5006, 60}, {5005, 60}}, 5006, 7001},
        {"sms, same price",
         {true, true, false, false, false, false, "", "1.99", "1.99"},
         {{5007, 60}, {5006, 60}, {5005, 60}},
         5007,
         7002},
        {"direct bill discounted",
         {true, false, false, false, true, true, "0.99", "1.99", "1.99"},
         {{5010, 90}, {5006, 90}, {5005, 60}},
         5010,
         7003},
        {"both phone bills",
         {false, true, false, false, true, false, "", "1", "1"},
         {{5010, 60}, {5005, 60}},
         5005,
         7000},
        {"all",
         {true, true, true, true, false, false, "", "1", "1"},
         {{5007, 60}, {5006, 60}, {5008, 60}, {5009, 60}, {5005, 60}},
         5009,
         7007},
    };
    AccountShell account(AccountSetup());
    ProbeForm* probe = account.StackProbe();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const GostraViewParam params = SelectParams(row.offer);
        account.shell.OnApp([&] { GostraViewManager::Existing()->OpenPopup(2001, &params); });
        account.shell.Settle();
        std::vector<std::pair<int, int>> built;
        account.shell.OnApp([&] {
            auto* popup = dynamic_cast<GostraPaymentSelectPopup*>(GostraViewManager::Existing()->CurrentPopup());
            ASSERT_NE(popup, nullptr);
            for (const auto& button : popup->Buttons()) {
                built.emplace_back(button.action, button.height);
            }
        });
        EXPECT_EQ(built, row.buttons);
        account.PressPopup(row.press);
        EXPECT_EQ(account.shell.PopupId(), -1);
        (void)probe;
    }
    // One key missing: the popup is not shown.
    GostraViewParam partial = SelectParams(rows[0].offer);
    partial.RemoveParam(VP_PAYMENT_SELECT_PRICE);
    account.shell.OnApp([&] { GostraViewManager::Existing()->OpenPopup(2001, &partial); });
    account.shell.Settle();
    EXPECT_NE(account.shell.PopupId(), 2001);
}

// The operator's message by its exact code, the price (rental over discounted over plain)
// put where the template says, and the button height from the texts.
TEST(StoreDirectBillPopup, TheMessageFollowsTheOperator)
{
    struct Row {
        const char* code;
        const char* firstId;
        bool discounted;
        const char* rental;
        const char* price;
    };
    const std::vector<Row> rows = {
        {"SFR", "IDS_VENDRA_POP_SFR_PHONE_BILL_MSG_SFR", false, nullptr, "1.99"},
        {"sfr", "IDS_VENDRA_POP_YOUR_PURCHASE_WILL_BE_ADDED_TO_YOUR_PHONE_BILL_MSG_1", true, nullptr, "0.99"},
        {"BOG",
         "IDS_VENDRA_POP_YOUR_PURCHASE_WILL_BE_ADDED_TO_YOUR_BOUYGUES_TELECOM_PHONE_BILL_OR_DEBITED_FROM_YOUR_PREPAID_"
         "ACCOUNT_BOG",
         true, "3.00", "3.00"},
        {"", "IDS_VENDRA_POP_YOUR_PURCHASE_WILL_BE_ADDED_TO_YOUR_PHONE_BILL_MSG_1", false, nullptr, "1.99"},
    };
    AccountShell account(AccountSetup());
    account.StackProbe();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        GostraViewParam params;
        params.AddParam(VP_CURRENCY_UNIT, String(L"EUR"));
        params.AddParam(VP_DISCOUNT_PHONE_BILL_FLAG, row.discounted);
        params.AddParam(VP_DISCOUNT_PHONE_BILL_PRICE, String(L"0.99"));
        params.AddParam(VP_PHONE_BILL_PRICE, String(L"1.99"));
        params.AddParam(VP_DIRECT_BILL_TEXT, String(row.code));
        if (row.rental != nullptr) {
            params.AddParam(VP_RENTAL_TERM_PRICE, String(row.rental));
        }
        account.shell.OnApp([&] { GostraViewManager::Existing()->OpenPopup(2002, &params); });
        account.shell.Settle();
        account.shell.OnApp([&] {
            auto* popup = dynamic_cast<GostraDirectBillPopup*>(GostraViewManager::Existing()->CurrentPopup());
            ASSERT_NE(popup, nullptr);
            EXPECT_EQ(popup->FirstMessage(), GostraViewUtil::LocalizedString(String(row.firstId)));
            const String price =
                GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String(L"EUR"), String(row.price));
            int at = -1;
            EXPECT_EQ(popup->SecondMessage().IndexOf(price, 0, at), E_SUCCESS);
            EXPECT_GE(at, 0);
            EXPECT_EQ(popup->ButtonHeight(), 80);
        });
        account.PressPopup(GostraDirectBillPopup::kNo);
        EXPECT_EQ(account.shell.PopupId(), -1);
    }
}

// A rental's term price is the one 2002 asks the buyer to pay to the operator.
TEST(StoreBillingForm, TheOperatorIsAskedForTheRentalTermsPrice)
{
    AccountShell account(PurchaseSetup());
    account.shell.fixture.Script("InitiateOptBillingPurchase",
                                 OneAnswer({{"orderID", "O1"},
                                            {"paymentID", "PAY1"},
                                            {"optUrl", account.shell.StoreUrl() + "/bill/start"},
                                            {"retryCount", "0"}}));
    account.StackProbe();
    GostraViewParam params;
    params.AddParam(VP_PAY_OPERATOR_BILL, true);
    params.AddParam(VP_PRODUCT_ID, String(L"P1"));
    params.AddParam(VP_SELLING_PRICE, String(L"3"));
    params.AddParam(VP_CURRENCY_UNIT, String(L"EUR"));
    params.AddParam(VP_RENTAL_TERM_PRICE, String(L"7"));
    account.Stack(GOSTRA_FORM_INTEGRATED_BILLING, &params);
    account.Press(GostraIntegratedBillingForm::kPhoneBill);
    SettlePurchase(account);
    ASSERT_EQ(account.shell.PopupId(), 2002);
    account.shell.OnApp([&] {
        auto* popup = dynamic_cast<GostraDirectBillPopup*>(GostraViewManager::Existing()->CurrentPopup());
        ASSERT_NE(popup, nullptr);
        const std::string second = popup->SecondMessage().ToUtf8();
        auto price = [](const wchar_t* value) {
            return GostraViewUtil::FormattedPriceStringFromCurrencyAndPriceString(String(L"EUR"), String(value))
                .ToUtf8();
        };
        EXPECT_NE(second.find(price(L"7")), std::string::npos) << second;
        EXPECT_EQ(second.find(price(L"3")), std::string::npos) << second;
    });
    account.PressPopup(GostraDirectBillPopup::kNo);
}

// Operator billing from the billing form: 2002 first; yes calls the operator, the confirm
// says paid and the download goes down.
TEST(StoreBillingForm, OperatorBillingAsksThenBuys)
{
    AccountShell account(PurchaseSetup());
    const std::string billing = account.shell.StoreUrl() + "/bill/start";
    account.shell.fixture.Script(
        "InitiateOptBillingPurchase",
        OneAnswer({{"orderID", "O1"}, {"paymentID", "PAY1"}, {"optUrl", billing}, {"retryCount", "0"}}));
    account.shell.fixture.Script(
        "ConfirmOptBillingPurchase",
        OneAnswer({{"successYn", "Y"}, {"downLoadURI", "http://dl/o"}, {"orderID", "O1"}, {"productID", "P1"}}));
    ProbeForm* probe = account.StackProbe();
    GostraViewParam params;
    params.AddParam(VP_PAY_OPERATOR_BILL, true);
    params.AddParam(VP_PRODUCT_ID, String(L"P1"));
    params.AddParam(VP_SELLING_PRICE, String(L"1.99"));
    params.AddParam(VP_CURRENCY_UNIT, String(L"EUR"));
    account.Stack(GOSTRA_FORM_INTEGRATED_BILLING, &params);
    account.Press(GostraIntegratedBillingForm::kPhoneBill);
    SettlePurchase(account);
    ASSERT_EQ(account.shell.PopupId(), 2002);
    EXPECT_TRUE(account.shell.RequestsNamed("ConfirmOptBillingPurchase").empty());
    account.PressPopup(GostraDirectBillPopup::kYes);
    account.shell.WaitFor([&] { return !probe->closed.empty(); });
    SettlePurchase(account);
    ASSERT_FALSE(probe->closed.empty());
    EXPECT_EQ(probe->closed.back().second, GOSTRA_RETURN_PURCHASED);
    String uri;
    account.shell.OnApp([&] { probe->ViewParam().GetParam(VP_DOWNLOAD_URI, uri); });
    EXPECT_EQ(uri.ToUtf8(), "http://dl/o");
}
