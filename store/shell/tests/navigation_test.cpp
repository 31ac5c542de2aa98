// The view manager's form stack, popups and the re-launch addresses, driven in a running
// store that reached its featured list.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/gostra_net_http_param.h"
#include "engine/gostra_util.h"
#include "kwd/app/application.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/base/numbers.h"
#include "kwd/host/push.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_popup_base.h"
#include "shell/gostra_resource_repository.h"
#include "shell/gostra_view_factory.h"
#include "shell_harness.h"

using Kwd::Base::String;

namespace {

class StoreNavigation : public testing::Test {
protected:
    StoreNavigation() : shell(ReadyStoreSetup())
    {
        shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
        shell.Settle();
    }
    GostraViewManager& Manager() { return *GostraViewManager::Existing(); }
    void Relaunch(const char* address)
    {
        shell.OnApp([&] {
            auto* args = new Kwd::Base::Collection::ArrayList();
            args->Add(new String(L"gostra"));
            args->Add(new String(L"relaunch"));
            args->Add(new String(address));
            Kwd::App::Application::GetInstance()->OnUserEventReceivedN(Kwd::App::REQUEST_ID_RELAUNCH, args);
        });
        shell.Settle();
    }
    String TopParam(GostraViewParamKey key)
    {
        String value;
        shell.OnApp([&] { Manager().CurrentForm()->ViewParam().GetParam(key, value); });
        return value;
    }

    ShellHarness shell;
};

}  // namespace

TEST_F(StoreNavigation, ARemovalIsFinishedByItsOwnEventLater)
{
    shell.OnApp([&] {
        ASSERT_EQ(Manager().FormCount(), 1);
        EXPECT_EQ(Manager().TabCount(), 3);
        ASSERT_EQ(Manager().StackForm(GOSTRA_FORM_PRODUCT_SET_LIST, nullptr), E_SUCCESS);
        ASSERT_EQ(Manager().StackForm(GOSTRA_FORM_COMMENT_LIST, nullptr), E_SUCCESS);
        ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
        // Detached at once, still in the frame until the event comes back.
        EXPECT_EQ(Manager().CurrentForm()->FormId(), GOSTRA_FORM_PRODUCT_SET_LIST);
        EXPECT_EQ(Manager().GetUpperFormId(), GOSTRA_FORM_COMMENT_LIST);
        EXPECT_EQ(Manager().FormCount(), 3);
    });
    shell.Settle();
    shell.OnApp([&] {
        EXPECT_EQ(Manager().GetUpperFormId(), GOSTRA_FORM_PRODUCT_SET_LIST);
        EXPECT_EQ(Manager().FormCount(), 2);
        EXPECT_EQ(Manager().LowerForm(Manager().CurrentForm())->FormId(), GOSTRA_FORM_FEATURED_LIST);
        EXPECT_EQ(Manager().LowerForm(Manager().LowerForm(Manager().CurrentForm())), nullptr);
        // A number the factory does not know stacks nothing.
        EXPECT_EQ(Manager().StackForm(999, nullptr), E_FAILURE);
        EXPECT_EQ(Manager().StackForm(1061, nullptr), E_FAILURE);
        EXPECT_EQ(Manager().FormCount(), 2);
        EXPECT_TRUE(Manager().ContainsFormInStack(GOSTRA_FORM_FEATURED_LIST));
        EXPECT_FALSE(Manager().ContainsFormInStack(GOSTRA_FORM_COMMENT_LIST));
    });
}

TEST_F(StoreNavigation, RemovingAllButOneLeavesTheBottomFormCurrent)
{
    shell.OnApp([&] {
        for (GostraFormId id : {GOSTRA_FORM_TOP_LIST, GOSTRA_FORM_PRODUCT_SET_LIST, GOSTRA_FORM_COMMENT_LIST}) {
            ASSERT_EQ(Manager().StackForm(id, nullptr), E_SUCCESS);
        }
        ASSERT_EQ(Manager().FormCount(), 4);
        EXPECT_EQ(Manager().RemoveAllForms(1), E_SUCCESS);
        EXPECT_EQ(Manager().FormCount(), 1);
        EXPECT_EQ(Manager().CurrentForm()->FormId(), GOSTRA_FORM_FEATURED_LIST);
        EXPECT_EQ(Kwd::Ui::Controls::Frame::GetInstance()->GetCurrentForm(), Manager().CurrentForm());
    });
    EXPECT_TRUE(shell.AppRunning());
}

