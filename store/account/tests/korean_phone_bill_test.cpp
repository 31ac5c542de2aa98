// The Korean phone bill: form 1056 in both modes, and the purchase through the billing form.
#include <gtest/gtest.h>

#include "account/gostra_integrated_billing_form.h"
#include "account/gostra_korean_psms_purchase_form.h"
#include "purchase_harness.h"

using Kwd::Base::String;
using nlohmann::json;

// Only a "KT" number in international form loses its country code; a short one is left whole.
TEST(StoreKoreanPhoneBill, TheDetectedNumberIsDomesticOnlyFromPlus82)
{
    struct Row {
        const char *msisdn, *operatorName, *shown;
    };
    for (const Row& row : {Row{"+821012345678", "KT", "01012345678"}, Row{"01012345678", "KT", "01012345678"},
                           Row{"+8", "KT", "+8"}, Row{"", "KT", ""}, Row{"+821012345678", "SKT", "+821012345678"},
                           Row{"+821012345678", "kt", "+821012345678"}}) {
        SCOPED_TRACE(row.msisdn);
        EXPECT_EQ(GostraKoreanPsmsPurchaseForm::DetectedNumber(String(row.msisdn), String(row.operatorName)).ToUtf8(),
                  row.shown);
    }
}

namespace {

ProbeForm* OpenKoreanBilling(AccountShell& account)
{
    account.shell.OnApp([&] { account.Config().SetLastCountryCode(String(L"KOR"), false); });
    ProbeForm* probe = account.StackProbe();
    GostraViewParam params;
    params.AddParam(VP_PAY_PREMIUM_SMS, true);
    params.AddParam(VP_PRODUCT_ID, String(L"P1"));
    params.AddParam(VP_PRODUCT_GUID, String(L"G1"));
    params.AddParam(VP_SELLING_PRICE, String(L"1000"));
    params.AddParam(VP_RENTAL_TERM_LIST, String(L"7D;30D"));
    account.Stack(GOSTRA_FORM_INTEGRATED_BILLING, &params);
    account.Press(GostraIntegratedBillingForm::kPhoneBill);
    return probe;
}

void FillIdentity(AccountShell& account, GostraKoreanPsmsPurchaseForm* form)
{
    account.Type(form->FrontField(), "900101");
    account.Type(form->BackField(), "1234567");
}

}  // namespace

// Detected mode: the SIM's KT number in domestic form; Purchase only after 6 + 7 digits and
// the terms; the MicroPurchase carries that number, "U" and the SIM's operator, no otp.
TEST(StoreKoreanPhoneBill, TheDetectedNumberPays)
{
    AccountShell account(PurchaseSetup("KT", "+821012345678"));
    account.shell.fixture.Script("MicroPurchase",
                                 OneAnswer({{"orderID", "O1"}, {"downloadUri", "http://dl/k"}, {"productID", "P1"}}));
    ProbeForm* probe = OpenKoreanBilling(account);
    ASSERT_EQ(account.shell.TopFormId(), 1056);
    auto* form = account.Top<GostraKoreanPsmsPurchaseForm>();
    ASSERT_NE(form, nullptr);
    account.shell.OnApp([&] {
        String terms;
        form->ViewParam().GetParam(VP_RENTAL_TERM_LIST, terms);
        EXPECT_EQ(terms.ToUtf8(), "7D;30D");
        EXPECT_FALSE(form->TypedMode());
        EXPECT_EQ(form->DetectedButton()->GetText().ToUtf8(), "01012345678(KT)");
        EXPECT_FALSE(form->PurchaseEnabled());
    });
    FillIdentity(account, form);
    account.shell.OnApp([&] { EXPECT_FALSE(form->PurchaseEnabled()); });
    account.Press(GostraKoreanPsmsPurchaseForm::kAccepted);
    account.shell.OnApp([&] { EXPECT_TRUE(form->PurchaseEnabled()); });
    account.Press(GostraKoreanPsmsPurchaseForm::kCleared);
    account.shell.OnApp([&] { EXPECT_FALSE(form->PurchaseEnabled()); });
    account.Press(GostraKoreanPsmsPurchaseForm::kPurchase);
    EXPECT_EQ(account.shell.TopFormId(), 1056);
    account.Press(GostraKoreanPsmsPurchaseForm::kAccepted);
    account.Press(GostraKoreanPsmsPurchaseForm::kPurchase);
    SettlePurchase(account);
    const auto sent = account.shell.RequestsNamed("MicroPurchase");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(sent[0], "authPNum"), "01012345678");
    EXPECT_EQ(ShellHarness::Param(sent[0], "authNID"), "9001011234567");
    EXPECT_EQ(ShellHarness::Param(sent[0], "usimCD"), "U");
    EXPECT_EQ(ShellHarness::Param(sent[0], "typeCD"), "U");
    EXPECT_EQ(ShellHarness::Param(sent[0], "carrier"), "KT");
    EXPECT_EQ(ShellHarness::Param(sent[0], "otp"), "");
    ASSERT_FALSE(probe->closed.empty());
    EXPECT_EQ(probe->closed.back().second, GOSTRA_RETURN_PURCHASED);
}

