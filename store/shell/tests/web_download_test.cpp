// The web download by push: a start by push shows form 1060, the helper asks for the
// product's details and download address and hands the download to the agent, then the
// application ends a second later; a push for another account shows popup 2022; a product
// installed at the pushed version is not downloaded; other pushes start nothing.
#include <gtest/gtest.h>

#include "engine/gostra_net_bd_connection.h"
#include "engine/gostra_util.h"
#include "kwd/app/application.h"
#include "kwd/base/date_time.h"
#include "kwd/host/app_run.h"
#include "shell/gostra_popup_base.h"
#include "shell/gostra_web_ota_helper.h"
#include "shell_harness.h"
#include "store_testing/package_judge.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

const char* const kWebPush = "{requestType=WebOTADL&productID=P1&accountName=a@b.c}";

// A phone signed in as a@b.c with the agent installed, started by the push when `byPush`.
ShellSetup WebDownloadSetup(bool byPush, const std::string& installed = "", const std::string& size = "3000")
{
    ShellSetup setup = ReadyStoreSetup();
    const std::string agent = AgentAppProfile(VODUVUR_APP);
    const std::size_t apps = agent.find("[apps]");
    setup.system = agent.substr(9, apps - 9);
    setup.profile = agent.substr(apps) + "[identity]\nlogin_id=a@b.c\n";
    if (!installed.empty()) {
        setup.packages = "com.web.app=1:" + installed + "\n";
    }
    if (byPush) {
        setup.launchArgs = {"", "", kWebPush};
    }
    setup.answers.push_back({"productDetail", OneAnswer({{"productID", "P1"},
                                                         {"GUID", "com.web.app"},
                                                         {"version", "1.0"},
                                                         {"contentType", "application"},
                                                         {"loadType", "0"},
                                                         {"realContentSize", size},
                                                         {"installSize", "0"}})});
    setup.answers.push_back({"downloadEx", OneAnswer({{"productID", "P1"}, {"downloadURI", "@STORE@/pkg/web.oap"}})});
    return setup;
}

// The agent up and heard (the start-up's pending-jobs request starts it).
bool AgentUp(ShellHarness& shell)
{
    shell.host.Advance(1500);
    return shell.WaitFor([&] { return shell.LogHas("BD Awake!!"); });
}

void Push(ShellHarness& shell, const char* text)
{
    shell.OnApp([&] {
        CGostraWebOTAHelper::GetInstance()->OnPushMessageReceived(
            Kwd::App::PushMessage(String(text), Kwd::Base::DateTime()));
    });
    shell.Settle();
}

}  // namespace

TEST(StoreWebDownload, APushStartRunsTheDownloadAndEndsTheAppASecondLater)
{
    ShellHarness shell(WebDownloadSetup(true));
    shell.fixture.Script(
        "/pkg/web.oap", json::array({{{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 3000}}}));
    ASSERT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_WEB_OTA_PROCESSING; }));
    ASSERT_TRUE(AgentUp(shell));
    bool ready = false;
    shell.OnApp([&] { ready = CGostraWebOTAHelper::GetInstance()->IsReady(); });
    EXPECT_TRUE(ready);  // the cached store: no country search
    EXPECT_TRUE(shell.RequestsNamed("countrySearchEx").empty());
    Push(shell, kWebPush);
    ASSERT_TRUE(shell.WaitFor([&] { return shell.RequestsNamed("productDetail").size() == 1; }));
    EXPECT_EQ(ShellHarness::Param(shell.RequestsNamed("productDetail")[0], "productImgWidth"), "256");
    ASSERT_TRUE(shell.WaitFor([&] { return shell.RequestsNamed("downloadEx").size() == 1; }));
    ASSERT_TRUE(shell.WaitFor([&] { return !InstalledDigest(shell.host, "com.web.app").empty(); }));
    EXPECT_EQ(InstalledDigest(shell.host, "com.web.app"), FixturePackageDigest(3000));
    // The first tick that finds the work done arms the end, the next one ends the app.
    shell.Settle();
    shell.host.Advance(1000);
    shell.Settle();
    bool armed = false;
    shell.OnApp([&] { armed = CGostraWebOTAHelper::GetInstance()->IsTerminateArmed(); });
    EXPECT_TRUE(armed);
    EXPECT_TRUE(shell.AppRunning());
    shell.host.Advance(1000);
    EXPECT_TRUE(shell.WaitForEnd());
}

