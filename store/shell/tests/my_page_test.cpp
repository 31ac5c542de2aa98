// My page (form 1016): its table for each sign-in state and store, the sign-in gate, and
// the item performed after the sign-in wherever the sign-in moved it.
#include <gtest/gtest.h>

#include "engine/gostra_util.h"
#include "shell/gostra_my_page_form.h"
#include "shell_harness.h"

using Kwd::Base::String;

namespace {

GostraViewManager& Views() { return *GostraViewManager::Existing(); }
GostraMyPageListForm* MyPage() { return dynamic_cast<GostraMyPageListForm*>(Views().CurrentForm()); }

std::vector<int> Actions()
{
    std::vector<int> actions;
    for (int i = 0; i < MyPage()->ItemCount(); ++i) {
        actions.push_back(MyPage()->ActionAt(i));
    }
    return actions;
}

void Tap(int index)
{
    MyPage()->OnListViewItemStateChanged(*MyPage()->ListViewControl(), index, -1,
                                         Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
}

const char* kAccount = "[identity]\nlogin_id=me@example.com\npassword=secret\n";

}  // namespace

TEST(StoreMyPage, TheTableFollowsTheSignInTheStoreAndTheFlags)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.profile = kAccount;
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
    struct Row {
        const char* name;
        const char* country;
        bool signedIn;
        bool cardNeeded;
        int sns;
        bool ad;
        std::vector<int> actions;
    };
    const Row rows[] = {
        {"SignedOut", "GBR", false, false, 0, false, {2021, 2022, 2023, 2028, 2031}},
        {"SignedOutSnsAd", "GBR", false, false, 3, true, {2021, 2022, 2023, 2024, 2025, 2028, 2029, 2031}},
        {"SignedInCard", "GBR", true, false, 0, false, {2021, 2022, 2023, 2027, 2030, 2028, 2031}},
        {"SignedInNoCard", "GBR", true, true, 1, false, {2021, 2022, 2023, 2026, 2024, 2030, 2028, 2031}},
        {"IranWithCard", "IRN", true, false, 0, false, {2021, 2022, 2023, 2033, 2034, 2030, 2028, 2031}},
        {"IranWithoutCard", "IRN", true, true, 0, false, {2021, 2022, 2023, 2032, 2030, 2028, 2031}},
        {"KoreanNoCardItem", "KOR", true, false, 0, false, {2021, 2022, 2023, 2030, 2028, 2031}},
        {"Largest", "IRN", true, false, 3, true, {2021, 2022, 2023, 2033, 2034, 2024, 2025, 2030, 2028, 2029, 2031}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shell.OnApp([&] {
            CGostraConfiguration* config = CGostraUtil::ExistingConfig();
            config->SetLastCountryCode(String(row.country), false);
            config->loggedIn = row.signedIn;
            config->creditCardInfoNeeded = row.cardNeeded;
            config->snsServiceCapability = row.sns;
            config->addMobEnable = row.ad;
            if (MyPage() == nullptr) {
                ASSERT_EQ(Views().StackForm(GOSTRA_FORM_MY_PAGE, nullptr), E_SUCCESS);
            }
            MyPage()->RefreshSignInOutState();
            EXPECT_EQ(Actions(), row.actions);
            EXPECT_EQ(MyPage()->DisplayPanel()->GetHeight(), row.signedIn ? 150 : 100);
            EXPECT_EQ(MyPage()->ListViewControl()->GetY(), row.signedIn ? 150 : 100);
            // An action the table lacks is absent, not the slot after the table.
            const bool hasPush = row.signedIn;
            EXPECT_EQ(MyPage()->GetSpecificItemIndex(MY_PAGE_PUSH) >= 0, hasPush);
            EXPECT_EQ(MyPage()->GetSpecificItemIndex(MY_PAGE_REGISTER_SHETAB) >= 0,
                      row.signedIn && row.cardNeeded && std::string(row.country) == "IRN");
        });
    }
}

// Signed out, a tap on an item that needs the account asks for the sign-in; once signed in
// the tapped item is performed where the sign-in put it (two card items in the Iranian store
// moved it two places, not one).
TEST(StoreMyPage, AGatedItemIsPerformedAfterTheSignInWhereverItMoved)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.profile = kAccount;
    setup.answers.emplace_back("login", OneAnswer({{"userID", "u-1"}, {"realAge", "-1"}}));
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
    struct Row {
        const char* name;
        const char* country;
        int tapped;  // the index tapped while signed out
        GostraFormId formAfter;
    };
    // Signed out the table is 2021, 2022, 2023, 2023+: vouchers at 2 open 1021 after the sign-in
    // in both stores; purchases at 0 open 1017.
    for (const Row& row :
         {Row{"Purchases", "GBR", 0, 1017}, Row{"VouchersIran", "IRN", 2, 1021}, Row{"WishListIran", "IRN", 1, 1044}}) {
        SCOPED_TRACE(row.name);
        const std::size_t loginsBefore = shell.RequestsNamed("login").size();
        shell.OnApp([&] {
            CGostraConfiguration* config = CGostraUtil::ExistingConfig();
            config->SetLastCountryCode(String(row.country), false);
            config->loggedIn = false;
            config->loginConfirmed = false;
            config->snsServiceCapability = 0;
            Views().RemoveAllForms(1);
        });
        shell.Settle();
        shell.OnApp([&] { ASSERT_EQ(Views().StackForm(GOSTRA_FORM_MY_PAGE, nullptr), E_SUCCESS); });
        shell.Settle();
        shell.OnApp([&] { Tap(row.tapped); });
        shell.Settle();
        EXPECT_EQ(shell.PopupId(), GOSTRA_POPUP_SIGN_IN);
        // Accepting: the platform account is signed in, so the login is confirmed first.
        shell.OnApp([&] {
            Views().CurrentPopup()->SetReturnValue(GOSTRA_RETURN_SIGN_IN);
            Views().ClosePopup(GOSTRA_POPUP_SIGN_IN);
        });
        shell.Settle();
        EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_LOGIN_CONFIRM);
        shell.OnApp([&] {
            CGostraUtil::ExistingConfig()->loginConfirmed = true;
            Views().RemoveForm(false);
        });
        shell.WaitFor([&] { return shell.RequestsNamed("login").size() == loginsBefore + 1; });
        shell.WaitFor([&] { return shell.TopFormId() == row.formAfter; });
        shell.Settle();
        EXPECT_EQ(shell.TopFormId(), row.formAfter);
    }
    // In the Iranian store with a card the sign-in adds two items above Facebook (3 -> 5): the
    // item performed is Facebook's, never the deregistration question of position 4.
    shell.OnApp([&] {
        CGostraConfiguration* config = CGostraUtil::ExistingConfig();
        config->loggedIn = false;
        config->creditCardInfoNeeded = false;
        config->snsServiceCapability = 1;
        Views().RemoveAllForms(1);
    });
    shell.Settle();
    shell.OnApp([&] { ASSERT_EQ(Views().StackForm(GOSTRA_FORM_MY_PAGE, nullptr), E_SUCCESS); });
    shell.Settle();
    shell.OnApp([&] {
        ASSERT_EQ(MyPage()->ActionAt(3), MY_PAGE_FACEBOOK);
        Tap(3);
        EXPECT_EQ(MyPage()->RememberedAction(), MY_PAGE_FACEBOOK);
        Views().CurrentPopup()->SetReturnValue(GOSTRA_RETURN_SIGN_IN);
        Views().ClosePopup(GOSTRA_POPUP_SIGN_IN);
    });
    shell.Settle();
    const std::size_t logins = shell.RequestsNamed("login").size();
    shell.OnApp([&] {
        CGostraUtil::ExistingConfig()->loginConfirmed = true;
        Views().RemoveForm(false);
    });
    shell.WaitFor([&] { return shell.RequestsNamed("login").size() == logins + 1; });
    shell.WaitFor([&] {
        int remembered = 0;
        shell.OnApp([&] { remembered = MyPage() != nullptr ? MyPage()->RememberedAction() : 0; });
        return remembered == -1;
    });
    shell.Settle();
    shell.OnApp([&] {
        ASSERT_NE(MyPage(), nullptr);
        EXPECT_EQ(MyPage()->ActionAt(5), MY_PAGE_FACEBOOK);
        EXPECT_EQ(MyPage()->ActionAt(4), MY_PAGE_DEREGISTER_SHETAB);
    });
    EXPECT_NE(shell.PopupId(), 2021);
}