TEST_F(StoreNavigation, TheLastFormLeavingEndsTheStore)
{
    shell.OnApp([&] { EXPECT_EQ(Manager().RemoveForm(false), E_SUCCESS); });
    EXPECT_TRUE(shell.WaitForEnd());
}

TEST_F(StoreNavigation, ALateRemovalEventForAFormNoLongerInTheFrameDoesNothing)
{
    shell.OnApp([&] {
        std::unique_ptr<GostraFormBase> stray(GostraViewFactory::CreateFormN(GOSTRA_FORM_PRODUCT_SET_LIST));
        auto* args = new Kwd::Base::Collection::ArrayList();
        args->Add(new Kwd::Base::Integer(GOSTRA_FORM_PRODUCT_SET_LIST));
        args->Add(new Kwd::Base::Integer(1));
        args->Add(new Kwd::Base::Integer(GOSTRA_RETURN_NONE));
        args->Add(*stray);
        Manager().HandleUserEvent(GOSTRA_EVENT_REMOVE_FORM, args);
        args->RemoveAll(false);
        delete args;
        EXPECT_EQ(Manager().FormCount(), 1);
        EXPECT_EQ(Manager().CurrentForm()->FormId(), GOSTRA_FORM_FEATURED_LIST);
    });
    EXPECT_TRUE(shell.AppRunning());
}

// A late event names a form that is gone, at an address a form stacked since may have taken:
// the live form (its own callbacks attached, which a leaving form's are not) is not the one
// named, and neither event removes it. The events are built here as such a reuse leaves them.
TEST_F(StoreNavigation, ALateEventNamingAnAddressANewFormTookLeavesThatForm)
{
    for (bool switching : {false, true}) {
        SCOPED_TRACE(switching ? "switch" : "removal");
        shell.OnApp([&] {
            ASSERT_EQ(Manager().StackForm(GOSTRA_FORM_ABOUT, nullptr), E_SUCCESS);
            GostraFormBase* reused = Manager().CurrentForm();
            auto* args = new Kwd::Base::Collection::ArrayList();
            if (switching) {
                args->Add(*reused);
                args->Add(*GostraViewFactory::CreateFormN(GOSTRA_FORM_CATEGORY_LIST));
            } else {
                args->Add(new Kwd::Base::Integer(GOSTRA_FORM_ABOUT));
                args->Add(new Kwd::Base::Integer(0));
                args->Add(new Kwd::Base::Integer(GOSTRA_RETURN_NONE));
                args->Add(*reused);
            }
            Manager().HandleUserEvent(switching ? GOSTRA_EVENT_SWITCH_FORM : GOSTRA_EVENT_REMOVE_FORM, args);
            args->RemoveAll(false);
            delete args;
            // The switch's new form arrives all the same, over the live one.
            ASSERT_EQ(Manager().FormCount(), switching ? 3 : 2);
            EXPECT_EQ(Manager().CurrentForm()->FormId(), switching ? GOSTRA_FORM_CATEGORY_LIST : GOSTRA_FORM_ABOUT);
            EXPECT_TRUE(Manager().ContainsFormInStack(GOSTRA_FORM_ABOUT));
            if (switching) {
                EXPECT_EQ(Manager().LowerForm(Manager().CurrentForm()), reused);
            }
        });
        shell.Settle();
        ASSERT_TRUE(shell.AppRunning());
        shell.OnApp([&] { Manager().RemoveAllForms(1); });
        shell.Settle();
    }
}