TEST(StoreWebDownload, PushesForAnotherAccountAnInstalledVersionOrAnotherKindDownloadNothing)
{
    ShellHarness shell(WebDownloadSetup(false, "1.0"));
    ASSERT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; }));
    shell.Settle();
    ASSERT_TRUE(AgentUp(shell));
    // Not a web download: no timer, nothing queued, no request.
    Push(shell, "{requestType=Other&productID=P1&accountName=a@b.c}");
    shell.host.Advance(1000);
    shell.Settle();
    EXPECT_TRUE(shell.RequestsNamed("productDetail").empty());
    EXPECT_EQ(shell.PopupId(), GostraPopupId(-1));

    // The pushed version is the one installed: details asked, no download address.
    Push(shell, kWebPush);
    ASSERT_TRUE(shell.WaitFor([&] { return shell.RequestsNamed("productDetail").size() == 1; }));
    shell.Settle();
    EXPECT_TRUE(shell.RequestsNamed("downloadEx").empty());

    // Another account: popup 2022 at the next tick, the product not queued.
    shell.WaitFor([&] { return shell.PopupId() == GostraPopupId(-1); });
    Push(shell, "{requestType=WebOTADL&productID=P2&accountName=x@y.z}");
    int queued = -1;
    shell.OnApp([&] { queued = CGostraWebOTAHelper::GetInstance()->QueuedCount(); });
    EXPECT_EQ(queued, 0);
    shell.host.Advance(1000);
    shell.Settle();
    EXPECT_EQ(shell.PopupId(), GostraPopupId(2022));
    EXPECT_EQ(shell.RequestsNamed("productDetail").size(), 1u);
    // In a normal start the helper never ends the app.
    EXPECT_TRUE(shell.AppRunning());
}

TEST(StoreWebDownload, APackageSizeTheServerCannotMeanReachesNoAgent)
{
    for (const char* size : {"nan", "-3000", "0"}) {
        SCOPED_TRACE(size);
        ShellHarness shell(WebDownloadSetup(false, "", size));
        ASSERT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; }));
        shell.Settle();
        ASSERT_TRUE(AgentUp(shell));
        Push(shell, kWebPush);
        ASSERT_TRUE(shell.WaitFor([&] { return shell.RequestsNamed("downloadEx").size() == 1; }));
        // The answer handled, the product is done with (the next one may come), and no job went.
        EXPECT_TRUE(shell.WaitFor([&] {
            bool busy = true;
            shell.OnApp([&] { busy = CGostraWebOTAHelper::GetInstance()->IsBusy(); });
            return !busy;
        }));
        int jobs = -1;
        shell.OnApp([&] {
            jobs = GostraViewManager::Existing()->EngInterface()->GetBDConnection()->GetRequestCountInQueue(0, true);
        });
        EXPECT_EQ(jobs, 0);
        EXPECT_TRUE(InstalledDigest(shell.host, "com.web.app").empty());
    }
}

// A web download pushed while the store is in the background brings it forward (the store
// launches its own id: the platform brings the running store forward, no second store
// starts); another push leaves it behind.
TEST(StoreWebDownload, APushBringsAStoreInTheBackgroundForward)
{
    ShellSetup setup = WebDownloadSetup(false);
    setup.appId = "8v7ev8a551";
    ShellHarness shell(setup);
    ASSERT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; }));
    shell.Settle();
    ASSERT_TRUE(AgentUp(shell));
    auto inFront = [&] {
        bool front = false;
        shell.OnApp([&] {
            front = Kwd::App::Application::GetInstance()->GetAppUiState() == Kwd::App::APP_UI_STATE_FOREGROUND;
        });
        return front;
    };
    ASSERT_TRUE(inFront());
    Kwd::Host::SendToBackground();
    ASSERT_TRUE(shell.WaitFor([&] { return !inFront(); }));
    Push(shell, "{requestType=Other&productID=P1&accountName=a@b.c}");
    EXPECT_FALSE(inFront());  // not a web download: stays behind
    Push(shell, kWebPush);
    EXPECT_TRUE(shell.WaitFor(inFront));
    for (const std::string& line : shell.LogLines()) {
        EXPECT_FALSE(line.find("ProcessPushMessage") != std::string::npos && line.find("Failed") != std::string::npos)
            << line;
    }
    EXPECT_TRUE(shell.WaitFor([&] { return shell.RequestsNamed("productDetail").size() == 1; }));
}
