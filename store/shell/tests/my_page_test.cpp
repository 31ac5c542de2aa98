// My page (form 1016): its table for each sign-in state and store, the sign-in gate, and
// the item performed after the sign-in wherever the sign-in moved it.
#include <functional>

#include <gtest/gtest.h>

#include "engine/gostra_push_manager.h"
#include "engine/gostra_util.h"
#include "kwd/host/push.h"
#include "kwd/social/lifelogger.h"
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

namespace {

// A tap on a switch: the list flips its check, then tells the form.
void TapSwitch(MyPageItemActionId action, bool nowChecked)
{
    const int index = MyPage()->GetSpecificItemIndex(action);
    ASSERT_GE(index, 0);
    MyPage()->ListViewControl()->SetItemChecked(index, nowChecked);
    MyPage()->OnListViewItemStateChanged(
        *MyPage()->ListViewControl(), index, -1,
        nowChecked ? Kwd::Ui::Controls::LIST_ITEM_STATUS_CHECKED : Kwd::Ui::Controls::LIST_ITEM_STATUS_UNCHECKED);
}

bool SwitchShownChecked(MyPageItemActionId action)
{
    const int index = MyPage()->GetSpecificItemIndex(action);
    return index >= 0 && MyPage()->ListViewControl()->IsItemChecked(index);
}

// The life log's switches, in the order installation, usage, browsing, search.
std::string LifeLogSwitches()
{
    Kwd::Social::Lifelogger logger;
    logger.Construct();
    std::string switches;
    for (auto type : {Kwd::Social::LIFELOG_TYPE_APP_INSTALLATION, Kwd::Social::LIFELOG_TYPE_APP_USAGE,
                      Kwd::Social::LIFELOG_TYPE_WEB_BROWSING, Kwd::Social::LIFELOG_TYPE_WEB_SEARCH}) {
        switches += logger.IsLoggingEnabled(type) ? '1' : '0';
    }
    return switches;
}

const char* kAdCheckPath = "/api/checkoptin?did=dev-7&mcc=450";
const char* kAdOptOutPath = "/api/optout?did=dev-7";

std::size_t RequestsTo(ShellHarness& shell, const std::string& path)
{
    std::size_t count = 0;
    for (const auto& request : shell.fixture.Requests()) {
        count += request.value("path", "") == path;
    }
    return count;
}

// The ad service's answers come outside the store's own requests: waited for by their effect.
void WaitOnApp(ShellHarness& shell, const std::function<bool()>& condition)
{
    shell.WaitFor([&] {
        bool met = false;
        shell.OnApp([&] { met = condition(); });
        return met;
    });
}

}  // namespace

