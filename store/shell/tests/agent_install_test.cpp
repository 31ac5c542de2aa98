// The view manager's side of the agent: pending jobs rebuild the download table (paused
// progress halved), progress moves it, and a package-ready event installs the new agent only
// while this run's upgrade waits for it and only a package of the announced size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kwd/base/collection/array_list.h"
#include "shell/gostra_popup_base.h"
#include "shell/gostra_upgrade_form.h"
#include "shell/gostra_view_util.h"
#include "shell/gostra_view_manager.h"
#include "shell_harness.h"
#include "store_testing/agent_link_peer.h"

using Kwd::Base::String;

namespace {

CGostraReqAppBase* NewJob(int tId, const wchar_t* product, int status, int percentage)
{
    auto* job = new CGostraReqAppBase();
    job->SetTransactionId(tId);
    job->SetProductId(String(product));
    job->SetReqStatus(static_cast<CGostraReqAppBase::ERequestStatus>(status));
    job->SetDownloadPercentage(percentage);
    job->SetContentSize(1000);
    return job;
}

void WritePackage(ShellHarness& shell, const std::string& path, std::size_t bytes)
{
    std::filesystem::create_directories(std::filesystem::path(shell.host.HostPath(path)).parent_path());
    std::ofstream(shell.host.HostPath(path), std::ios::binary) << std::string(bytes, 'p');
}

int Installs(ShellHarness& shell) { return static_cast<int>(shell.host.DeviceLog("packages").size()); }

}  // namespace

TEST(StoreAgentDownloads, PendingJobsRebuildTheTableAndPausedProgressIsHalved)
{
    ShellHarness shell(ReadyStoreSetup());
    ASSERT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; }));
    shell.OnApp([&] {
        GostraViewManager* manager = GostraViewManager::Existing();
        manager->AddProductIdByTransactionId(5, String(L"RUN"));
        String run(L"RUN");
        manager->ReportAppDownloadProgress(EGOSTRA_PROGRESS_DOWNLOAD, run, 40);
        EXPECT_EQ(manager->RequestStatus(run), 1);
        Kwd::Base::Collection::ArrayList jobs;
        jobs.Add(*NewJob(11, L"RUN", 1, 90));       // keeps the progress it had: 40
        jobs.Add(*NewJob(12, L"PAUSED", 9, 61));    // halved: 30
        jobs.Add(*NewJob(13, L"PAUSED11", 11, 7));  // halved: 3
        manager->ReportPendingJobs(&jobs);
        jobs.RemoveAll(true);
        EXPECT_EQ(manager->TransactionIdByProductId(run), 11);
        EXPECT_EQ(manager->ScaledProgress(run), 40);
        EXPECT_EQ(manager->ScaledProgress(String(L"PAUSED")), 30);
        EXPECT_EQ(manager->RequestStatus(String(L"PAUSED")), 9);
        EXPECT_EQ(manager->ScaledProgress(String(L"PAUSED11")), 3);
        EXPECT_EQ(manager->ProductIdByTransactionId(5), String());
        String paused(L"PAUSED");
        manager->ReportAppDownloadProgress(EGOSTRA_PROGRESS_INSTALL, paused, 70);
        EXPECT_EQ(manager->RequestStatus(paused), 6);
        EXPECT_EQ(manager->ScaledProgress(paused), 70);
    });
}

TEST(StoreAgentDownloads, ADownloadThatFailsLeavesTheTable)
{
    ShellHarness shell(ReadyStoreSetup());
    ASSERT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; }));
    shell.OnApp([&] {
        GostraViewManager* manager = GostraViewManager::Existing();
        manager->AddProductIdByTransactionId(21, String(L"DONE"));
        manager->AddProductIdByTransactionId(22, String(L"FAILED"));
        manager->AddProductIdByTransactionId(23, String(L"OTHER"));
        CGostraRespAppBase done(String(), String(L"com.done"), 21);
        manager->RequestComplete(EGOSTRA_INTERFACE_APP, &done);
        CGostraRespErrorBase failed(EGOSTRA_LOCAL_ERR_SEND_FAILED, 22);
        manager->RequestComplete(EGOSTRA_INTERFACE_ERROR, &failed);
        EXPECT_FALSE(manager->ContainsProductIdByTransactionId(String(L"DONE")));
        EXPECT_FALSE(manager->ContainsProductIdByTransactionId(String(L"FAILED")));
        EXPECT_TRUE(manager->ContainsProductIdByTransactionId(String(L"OTHER")));
    });
}