// The deferred events of a switch and a removal name forms that a removal of all forms takes
// away (and deletes) before the events land: the late events must not touch them.
TEST_F(StoreNavigation, LateSwitchAndRemovalEventsOfDeletedFormsDoNothing)
{
    for (bool switching : {false, true}) {
        SCOPED_TRACE(switching ? "switch" : "removal");
        shell.OnApp([&] {
            ASSERT_EQ(Manager().StackForm(GOSTRA_FORM_ABOUT, nullptr), E_SUCCESS);
            ASSERT_EQ(Manager().StackForm(GOSTRA_FORM_PRODUCT_SET_LIST, nullptr), E_SUCCESS);
            if (switching) {
                ASSERT_EQ(Manager().SwitchForm(GOSTRA_FORM_CATEGORY_LIST, nullptr), E_SUCCESS);
            } else {
                ASSERT_EQ(Manager().RemoveForm(false), E_SUCCESS);
            }
            // Before the event lands: the forms above the bottom one go, deleted.
            ASSERT_EQ(Manager().RemoveAllForms(1), E_SUCCESS);
        });
        shell.Settle();
        ASSERT_TRUE(shell.AppRunning());
        EXPECT_EQ(shell.TopFormId(), switching ? GOSTRA_FORM_CATEGORY_LIST : GOSTRA_FORM_FEATURED_LIST);
        shell.OnApp([&] { Manager().RemoveAllForms(1); });
        shell.Settle();
    }
}

TEST_F(StoreNavigation, OnePopupAtATimeAndOnlyTheOpenOneCloses)
{
    shell.OnApp([&] {
        ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_WAIT, nullptr), E_SUCCESS);
        EXPECT_EQ(Manager().ClosePopup(GOSTRA_POPUP_ERROR), E_FAILURE);
        EXPECT_EQ(Manager().CurrentPopup()->PopupId(), GOSTRA_POPUP_WAIT);
        // A second popup replaces the first.
        ASSERT_EQ(Manager().OpenErrorMessageBox(6001, String(L"caller's words")), E_SUCCESS);
        EXPECT_EQ(Manager().CurrentPopup()->PopupId(), GOSTRA_POPUP_ERROR);
        EXPECT_EQ(Manager().ClosePopup(GOSTRA_POPUP_ANY), E_SUCCESS);
        EXPECT_EQ(Manager().CurrentPopup(), nullptr);
        EXPECT_EQ(Manager().ClosePopup(GOSTRA_POPUP_ANY), E_FAILURE);
        EXPECT_EQ(Manager().OpenPopup(2004, nullptr), E_FAILURE);
        EXPECT_EQ(Manager().OpenPopup(2025, nullptr), E_FAILURE);
    });
}

TEST_F(StoreNavigation, TheBusyIndicatorsNest)
{
    shell.OnApp([&] {
        GostraFormBase* form = Manager().CurrentForm();
        form->SetShowProcessing(true);
        form->SetShowProcessing(true);
        EXPECT_EQ(Manager().CurrentPopup()->PopupId(), GOSTRA_POPUP_WAIT);
        form->SetShowProcessing(false);
        EXPECT_NE(Manager().CurrentPopup(), nullptr);
        form->SetShowProcessing(false);
        EXPECT_EQ(Manager().CurrentPopup(), nullptr);
        form->SetShowProcessing(false);
        EXPECT_EQ(form->ProcessingCount(), 0);
        form->SetShowRetrieving(true);
        form->SetShowRetrieving(true);
        form->SetShowRetrieving(false);
        EXPECT_TRUE(form->WaitAnimation()->IsVisible());
        form->SetShowRetrieving(false);
        EXPECT_FALSE(form->WaitAnimation()->IsVisible());
        form->SetShowRetrieving(false);
        EXPECT_EQ(form->RetrievingCount(), 0);
    });
}