// The ad preference: asked at every creation, even with the item hidden; an opt-out the
// service refuses (500) or drops turns the item, the selection, the setting and the life
// log back on.
TEST(StoreMyPage, TheAdPreferenceFollowsTheServiceAndIsRestoredWhenRefused)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.profile = std::string(kAccount) + "device_id=dev-7\n";
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
    using nlohmann::json;
    // Hidden item, check says "<optin>" then something else: disabled, still applied.
    shell.fixture.Script(kAdCheckPath, json::array({json::object({{"body", "<r><optin>yes</optin></r>"}}),
                                                    json::object({{"body", "<r><optin>true</optin></r>"}})}));
    shell.OnApp([&] {
        CGostraUtil::ExistingConfig()->addMobEnable = false;
        CGostraUtil::ExistingConfig()->SetAdPrefEnableSelected(true);
        ASSERT_EQ(Views().StackForm(GOSTRA_FORM_MY_PAGE, nullptr), E_SUCCESS);
    });
    const auto waitOnApp = [&](const std::function<bool()>& condition) { WaitOnApp(shell, condition); };
    shell.WaitFor([&] { return RequestsTo(shell, kAdCheckPath) == 1; });
    waitOnApp([] { return !CGostraUtil::ExistingConfig()->adPrefEnableSelected; });
    shell.OnApp([&] {
        EXPECT_EQ(MyPage()->GetSpecificItemIndex(MY_PAGE_AD_PREFERENCES), -1);
        EXPECT_FALSE(MyPage()->AdPrefSelected());
        EXPECT_FALSE(CGostraUtil::ExistingConfig()->adPrefEnableSelected);
        EXPECT_EQ(LifeLogSwitches().substr(1), "000");
        CGostraUtil::ExistingConfig()->addMobEnable = true;
        Views().RemoveAllForms(1);
        ASSERT_EQ(Views().StackForm(GOSTRA_FORM_MY_PAGE, nullptr), E_SUCCESS);
    });
    shell.WaitFor([&] { return RequestsTo(shell, kAdCheckPath) == 2; });
    waitOnApp([] { return SwitchShownChecked(MY_PAGE_AD_PREFERENCES); });
    shell.OnApp([&] {
        EXPECT_TRUE(SwitchShownChecked(MY_PAGE_AD_PREFERENCES));
        EXPECT_TRUE(CGostraUtil::ExistingConfig()->adPrefEnableSelected);
        EXPECT_EQ(LifeLogSwitches().substr(1), "111");
    });
    struct Row {
        const char* name;
        json answer;
    };
    for (const Row& row : {Row{"Refused", json::object({{"status", 500}, {"body", "no"}})},
                           Row{"Dropped", json::object({{"kind", "drop"}})}}) {
        SCOPED_TRACE(row.name);
        const std::size_t before = RequestsTo(shell, kAdOptOutPath);
        shell.fixture.Script(kAdOptOutPath, json::array({row.answer}));
        shell.OnApp([&] {
            TapSwitch(MY_PAGE_AD_PREFERENCES, false);
            // Until the answer the form holds the choice.
            EXPECT_FALSE(MyPage()->AdPrefSelected());
            EXPECT_FALSE(CGostraUtil::ExistingConfig()->adPrefEnableSelected);
        });
        shell.WaitFor([&] { return RequestsTo(shell, kAdOptOutPath) == before + 1; });
        waitOnApp([] { return MyPage()->AdPrefSelected(); });
        shell.OnApp([&] {
            EXPECT_TRUE(SwitchShownChecked(MY_PAGE_AD_PREFERENCES));
            EXPECT_TRUE(CGostraUtil::ExistingConfig()->adPrefEnableSelected);
            EXPECT_EQ(LifeLogSwitches().substr(1), "111");
            EXPECT_EQ(MyPage()->ProcessingCount(), 0);
        });
    }
    // Accepted: off stays off, and so does the log.
    shell.fixture.Script(kAdOptOutPath, json::array({json::object({{"body", "ok"}})}));
    shell.OnApp([&] { TapSwitch(MY_PAGE_AD_PREFERENCES, false); });
    shell.WaitFor([&] { return RequestsTo(shell, kAdOptOutPath) == 3; });
    waitOnApp([] { return MyPage()->ProcessingCount() == 0; });
    shell.OnApp([&] {
        EXPECT_FALSE(SwitchShownChecked(MY_PAGE_AD_PREFERENCES));
        EXPECT_FALSE(CGostraUtil::ExistingConfig()->adPrefEnableSelected);
        EXPECT_EQ(LifeLogSwitches().substr(1), "000");
    });
}