TEST(StoreAgentDownloads, APackageReadyEventInstallsOnlyTheAnnouncedPackageOfThisRun)
{
    ShellHarness shell(ReadyStoreSetup());
    ASSERT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; }));
    const std::string own = "/Share/70bzx26k3m/Upgrade/VODuvur.oap";
    const std::string fetched = "/Home/Share/Upgrade/VODuvur.oap";
    WritePackage(shell, own, 2000);
    WritePackage(shell, fetched, 2000);
    String agent(L"70bzx26k3m");
    // No upgrade of this run: any local program could have sent these.
    for (int event : {255, 257}) {
        shell.OnApp(
            [&] { GostraViewManager::Existing()->ReportAppDownloadProgress(EGOSTRA_PROGRESS_UPGRADE, agent, event); });
    }
    shell.Settle();
    EXPECT_EQ(Installs(shell), 0);
    // Announced, but the packages are not of the announced size.
    shell.OnApp([&] { GostraViewManager::Existing()->ExpectAgentPackage(2001); });
    for (int event : {255, 257}) {
        shell.OnApp(
            [&] { GostraViewManager::Existing()->ReportAppDownloadProgress(EGOSTRA_PROGRESS_UPGRADE, agent, event); });
    }
    shell.Settle();
    EXPECT_EQ(Installs(shell), 0);
    EXPECT_TRUE(shell.AppRunning());
    // The announced package, whole: installed, and the store ends.
    shell.OnApp([&] {
        GostraViewManager::Existing()->ExpectAgentPackage(2000);
        GostraViewManager::Existing()->ReportAppDownloadProgress(EGOSTRA_PROGRESS_UPGRADE, agent, 257);
    });
    ASSERT_TRUE(shell.WaitFor([&] { return Installs(shell) == 1; }));
    EXPECT_NE(shell.host.DeviceLog("packages")[0].find("/Home/Share/Upgrade/VODuvur.oap"), std::string::npos);
    EXPECT_TRUE(shell.WaitForEnd());
    EXPECT_FALSE(std::filesystem::exists(shell.host.HostPath(fetched)));
}

TEST(StoreAgentDownloads, AFailedAgentDownloadShowsItsErrorAndEndsTheWait)
{
    ShellHarness shell(ReadyStoreSetup());
    ASSERT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; }));
    String agent(L"70bzx26k3m");
    shell.OnApp([&] {
        GostraViewManager::Existing()->ExpectAgentPackage(2000);
        GostraViewManager::Existing()->ReportAppDownloadProgress(EGOSTRA_PROGRESS_UPGRADE, agent, 256);
        EXPECT_FALSE(GostraViewManager::Existing()->AgentPackageExpected());
    });
    ASSERT_EQ(shell.PopupId(), GOSTRA_POPUP_ERROR);
    int code = 0;
    shell.OnApp([&] { GostraViewManager::Existing()->CurrentPopup()->ViewParam().GetParam(VP_ERROR_CODE, code); });
    EXPECT_EQ(code, 65282);
}