// Typed mode after "another number": the code request (typeCD "A") needs the number first;
// the purchase carries "K", "K", the chosen carrier and the code as otp.
TEST(StoreKoreanPhoneBill, ATypedNumberNeedsItsCode)
{
    AccountShell account(PurchaseSetup("KT", "+821012345678"));
    account.shell.fixture.Script("MicroPurchase",
                                 json::array({OneAnswer({{"orderID", ""}})[0],
                                              OneAnswer({{"orderID", "O1"}, {"downloadUri", "http://dl/k"}})[0]}));
    ProbeForm* probe = OpenKoreanBilling(account);
    auto* form = account.Top<GostraKoreanPsmsPurchaseForm>();
    ASSERT_NE(form, nullptr);
    account.Press(GostraKoreanPsmsPurchaseForm::kOtherNumber);
    EXPECT_EQ(account.shell.PopupId(), GOSTRA_POPUP_YES_NO);
    account.PressPopup(GOSTRA_BUTTON_YES);
    account.shell.OnApp([&] {
        EXPECT_TRUE(form->TypedMode());
        EXPECT_EQ(form->DetectedButton(), nullptr);
        EXPECT_EQ(form->CarrierButton()->GetText().ToUtf8(), "SKT");
    });
    account.Press(GostraKoreanPsmsPurchaseForm::kRequestCode);
    EXPECT_EQ(account.ErrorPopupCode(), 0);
    account.PressPopup(GOSTRA_BUTTON_OK);
    EXPECT_TRUE(account.shell.RequestsNamed("MicroPurchase").empty());
    account.shell.OnApp([&] { form->OnPopupClosed(2024, GOSTRA_RETURN_CARRIER_LGT); });
    account.Type(form->PhoneField(), "01099998888");
    FillIdentity(account, form);
    account.Press(GostraKoreanPsmsPurchaseForm::kAccepted);
    account.shell.OnApp([&] { EXPECT_FALSE(form->PurchaseEnabled()); });
    account.Press(GostraKoreanPsmsPurchaseForm::kRequestCode);
    SettlePurchase(account);
    auto sent = account.shell.RequestsNamed("MicroPurchase");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(sent[0], "typeCD"), "A");
    EXPECT_EQ(ShellHarness::Param(sent[0], "usimCD"), "K");
    EXPECT_EQ(ShellHarness::Param(sent[0], "carrier"), "LGT");
    EXPECT_EQ(ShellHarness::Param(sent[0], "authPNum"), "01099998888");
    EXPECT_EQ(account.ErrorPopupCode(), 0);
    account.PressPopup(GOSTRA_BUTTON_OK);
    account.Type(form->CodeField(), "4321");
    account.Press(GostraKoreanPsmsPurchaseForm::kPurchase);
    SettlePurchase(account);
    sent = account.shell.RequestsNamed("MicroPurchase");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(ShellHarness::Param(sent[1], "usimCD"), "K");
    EXPECT_EQ(ShellHarness::Param(sent[1], "typeCD"), "K");
    EXPECT_EQ(ShellHarness::Param(sent[1], "otp"), "4321");
    EXPECT_EQ(ShellHarness::Param(sent[1], "carrier"), "LGT");
    EXPECT_EQ(ShellHarness::Param(sent[1], "authPNum"), "01099998888");
    ASSERT_FALSE(probe->closed.empty());
    EXPECT_EQ(probe->closed.back().second, GOSTRA_RETURN_PURCHASED);
}