// Smart recommendations: enableSmart with the switch's value; an accepted one is saved with
// the log, a refused one inverts the switch and leaves the setting.
TEST(StoreMyPage, TheSmartSwitchSendsItsValueAndAnErrorInvertsIt)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.profile = std::string(kAccount) + "device_id=dev-7\n";
    using nlohmann::json;
    setup.answers.emplace_back("enableSmart", json::array({json::object(), json::object({{"returnCode", 5001}})}));
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
    shell.OnApp([&] {
        CGostraUtil::ExistingConfig()->loggedIn = true;
        CGostraUtil::ExistingConfig()->SetSmartEnable(false);
        CGostraUtil::ExistingConfig()->SetGender(0);
        ASSERT_EQ(Views().StackForm(GOSTRA_FORM_MY_PAGE, nullptr), E_SUCCESS);
    });
    // The ad check's answer (none scripted: refused) sets the usage log too: heard first.
    WaitOnApp(shell, [] { return !CGostraUtil::ExistingConfig()->adPrefEnableSelected; });
    shell.Settle();
    shell.OnApp([&] {
        EXPECT_FALSE(SwitchShownChecked(MY_PAGE_SMART));
        TapSwitch(MY_PAGE_SMART, true);
    });
    shell.WaitFor([&] { return shell.RequestsNamed("enableSmart").size() == 1; });
    WaitOnApp(shell, [] { return MyPage()->ProcessingCount() == 0; });
    auto sent = shell.RequestsNamed("enableSmart");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(sent[0], "enable"), "1");
    EXPECT_EQ(ShellHarness::Param(sent[0], "gender"), "0");
    shell.OnApp([&] {
        EXPECT_TRUE(SwitchShownChecked(MY_PAGE_SMART));
        EXPECT_TRUE(CGostraUtil::ExistingConfig()->smartEnable);
        EXPECT_EQ(LifeLogSwitches().substr(0, 2), "11");
        CGostraUtil::ExistingConfig()->SetGender(2);
        TapSwitch(MY_PAGE_SMART, false);
    });
    shell.WaitFor([&] { return shell.RequestsNamed("enableSmart").size() == 2; });
    WaitOnApp(shell, [] { return MyPage()->ProcessingCount() == 0; });
    sent = shell.RequestsNamed("enableSmart");
    EXPECT_EQ(ShellHarness::Param(sent[1], "enable"), "0");
    EXPECT_EQ(ShellHarness::Param(sent[1], "gender"), "1");
    shell.OnApp([&] {
        EXPECT_TRUE(MyPage()->SmartSelected());
        EXPECT_TRUE(SwitchShownChecked(MY_PAGE_SMART));
        EXPECT_TRUE(CGostraUtil::ExistingConfig()->smartEnable);
        EXPECT_EQ(LifeLogSwitches().substr(0, 2), "11");
    });
    // Signed out the tap asks for the sign-in; cancelled, the switch goes back.
    shell.OnApp([&] {
        CGostraUtil::ExistingConfig()->loggedIn = false;
        MyPage()->RefreshSignInOutState();
        TapSwitch(MY_PAGE_SMART, false);
        ASSERT_NE(Views().CurrentPopup(), nullptr);
        Views().CurrentPopup()->SetReturnValue(GOSTRA_RETURN_NONE);
        Views().ClosePopup(GOSTRA_POPUP_SIGN_IN);
    });
    shell.Settle();
    shell.OnApp([&] { EXPECT_TRUE(SwitchShownChecked(MY_PAGE_SMART)); });
    EXPECT_EQ(shell.RequestsNamed("enableSmart").size(), 2u);
}

