// The view manager's side of the agent: pending jobs rebuild the download table (paused
// progress halved), progress moves it, and a package-ready event installs the new agent only
// while this run's upgrade waits for it and only a package of the announced size.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kwd/base/collection/array_list.h"
#include "shell/gostra_popup_base.h"
#include "shell/gostra_view_manager.h"
#include "shell_harness.h"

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
        jobs.Add(*NewJob(11, L"RUN", 1, 90));      // keeps the progress it had: 40
        jobs.Add(*NewJob(12, L"PAUSED", 9, 61));   // halved: 30
        jobs.Add(*NewJob(13, L"PAUSED11", 11, 7)); // halved: 3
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
        shell.OnApp([&] { GostraViewManager::Existing()->ReportAppDownloadProgress(EGOSTRA_PROGRESS_UPGRADE, agent, event); });
    }
    shell.Settle();
    EXPECT_EQ(Installs(shell), 0);
    // Announced, but the packages are not of the announced size.
    shell.OnApp([&] { GostraViewManager::Existing()->ExpectAgentPackage(2001); });
    for (int event : {255, 257}) {
        shell.OnApp([&] { GostraViewManager::Existing()->ReportAppDownloadProgress(EGOSTRA_PROGRESS_UPGRADE, agent, event); });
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