TEST(StoreAgentDownloads, TheSelfUpgradeOrdersAnInstalledAgentAndInstallsItsNewPackage)
{
    AgentLinkPeer agent;
    ASSERT_TRUE(agent.Started());
    ShellSetup setup = ReadyStoreSetup();
    setup.system = "VODuvurLinkPort=" + std::to_string(agent.AgentPort()) +
                   "\nGostraLinkPort=" + std::to_string(agent.StorePort()) + "\n";
    setup.packages = "70bzx26k3m=1:1.0\n";
    setup.answers = {{"checkAppUpgrade", OneAnswer({{"upgrade", "1"},
                                                    {"freeStoreClsf", "1"},
                                                    {"ClientType", "qdv"},
                                                    {"qdvUrl", "http://h/qdv.oap"},
                                                    {"qdvSize", "3000"},
                                                    {"bdUrl", "http://h/bd.oap"},
                                                    {"bdSize", "2000"}})}};
    ShellHarness shell(setup);
    ASSERT_TRUE(shell.WaitFor([&] { return shell.PopupId() == GOSTRA_POPUP_ERROR; }));
    shell.OnApp([] {
        auto* popup = GostraViewManager::Existing()->CurrentPopup();
        popup->OnActionPerformed(*popup, GOSTRA_BUTTON_OK);
    });
    ASSERT_TRUE(shell.WaitFor([&] {
        for (const auto& m : agent.Seen()) {
            if (m.value("class", "") == "upgrade") {
                return true;
            }
        }
        return false;
    }));
    nlohmann::json order;
    for (const auto& m : agent.Seen()) {
        if (m.value("class", "") == "upgrade") {
            order = m;
        }
    }
    EXPECT_EQ(order["VODuvurDownUri"], "http://h/bd.oap");
    EXPECT_EQ(order["QdvDownUri"], "http://h/qdv.oap");
    EXPECT_EQ(order["VODuvurContentSize"], 2000);
    EXPECT_EQ(order["QdvContentSize"], 3000);
    ASSERT_TRUE(shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_UPGRADE; }));
    // The form follows the agent's reports: picture phase, status text and bar.
    struct Step {
        int percent;
        int phase;
        const wchar_t* text;
        int bar;
    };
    for (const Step& step :
         {Step{33, 1, L"IDS_VENDRA_BODY_DOWNLOADING_ING", 33}, Step{34, 2, L"IDS_VENDRA_BODY_DOWNLOADING_ING", 34},
          Step{66, 2, L"IDS_VENDRA_BODY_DOWNLOADING_ING", 66}, Step{67, 3, L"IDS_VENDRA_BODY_DOWNLOADING_ING", 67},
          Step{40, 2, L"IDS_VENDRA_BODY_DOWNLOADING_ING", 40},
          // no package of the announced size yet: shown, not installed
          Step{255, 3, L"IDS_VENDRA_BODY_INSTALLING_ING", 100}}) {
        SCOPED_TRACE(step.percent);
        agent.Send({{"class", "progress"}, {"ReportType", 2}, {"ProductID", "70bzx26k3m"}, {"DownSize", step.percent}});
        EXPECT_TRUE(shell.WaitFor([&] {
            bool shown = false;
            shell.OnApp([&] {
                auto* form = dynamic_cast<GostraUpgradeForm*>(GostraViewManager::Existing()->CurrentForm());
                shown = form != nullptr && form->Phase() == step.phase && form->ProgressBar() != nullptr &&
                        form->ProgressBar()->GetValue() == step.bar &&
                        form->StatusLabel()->GetText() == GostraViewUtil::LocalizedString(step.text);
            });
            return shown;
        }));
    }
    EXPECT_EQ(Installs(shell), 0);
    // The agent's new package, of the announced size, in its own share: installed.
    WritePackage(shell, "/Share/70bzx26k3m/Upgrade/VODuvur.oap", 2000);
    agent.Send({{"class", "progress"}, {"ReportType", 2}, {"ProductID", "70bzx26k3m"}, {"DownSize", 255}});
    ASSERT_TRUE(shell.WaitFor([&] { return Installs(shell) == 1; }));
    EXPECT_NE(shell.host.DeviceLog("packages")[0].find("/Share/70bzx26k3m/Upgrade/VODuvur.oap"), std::string::npos);
}

TEST(StoreAgentDownloads, WithoutAnAgentItsPackageIsFetchedAndOnlyAWholeOneInstalled)
{
    struct Row {
        const char* name;
        nlohmann::json answer;
        bool installs;
    };
    const Row rows[] = {
        {"Expired", {{"status", 404}, {"content_type", "text/html"}, {"body", "<html>gone</html>"}}, false},
        {"Whole", {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 2000}}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ShellSetup setup = ReadyStoreSetup();
        setup.answers = {{"checkAppUpgrade", OneAnswer({{"upgrade", "1"},
                                                        {"freeStoreClsf", "1"},
                                                        {"ClientType", "qdv"},
                                                        {"bdUrl", "@STORE@/pkg/bd.oap"},
                                                        {"bdSize", "2000"}})}};
        ShellHarness shell(setup);
        shell.fixture.Script("/pkg/bd.oap", nlohmann::json::array({row.answer}));
        ASSERT_TRUE(shell.WaitFor([&] { return shell.PopupId() == GOSTRA_POPUP_ERROR; }));
        shell.OnApp([] {
            auto* popup = GostraViewManager::Existing()->CurrentPopup();
            popup->OnActionPerformed(*popup, GOSTRA_BUTTON_OK);
        });
        if (row.installs) {
            ASSERT_TRUE(shell.WaitFor([&] { return Installs(shell) == 1; }));
            EXPECT_NE(shell.host.DeviceLog("packages")[0].find("/Home/Share/Upgrade/VODuvur.oap"), std::string::npos);
            EXPECT_TRUE(shell.WaitForEnd());
        } else {
            ASSERT_TRUE(shell.WaitFor([&] {
                int code = 0;
                shell.OnApp([&] {
                    auto* popup = GostraViewManager::Existing()->CurrentPopup();
                    if (popup != nullptr) {
                        popup->ViewParam().GetParam(VP_ERROR_CODE, code);
                    }
                });
                return code == 65282;
            }));
            EXPECT_EQ(Installs(shell), 0);
            EXPECT_FALSE(std::filesystem::exists(shell.host.HostPath("/Home/Share/Upgrade/VODuvur.oap")));
        }
    }
}