// Push notifications: off without a registration stays on; a failed registration turns the
// switch off and tells the store nothing; a registration is sent with the phone's values and
// its acceptance turns the switch and the setting on; off then deregisters.
TEST(StoreMyPage, ThePushSwitchRegistersWithThePushServiceAndTheStore)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.system = "APIVersion=2.1\n";
    setup.profile = std::string(kAccount) + "device_id=dev-7\n";
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
    shell.OnApp([&] {
        CGostraPushManager::RemoveInstance();
        CGostraUtil::ExistingConfig()->loggedIn = true;
        CGostraUtil::ExistingConfig()->SetWebOTADownloadEnabled(true);
        ASSERT_EQ(Views().StackForm(GOSTRA_FORM_MY_PAGE, nullptr), E_SUCCESS);
    });
    shell.Settle();
    shell.OnApp([&] {
        EXPECT_TRUE(SwitchShownChecked(MY_PAGE_PUSH));
        TapSwitch(MY_PAGE_PUSH, false);
        EXPECT_TRUE(SwitchShownChecked(MY_PAGE_PUSH));
        EXPECT_TRUE(CGostraUtil::ExistingConfig()->webOtaDownloadEnabled);
    });
    shell.Settle();
    EXPECT_TRUE(shell.RequestsNamed("deregisterWebOTAService").empty());
    Kwd::Host::FailPushRegistrations(Kwd::E_SYSTEM);
    shell.OnApp([&] { TapSwitch(MY_PAGE_PUSH, true); });
    bool unchecked = false;
    shell.WaitFor([&] {
        shell.OnApp([&] { unchecked = !SwitchShownChecked(MY_PAGE_PUSH); });
        return unchecked;
    });
    Kwd::Host::FailPushRegistrations(Kwd::E_SUCCESS);
    shell.Settle();
    EXPECT_TRUE(unchecked);
    shell.OnApp([&] { EXPECT_EQ(MyPage()->ProcessingCount(), 0); });
    EXPECT_TRUE(shell.RequestsNamed("registerWebOTAService").empty());
    shell.OnApp([&] {
        CGostraUtil::ExistingConfig()->SetWebOTADownloadEnabled(false);
        TapSwitch(MY_PAGE_PUSH, true);
        EXPECT_EQ(MyPage()->ProcessingCount(), 1);
        // A late ad check closes no indicator it did not open.
        MyPage()->NotifyCheckAdPrefEnableComplete(ADPREF_STEP_CHECK, false);
        EXPECT_EQ(MyPage()->ProcessingCount(), 1);
    });
    shell.WaitFor([&] { return shell.RequestsNamed("registerWebOTAService").size() == 1; });
    WaitOnApp(shell, [] { return MyPage()->ProcessingCount() == 0; });
    const auto sent = shell.RequestsNamed("registerWebOTAService");
    ASSERT_EQ(sent.size(), 1u);
    std::string id;
    shell.OnApp([&] {
        id = CGostraPushManager::GetInstance()->GetPushRegisterId().ToUtf8();
        EXPECT_TRUE(SwitchShownChecked(MY_PAGE_PUSH));
        EXPECT_TRUE(CGostraUtil::ExistingConfig()->webOtaDownloadEnabled);
        EXPECT_EQ(MyPage()->ProcessingCount(), 0);
    });
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(ShellHarness::Param(sent[0], "regId"), id);
    EXPECT_EQ(ShellHarness::Param(sent[0], "deviceOSType"), "0");
    EXPECT_EQ(ShellHarness::Param(sent[0], "deviceOSVersion"), "2.1");
    EXPECT_EQ(ShellHarness::Param(sent[0], "imei"), "356938035643809");
    EXPECT_EQ(ShellHarness::Param(sent[0], "emailid"), "me@example.com");
    shell.OnApp([&] { TapSwitch(MY_PAGE_PUSH, false); });
    shell.WaitFor([&] { return shell.RequestsNamed("deregisterWebOTAService").size() == 1; });
    WaitOnApp(shell, [] { return MyPage()->ProcessingCount() == 0; });
    EXPECT_EQ(ShellHarness::Param(shell.RequestsNamed("deregisterWebOTAService")[0], "regId"), id);
    shell.OnApp([&] {
        EXPECT_FALSE(SwitchShownChecked(MY_PAGE_PUSH));
        EXPECT_FALSE(CGostraUtil::ExistingConfig()->webOtaDownloadEnabled);
    });
}

