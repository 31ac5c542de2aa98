// The voucher registration (1023 over the voucher list 1021) and the secret number asked
// before a card purchase (1027).
#include <gtest/gtest.h>

#include "account/account_controls.h"
#include "account/gostra_coupon_list_form.h"
#include "account/gostra_coupon_register_form.h"
#include "account/gostra_payment_information_form.h"
#include "account_harness.h"

using Kwd::Base::String;
using nlohmann::json;

// The code goes in upper case and escaped once ("ab&c" arrives as "AB&C"); a refusal shows
// the server's code and keeps the form; an acceptance closes it and reloads the list; an
// empty code is refused by an information box and sends nothing.
TEST(StoreVoucher, ARegisteredVoucherReloadsTheList)
{
    AccountShell account(AccountSetup());
    account.shell.fixture.Script("customerCouponRegister",
                                 json::array({json::object({{"returnCode", 4031}}), json::object()}));
    account.Stack(1021);
    auto* list = account.Top<GostraCouponListForm>();
    ASSERT_NE(list, nullptr);
    for (int action : {GostraCouponListForm::kRegister, GOSTRA_ACTION_SOFTKEY_FIRST}) {
        account.Press(action);
        EXPECT_EQ(account.shell.TopFormId(), 1023);
        account.Press(GostraAccountControls::kKeypadBack);
        EXPECT_EQ(account.shell.TopFormId(), 1021);
    }
    account.Press(GostraCouponListForm::kRegister);
    auto* form = account.Top<GostraCouponRegisterForm>();
    ASSERT_NE(form, nullptr);
    std::thread empty([&] { account.Press(GostraCouponRegisterForm::kRegister); });
    ASSERT_TRUE(account.shell.WaitFor(
        [&] { return account.shell.LogHas("information box: IDS_VENDRA_POP_INVALID_VOUCHER_CODE"); }));
    account.shell.host.Key(Kwd::Ui::KEY_BACK);
    empty.join();
    EXPECT_TRUE(account.shell.RequestsNamed("customerCouponRegister").empty());

    account.Type(form->CodeField(), "ab&c");
    account.Press(GostraCouponRegisterForm::kRegister);
    account.shell.WaitFor([&] { return account.ErrorPopupCode() == 4031; });
    account.PressPopup(GOSTRA_BUTTON_OK);
    EXPECT_EQ(account.shell.TopFormId(), 1023);
    int loads = 0;
    account.shell.OnApp([&] { loads = list->LoadCount(); });
    account.Press(GostraCouponRegisterForm::kRegister);
    account.shell.WaitFor([&] { return account.shell.TopFormId() == 1021; });
    account.shell.Settle();
    const auto sent = account.shell.RequestsNamed("customerCouponRegister");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(ShellHarness::Param(sent[0], "couponCode"), "AB&C");
    EXPECT_EQ(ShellHarness::Param(sent[1], "couponCode"), "AB&C");
    account.shell.OnApp([&] { EXPECT_EQ(list->LoadCount(), loads + 1); });
}

// 1027 writes the typed number under 100058 of the form below and returns 7020; an empty
// field shows 65313. The picture, label and title follow the store.
TEST(StorePaymentInformation, TheNumberGoesToTheFormBelow)
{
    AccountShell account(AccountSetup());
    ProbeForm* probe = account.StackProbe();
    struct Row {
        const char* country;
        bool picture;
        const char* title;
    };
    for (const Row& row : {Row{"UKR", true, "Security code"}, Row{"IRN", false, "PIN2"}, Row{"GBR", false, ""}}) {
        SCOPED_TRACE(row.country);
        account.shell.OnApp([&] { account.Config().SetLastCountryCode(String(row.country), false); });
        account.Stack(1027);
        auto* form = account.Top<GostraPaymentInformationForm>();
        ASSERT_NE(form, nullptr);
        account.shell.OnApp([&] {
            EXPECT_EQ(form->HasPicture(), row.picture);
            EXPECT_EQ(form->Field()->GetTitleText().ToUtf8(), row.title);
            EXPECT_TRUE(form->Field()->IsKeypadOpened());
        });
        account.Press(GostraPaymentInformationForm::kConfirm);
        EXPECT_EQ(account.ErrorPopupCode(), 65313);
        account.PressPopup(GOSTRA_BUTTON_OK);
        account.Type(form->Field(), "4321");
        account.Press(GostraAccountControls::kKeypadConfirm);
        EXPECT_EQ(probe->closed.back(), std::make_pair(GostraFormId{1027}, GostraReturnValueId{7020}));
        account.shell.OnApp([&] {
            String code;
            EXPECT_EQ(probe->ViewParam().GetParam(VP_CARD_SECURITY_CODE, code), E_SUCCESS);
            EXPECT_EQ(code.ToUtf8(), "4321");
            probe->EditableViewParam().WipeParam(VP_CARD_SECURITY_CODE);
        });
    }
    // Left by the keypad's back: nothing written.
    account.Stack(1027);
    account.Press(GostraAccountControls::kKeypadBack);
    EXPECT_EQ(probe->closed.back(), std::make_pair(GostraFormId{1027}, GostraReturnValueId{7000}));
    account.shell.OnApp([&] { EXPECT_FALSE(probe->ViewParam().HasParam(VP_CARD_SECURITY_CODE)); });
}