TEST_F(StoreNavigation, AProductAddressStacksTheGuidDetailWhenReady)
{
    Relaunch("zirozuvidir://productdetail/ABC");
    EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_GUID_PRODUCT_DETAIL);
    EXPECT_EQ(TopParam(VP_GUID).ToUtf8(), "ABC");
    // The same address again replaces the detail on top rather than piling up.
    Relaunch("ZIROZUVIDIR://PRODUCTDETAIL/DEF");
    EXPECT_EQ(TopParam(VP_GUID).ToUtf8(), "DEF");
    int count = 0;
    shell.OnApp([&] { count = Manager().FormCount(); });
    EXPECT_EQ(count, 2);
    // The main page takes the store back to its first form.
    Relaunch("zirozuvidir://mainpage");
    shell.OnApp([&] { count = Manager().FormCount(); });
    EXPECT_EQ(count, 1);
    EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_FEATURED_LIST);
}

TEST_F(StoreNavigation, AnAddressBeforeTheStoreIsReadyIsKeptForLater)
{
    shell.OnApp([&] { Manager().SetReadyToUse(false); });
    Relaunch("zirozuvidir://productdetail/ABC");
    EXPECT_EQ(shell.TopFormId(), GOSTRA_FORM_FEATURED_LIST);
    String kept;
    shell.OnApp([&] { kept = CGostraUtil::ExistingConfig()->GetInitialAppId(); });
    EXPECT_EQ(kept.ToUtf8(), "ABC");
    Relaunch("zirozuvidir://categorylist/C7");
    shell.OnApp([&] { kept = CGostraUtil::ExistingConfig()->GetInitialCategoryId(); });
    EXPECT_EQ(kept.ToUtf8(), "C7");
    // Unknown authorities and empty targets change nothing.
    Relaunch("zirozuvidir://elsewhere/X");
    Relaunch("zirozuvidir://productsetlist/");
    shell.OnApp([&] { kept = CGostraUtil::ExistingConfig()->GetInitialProductSetId(); });
    EXPECT_EQ(kept.ToUtf8(), "");
}

TEST_F(StoreNavigation, AnImageIsLoadedFromTheEnginesDigestNameOnly)
{
    const std::string url = shell.StoreUrl() + "/img/Pic.PNG";
    std::string folder;
    shell.OnApp([&] { folder = CGostraUtil::ExistingConfig()->GetImgFolder().ToUtf8(); });
    const std::string digest = CGostraNetHttpParamImg::CacheNameOf(String(url.c_str())).ToUtf8();
    std::filesystem::create_directories(shell.host.HostPath(folder));
    // A picture under the server's own name is never taken: only the engine's digest name.
    std::filesystem::copy_file(std::string(GOSTRA_RES) + "/Image_480x800/rating_on.png",
                               shell.host.HostPath(folder + "Pic.PNG"));
    shell.OnApp([&] {
        GostraFormBase* form = Manager().CurrentForm();
        form->AddImageRequest(String(url.c_str()));
        bool fromFile = true;
        Kwd::Graphics::Bitmap* fallback = form->LoadBitmapByUrl(String(url.c_str()), 13001, fromFile);
        EXPECT_FALSE(fromFile);
        EXPECT_EQ(fallback, GostraResourceRepository::Instance()->BitmapById(13001));
        // No address, or one without a file name: the stand-in too, never none.
        for (const char* none : {"", "no-slash"}) {
            fromFile = true;
            EXPECT_EQ(form->LoadBitmapByUrl(String(none), 13001, fromFile),
                      GostraResourceRepository::Instance()->BitmapById(13001))
                << none;
            EXPECT_FALSE(fromFile);
        }
    });
    std::filesystem::copy_file(std::string(GOSTRA_RES) + "/Image_480x800/rating_on.png",
                               shell.host.HostPath(folder + digest));
    shell.OnApp([&] {
        GostraFormBase* form = Manager().CurrentForm();
        bool fromFile = false;
        std::unique_ptr<Kwd::Graphics::Bitmap> bitmap(form->LoadBitmapByUrl(String(url.c_str()), 13001, fromFile));
        EXPECT_TRUE(fromFile);
        EXPECT_NE(bitmap, nullptr);
        EXPECT_EQ(form->ImagePathAt(0).ToUtf8(), folder + digest);
        // The image answer names the digest file; a name differing in case matches too.
        EXPECT_EQ(form->FindImageUrlIndex(String((folder + digest).c_str())), 0);
        EXPECT_EQ(form->FindImageUrlIndex(String((folder + "pic.png").c_str())), 0);
        EXPECT_EQ(form->FindImageUrlIndex(String((folder + "other.png").c_str())), -1);
    });
}