// A switch's title, description or icon expands it to its description (and link); a link
// opens the browser and changes nothing else.
TEST(StoreMyPage, SwitchesExpandToTheirDescriptionsAndLinksOpenTheBrowser)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.profile =
        std::string(kAccount) + "device_id=dev-7\n[appcontrol-standins]\nkwd.appcontrol.BROWSER=Succeeded\n";
    setup.settings += "StoreWebHost=web.example\n";
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
    shell.OnApp([&] {
        CGostraConfiguration* config = CGostraUtil::ExistingConfig();
        config->loggedIn = true;
        config->addMobEnable = true;
        ASSERT_EQ(Views().StackForm(GOSTRA_FORM_MY_PAGE, nullptr), E_SUCCESS);
    });
    shell.Settle();
    struct Row {
        MyPageItemActionId action;
        int title, description, icon;
        int withoutText;  // the expanded height besides the description's
        int elements;     // expanded: title, description, link, icon
    };
    const Row rows[] = {{MY_PAGE_AD_PREFERENCES, 2035, 2036, 2038, 160, 4},
                        {MY_PAGE_SMART, 2039, 2040, 2042, 160, 4},
                        {MY_PAGE_PUSH, 2043, 2044, 2045, 100, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.action);
        shell.OnApp([&] {
            const int index = MyPage()->GetSpecificItemIndex(row.action);
            ASSERT_GE(index, 0);
            const auto built = [&] {
                std::unique_ptr<Kwd::Ui::Controls::ListItemBase> item(MyPage()->CreateItem(index, 320));
                auto* custom = dynamic_cast<Kwd::Ui::Controls::CustomItem*>(item.get());
                return custom == nullptr ? std::pair{-1, -1}
                                         : std::pair{custom->GetSize().height, custom->GetElementCount()};
            };
            EXPECT_EQ(built(), (std::pair{100, 2}));
            // Each of the three flips it; the list keeps the switch's check.
            bool expanded = false;
            for (int element : {row.title, row.description, row.icon, row.title}) {
                const bool checked = MyPage()->ListViewControl()->IsItemChecked(index);
                MyPage()->OnListViewItemStateChanged(*MyPage()->ListViewControl(), index, element,
                                                     Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
                expanded = !expanded;
                const auto [height, elements] = built();
                if (expanded) {
                    EXPECT_GT(height, row.withoutText + 30);  // at least a line of text
                    EXPECT_EQ(elements, row.elements);
                } else {
                    EXPECT_EQ(height, 100);
                    EXPECT_EQ(elements, 2);
                }
                EXPECT_EQ(height, MyPage()->ToggleItemHeight(row.action));
                EXPECT_EQ(MyPage()->ListViewControl()->IsItemChecked(index), checked);
            }
        });
    }
    const std::size_t smartBefore = shell.RequestsNamed("enableSmart").size();
    shell.OnApp([&] {
        for (int element : {2037, 2041}) {
            MyPage()->OnListViewItemStateChanged(*MyPage()->ListViewControl(),
                                                 MyPage()->GetSpecificItemIndex(MY_PAGE_AD_PREFERENCES), element,
                                                 Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
        }
    });
    shell.Settle();
    std::vector<std::string> urls;
    for (const std::string& line : shell.host.DeviceLog("appcontrol")) {
        if (line.find("kwd.appcontrol.BROWSER") != std::string::npos) {
            urls.push_back(line.substr(line.find("url:")));
        }
    }
    const std::string adHost = "127.0.0.1:" + std::to_string(shell.fixture.HttpPort());
    EXPECT_EQ(urls, (std::vector<std::string>{"url:https://" + adHost + "/privacy?did=dev-7&mcc=450",
                                              "url:http://web.example/common/privacy.as?mcc=450"}));
    EXPECT_EQ(shell.RequestsNamed("enableSmart").size(), smartBefore);
}

// While enableSmart is on its way a second tap changes nothing and sends nothing; the answer
// decides the switch by the value asked, also after the list was rebuilt in between.
TEST(StoreMyPage, TheSmartSwitchTakesOneValueAtATime)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.profile = std::string(kAccount) + "device_id=dev-7\n";
    using nlohmann::json;
    const json refusedLater = json::object({{"kind", "hold"}, {"then", json::object({{"returnCode", 5001}})}});
    const json acceptedLater = json::object({{"kind", "hold"}, {"then", json::object()}});
    // A cut connection is tried once more; cut twice, the request fails on the way.
    const json cutLater = json::object({{"kind", "hold"}, {"then", json::object({{"kind", "drop"}})}});
    const json cut = json::object({{"kind", "drop"}});
    setup.answers.emplace_back("enableSmart", json::array({refusedLater, acceptedLater, cutLater, cut}));
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
    shell.OnApp([&] {
        CGostraUtil::ExistingConfig()->loggedIn = true;
        CGostraUtil::ExistingConfig()->SetSmartEnable(false);
        ASSERT_EQ(Views().StackForm(GOSTRA_FORM_MY_PAGE, nullptr), E_SUCCESS);
    });
    WaitOnApp(shell, [] { return !CGostraUtil::ExistingConfig()->adPrefEnableSelected; });
    shell.Settle();
    struct Round {
        const char* name;
        bool asked;        // the value the first tap asks
        bool afterwards;   // switch and setting once answered
        std::size_t sent;  // enableSmart requests on the wire (a cut one goes twice)
        bool rebuild;      // the list is rebuilt while the request is on its way
    };
    for (const Round& round : {Round{"Refused", true, false, 1, true}, Round{"Accepted", true, true, 1, true},
                               Round{"Cut", false, true, 2, false}}) {
        SCOPED_TRACE(round.name);
        const std::size_t before = shell.RequestsNamed("enableSmart").size();
        shell.OnApp([&] { TapSwitch(MY_PAGE_SMART, round.asked); });
        shell.WaitFor([&] { return shell.RequestsNamed("enableSmart").size() == before + 1; });
        shell.OnApp([&] {
            TapSwitch(MY_PAGE_SMART, !round.asked);
            EXPECT_EQ(SwitchShownChecked(MY_PAGE_SMART), round.asked);
            // A rebuild while waiting takes its checks from the setting, the value before.
            if (round.rebuild) {
                MyPage()->RefreshSignInOutState();
            }
        });
        shell.fixture.Release();
        WaitOnApp(shell, [] { return MyPage()->ProcessingCount() == 0 && MyPage()->ExpectedCount() == 0; });
        shell.WaitFor([&] { return shell.PopupId() != GOSTRA_POPUP_WAIT; });
        shell.OnApp([&] {
            if (Views().CurrentPopup() != nullptr) {
                Views().CurrentPopup()->SetReturnValue(7001);
                Views().ClosePopup(GOSTRA_POPUP_ANY);
            }
        });
        // A cut request goes again: the second may still be on its way.
        shell.WaitFor([&] { return shell.RequestsNamed("enableSmart").size() >= before + round.sent; });
        shell.Settle();
        EXPECT_EQ(shell.RequestsNamed("enableSmart").size(), before + round.sent);
        EXPECT_EQ(ShellHarness::Param(shell.RequestsNamed("enableSmart").back(), "enable"), round.asked ? "1" : "0");
        shell.OnApp([&] {
            EXPECT_EQ(MyPage()->SmartSelected(), round.afterwards);
            EXPECT_EQ(SwitchShownChecked(MY_PAGE_SMART), round.afterwards);
            EXPECT_EQ(CGostraUtil::ExistingConfig()->smartEnable, round.afterwards);
        });
    }
}

namespace {

// My page of a signed-in buyer of the Iranian store whose Shetab card is registered.
void OpenMyPageWithShetabCard(ShellHarness& shell)
{
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
    shell.OnApp([&] {
        CGostraConfiguration* config = CGostraUtil::ExistingConfig();
        config->SetLastCountryCode(String("IRN"), false);
        config->loggedIn = true;
        config->creditCardInfoNeeded = false;
        config->SetUserId(String(L"u-42"));
        ASSERT_EQ(Views().StackForm(GOSTRA_FORM_MY_PAGE, nullptr), E_SUCCESS);
    });
}

}  // namespace

// Deregistering the Shetab card: yes to its question sends resetReraruzSetting with the
// store user id; the answer marks card information as needed and the table offers the
// registration again.
TEST(StoreMyPage, DeregisteringTheCardResetsItAtTheStore)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.profile = kAccount;
    ShellHarness shell(setup);
    OpenMyPageWithShetabCard(shell);
    shell.OnApp([&] {
        ASSERT_GE(MyPage()->GetSpecificItemIndex(MY_PAGE_DEREGISTER_SHETAB), 0);
        // No, then yes.
        MyPage()->OnPopupClosed(2021, GOSTRA_RETURN_NO);
    });
    shell.Settle();
    EXPECT_TRUE(shell.RequestsNamed("resetReraruzSetting").empty());
    shell.OnApp([&] { MyPage()->OnPopupClosed(2021, GOSTRA_RETURN_YES); });
    shell.WaitFor([&] { return !shell.RequestsNamed("resetReraruzSetting").empty(); });
    WaitOnApp(shell, [] { return MyPage()->ExpectedCount() == 0; });
    shell.Settle();
    const auto sent = shell.RequestsNamed("resetReraruzSetting");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["document"].value("id", ""), "5092");
    EXPECT_EQ(ShellHarness::Param(sent[0], "userID"), "u-42");
    shell.OnApp([&] {
        EXPECT_TRUE(CGostraUtil::ExistingConfig()->creditCardInfoNeeded);
        EXPECT_EQ(MyPage()->ProcessingCount(), 0);
        EXPECT_LT(MyPage()->GetSpecificItemIndex(MY_PAGE_DEREGISTER_SHETAB), 0);
        EXPECT_GE(MyPage()->GetSpecificItemIndex(MY_PAGE_REGISTER_SHETAB), 0);
    });
}