namespace {

ShellSetup WebDownloadSetup()
{
    ShellSetup setup = ReadyStoreSetup();
    setup.system = "APIVersion=2.1\n";
    setup.profile = "[identity]\nlogin_id=me@example.com\npassword=pw\n";
    return setup;
}

// The current form asks for a push registration and hears its outcome.
void RegisterForPush(ShellHarness& shell)
{
    shell.OnApp([] {
        CGostraPushManager* push = CGostraPushManager::GetInstance();
        ASSERT_NE(push, nullptr);
        push->AddPushManagerObserver(*GostraViewManager::Existing()->CurrentForm());
        push->EnablePush();
    });
}

}  // namespace

// A push registration tells the store server the id, the platform's version, the IMEI and the
// account, once: the view leaves the push manager in that call.
TEST(StoreWebDownloadRegistration, ARegisteredPushIdReachesTheStoreServerOnce)
{
    ShellHarness shell(WebDownloadSetup());
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.OnApp([] { CGostraUtil::ExistingConfig()->SetWebOTADownloadEnabled(false); });
    RegisterForPush(shell);
    shell.WaitFor([&] { return shell.RequestsNamed("registerWebOTAService").size() == 1; });
    // The server's acceptance switches web downloads on, its acceptance of leaving off.
    const auto webDownloadsAre = [&](bool wanted) {
        bool enabled = !wanted;
        shell.WaitFor([&] {
            shell.OnApp([&] { enabled = CGostraUtil::ExistingConfig()->webOtaDownloadEnabled; });
            return enabled == wanted;
        });
        return enabled == wanted;
    };
    EXPECT_TRUE(webDownloadsAre(true));
    std::string id;
    shell.OnApp([&] { id = CGostraPushManager::GetInstance()->GetPushRegisterId().ToUtf8(); });
    const auto sent = shell.RequestsNamed("registerWebOTAService");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(sent[0], "regId"), id);
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(ShellHarness::Param(sent[0], "deviceOSType"), "0");
    EXPECT_EQ(ShellHarness::Param(sent[0], "deviceOSVersion"), "2.1");
    EXPECT_EQ(ShellHarness::Param(sent[0], "imei"), "356938035643809");
    EXPECT_EQ(ShellHarness::Param(sent[0], "emailid"), "me@example.com");
    // Registered again, with nobody listening: nothing more is sent.
    shell.OnApp([] { CGostraPushManager::GetInstance()->EnablePush(); });
    shell.Settle();
    EXPECT_EQ(shell.RequestsNamed("registerWebOTAService").size(), 1u);
    result r = E_FAILURE;
    shell.OnApp([&] { r = GostraViewManager::Existing()->CurrentForm()->SendDeregisterWebOTAServiceRequest(); });
    EXPECT_EQ(r, E_SUCCESS);
    shell.WaitFor([&] { return shell.RequestsNamed("deregisterWebOTAService").size() == 1; });
    const auto left = shell.RequestsNamed("deregisterWebOTAService");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(ShellHarness::Param(left[0], "regId"), id);
    EXPECT_TRUE(webDownloadsAre(false));
}

// A refused registration turns web downloads off and sends nothing; without a registration
// id neither request goes.
TEST(StoreWebDownloadRegistration, ARefusedOrMissingRegistrationSendsNothing)
{
    ShellHarness shell(WebDownloadSetup());
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    // A store started after another (the test before, in this process) has no registration
    // of the one before: that store's push link ended with it.
    shell.OnApp([] {
        CGostraUtil::ExistingConfig()->SetWebOTADownloadEnabled(true);
        GostraViewBase* form = GostraViewManager::Existing()->CurrentForm();
        EXPECT_EQ(form->SendRegisterWebOTAServiceRequest(), E_FAILURE);
        EXPECT_EQ(form->SendDeregisterWebOTAServiceRequest(), E_FAILURE);
    });
    EXPECT_TRUE(shell.LogHas("[GOSTRA][WEBOTA] No Push Register Id"));
    Kwd::Host::FailPushRegistrations(Kwd::E_SYSTEM);
    RegisterForPush(shell);
    bool enabled = true;
    shell.WaitFor([&] {
        shell.OnApp([&] { enabled = CGostraUtil::ExistingConfig()->webOtaDownloadEnabled; });
        return !enabled;
    });
    Kwd::Host::FailPushRegistrations(E_SUCCESS);
    EXPECT_FALSE(enabled);
    shell.Settle();
    EXPECT_TRUE(shell.RequestsNamed("registerWebOTAService").empty());
    EXPECT_TRUE(shell.RequestsNamed("deregisterWebOTAService").empty());
}