// A card reset the store refuses or never answers leaves the card registered: the table still
// offers the change and the deregistration, the setting keeps the card, the wait goes away.
TEST(StoreMyPage, ACardResetThatFailsKeepsTheCard)
{
    using nlohmann::json;
    ShellSetup setup = ReadyStoreSetup();
    setup.profile = kAccount;
    // A cut connection is tried once more; cut twice, the request fails on the way.
    const json cut = json::object({{"kind", "drop"}});
    setup.answers.emplace_back("resetReraruzSetting", json::array({json::object({{"returnCode", 5001}}), cut, cut}));
    ShellHarness shell(setup);
    OpenMyPageWithShetabCard(shell);
    shell.Settle();
    for (const char* round : {"Refused", "Cut"}) {
        SCOPED_TRACE(round);
        shell.OnApp([&] { MyPage()->OnPopupClosed(2021, GOSTRA_RETURN_YES); });
        WaitOnApp(shell, [] { return MyPage()->ExpectedCount() == 0; });
        shell.WaitFor([&] { return shell.PopupId() != GOSTRA_POPUP_WAIT; });
        shell.Settle();
        shell.OnApp([&] {
            EXPECT_FALSE(CGostraUtil::ExistingConfig()->creditCardInfoNeeded);
            EXPECT_EQ(MyPage()->ProcessingCount(), 0);
            EXPECT_GE(MyPage()->GetSpecificItemIndex(MY_PAGE_CHANGE_SHETAB), 0);
            EXPECT_GE(MyPage()->GetSpecificItemIndex(MY_PAGE_DEREGISTER_SHETAB), 0);
            EXPECT_LT(MyPage()->GetSpecificItemIndex(MY_PAGE_REGISTER_SHETAB), 0);
            // The failure is shown.
            ASSERT_NE(Views().CurrentPopup(), nullptr);
            EXPECT_EQ(Views().CurrentPopup()->PopupId(), GOSTRA_POPUP_ERROR);
            Views().CurrentPopup()->SetReturnValue(7001);
            Views().ClosePopup(GOSTRA_POPUP_ANY);
        });
        shell.Settle();
    }
    EXPECT_EQ(shell.RequestsNamed("resetReraruzSetting").size(), 3u);
}

// While an opt-out is on its way a second tap changes nothing and asks nothing; the refusal
// then puts the switch back on, where the service still stands.
TEST(StoreMyPage, TheAdPreferenceTakesOneChoiceAtATime)
{
    ShellSetup setup = ReadyStoreSetup();
    setup.profile = std::string(kAccount) + "device_id=dev-7\n";
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
    using nlohmann::json;
    shell.fixture.Script(kAdCheckPath, json::array({json::object({{"body", "<r><optin>true</optin></r>"}})}));
    shell.fixture.Script(kAdOptOutPath,
                         json::array({json::object({{"kind", "hold"}, {"then", json::object({{"status", 500}})}})}));
    shell.fixture.Script("/api/optin?did=dev-7", json::array({json::object({{"body", "ok"}})}));
    shell.OnApp([&] {
        CGostraUtil::ExistingConfig()->addMobEnable = true;
        ASSERT_EQ(Views().StackForm(GOSTRA_FORM_MY_PAGE, nullptr), E_SUCCESS);
    });
    WaitOnApp(shell, [] { return SwitchShownChecked(MY_PAGE_AD_PREFERENCES); });
    shell.Settle();
    shell.OnApp([&] { TapSwitch(MY_PAGE_AD_PREFERENCES, false); });
    shell.WaitFor([&] { return RequestsTo(shell, kAdOptOutPath) == 1; });
    shell.OnApp([&] {
        TapSwitch(MY_PAGE_AD_PREFERENCES, true);
        EXPECT_FALSE(SwitchShownChecked(MY_PAGE_AD_PREFERENCES));
    });
    shell.fixture.Release();
    WaitOnApp(shell, [] { return MyPage()->ProcessingCount() == 0; });
    shell.Settle();
    EXPECT_EQ(RequestsTo(shell, "/api/optin?did=dev-7"), 0u);
    shell.OnApp([&] {
        EXPECT_TRUE(SwitchShownChecked(MY_PAGE_AD_PREFERENCES));
        EXPECT_TRUE(MyPage()->AdPrefSelected());
        EXPECT_TRUE(CGostraUtil::ExistingConfig()->adPrefEnableSelected);
    });
}