struct PushServiceRow {
    const char* name;
    const char* pushSvcYn;
    bool enabledAfter;  // the web-download setting once the login is answered
    bool registers;     // whether push registration, and so the store server's, follows
};

class StorePushService : public testing::TestWithParam<PushServiceRow> {};

// The login answer decides whether this device takes web downloads by push. The store
// server refuses the registration here, so that the login's own choice stays visible.
TEST_P(StorePushService, TheLoginAnswerSwitchesWebDownloadsAndPush)
{
    const PushServiceRow& row = GetParam();
    ShellSetup setup = WebDownloadSetup();
    setup.answers.emplace_back("login",
                               OneAnswer({{"userID", "u-1"}, {"realAge", "30"}, {"pushSvcYn", row.pushSvcYn}}));
    setup.answers.emplace_back("registerWebOTAService", nlohmann::json::array({{{"returnCode", 9999}}}));
    ShellHarness shell(setup);
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    // Web downloads start on, but off where the answer is to turn them on.
    const bool before = std::string(row.pushSvcYn) != "1";
    shell.OnApp([&] {
        CGostraUtil::ExistingConfig()->SetWebOTADownloadEnabled(before);
        GostraViewManager::Existing()->CurrentForm()->SendLoginRequest();
    });
    shell.WaitFor([&] { return shell.LogHas("Push Svc Enabled value"); });
    if (row.registers) {
        shell.WaitFor([&] { return shell.RequestsNamed("registerWebOTAService").size() == 1; });
    }
    shell.Settle();
    EXPECT_EQ(shell.RequestsNamed("registerWebOTAService").size(), row.registers ? 1u : 0u);
    bool enabled = !row.enabledAfter;
    shell.OnApp([&] { enabled = CGostraUtil::ExistingConfig()->webOtaDownloadEnabled; });
    EXPECT_EQ(enabled, row.enabledAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, StorePushService,
                         testing::Values(PushServiceRow{"Off", "0", false, false},
                                         PushServiceRow{"On", "1", true, true},
                                         PushServiceRow{"PushWithoutWebDownloads", "2", false, true},
                                         PushServiceRow{"Unknown", "7", true, false},
                                         PushServiceRow{"NotANumber", "x", true, false}),
                         [](const testing::TestParamInfo<PushServiceRow>& p) { return std::string(p.param.name); });

// A form that asked for a push registration and went before its outcome is not called.
TEST(StoreWebDownloadRegistration, AFormGoneBeforeTheOutcomeIsNotCalled)
{
    ShellHarness shell(WebDownloadSetup());
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.OnApp([] {
        GostraViewManager& manager = *GostraViewManager::Existing();
        ASSERT_EQ(manager.StackForm(GOSTRA_FORM_ABOUT, nullptr), E_SUCCESS);
        CGostraPushManager::GetInstance()->AddPushManagerObserver(*manager.CurrentForm());
        ASSERT_EQ(manager.RemoveForm(true), E_SUCCESS);
    });
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
    shell.OnApp([] { CGostraPushManager::GetInstance()->EnablePush(); });
    shell.WaitFor([&] { return shell.LogHas("Push registration is successful"); });
    shell.Settle();
    EXPECT_TRUE(shell.LogHas("Push registration is successful"));
    EXPECT_TRUE(shell.RequestsNamed("registerWebOTAService").empty());
}
