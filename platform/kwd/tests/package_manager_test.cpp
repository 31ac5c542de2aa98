#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "kwd/app.h"
#include "kwd/host/home_screen.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::App;
using namespace Kwd::Base;

namespace {

struct Installs : IPackageEventListener {
    void OnPackageInstallCompleted(const AppId& appId, PackageType type, PackageErrorType error) override
    {
        completed.push_back(appId.ToUtf8() + " " + std::to_string(type) + " " + std::to_string(error));
    }
    void OnPackageInstalling(const AppId&, PackageType, int) override {}
    std::vector<std::string> completed;
};

std::string Version(const PackageManager& packages, PackageType type, const wchar_t* appId)
{
    String version;
    result r = packages.GetPackageVersion(type, String(appId), version);
    return IsFailed(r) ? GetErrorMessage(r) : version.ToUtf8();
}

}  // namespace

TEST(Packages, InstallingRecordsThePackageAndTellsTheListener)
{
    kwdhost::Host host("[packages]\ngostra=1:2.0.1\nclock=2:1.1\n", "gostra");
    std::filesystem::create_directories(host.HostPath("/Home/Share/Upgrade"));
    std::ofstream(host.HostPath("/Home/Share/Upgrade/VODuvur.oap")) << "[package]\nversion=3.2\n";
    std::ofstream(host.HostPath("/Home/plain.oap")) << "\x7f"
                                                       "ELF\x01";
    // A package on the memory card that is a link to a file outside the device.
    std::filesystem::create_symlink("/etc/hostname", host.HostPath("/Storagecard/linked.oap"));

    PackageManager packages;
    Installs installs;
    EXPECT_EQ(
        packages.InstallApp(1, String(L"70bzx26k3m"), String(L"/Home/Share/Upgrade/VODuvur.oap"), nullptr, 128, true),
        E_INVALID_STATE);
    host.Call([&] {
        ASSERT_EQ(packages.Construct(installs), E_SUCCESS);
        // clang-format off
        struct { const wchar_t* appId; const wchar_t* path; result r; } cases[] = {
            {L"70bzx26k3m", L"/Home/Share/Upgrade/VODuvur.oap", E_SUCCESS},
            {L"plain",      L"/Home/plain.oap",                 E_SUCCESS},
            {L"",           L"/Home/plain.oap",                 E_INVALID_ARG},
            {L"missing",    L"/Home/none.oap",                  E_FILE_NOT_FOUND},
            {L"outside",    L"/Home/../../../etc/hostname",     E_ILLEGAL_ACCESS},
            {L"linked",     L"/Storagecard/linked.oap",         E_ILLEGAL_ACCESS},
        };
        // clang-format on
        for (const auto& c : cases) {
            EXPECT_EQ(packages.InstallApp(PACKAGE_TYPE_APP, String(c.appId), String(c.path), nullptr, 128, true), c.r)
                << c.path;
        }
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(installs.completed, (std::vector<std::string>{"70bzx26k3m 1 0", "plain 1 0"}));
    ASSERT_EQ(host.DeviceLog("packages").size(), 2u);
    // The line ends in the installed bytes' SHA-256 (as sha256sum gives it for the package).
    std::string line = host.DeviceLog("packages")[0];
    EXPECT_EQ(line.substr(line.rfind('\t') + 1), "6f8cd35d4fe2b91946bb4ea8732e6405cb3e9c468b329ba1bf3180f5104557a9");

    EXPECT_EQ(Version(packages, PACKAGE_TYPE_APP, L"gostra"), "2.0.1");
    EXPECT_EQ(Version(packages, PACKAGE_TYPE_APP, L"70bzx26k3m"), "3.2");
    EXPECT_EQ(Version(packages, PACKAGE_TYPE_APP, L"plain"), "1.0");
    EXPECT_EQ(Version(packages, PACKAGE_TYPE_WIDGET, L"gostra"), "E_OBJ_NOT_FOUND");
    Collection::IList* apps = packages.GetPackageListN(PACKAGE_TYPE_APP);
    std::vector<std::string> listed;
    for (int i = 0; i < apps->GetCount(); ++i) {
        const auto* info = static_cast<const PackageInfo*>(apps->GetAt(i));
        listed.push_back(info->GetAppId().ToUtf8() + "@" + info->GetVersion().ToUtf8());
    }
    apps->RemoveAll(true);
    delete apps;
    EXPECT_EQ(listed, (std::vector<std::string>{"70bzx26k3m@3.2", "gostra@2.0.1", "plain@1.0"}));
}

TEST(Packages, TheUpdateNotificationValueIsReadAndWritten)
{
    kwdhost::Host host("", "gostra");
    PackageManager packages;
    int value = -1;
    EXPECT_EQ(packages.UpdateNotificationValue(0, value), E_SUCCESS);
    EXPECT_EQ(value, 0);
    value = 1;
    EXPECT_EQ(packages.UpdateNotificationValue(1, value), E_SUCCESS);
    value = -1;
    EXPECT_EQ(PackageManager().UpdateNotificationValue(0, value), E_SUCCESS);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(packages.UpdateNotificationValue(2, value), E_INVALID_ARG);
}

namespace {

struct NoPanel : IDownloadUIEventListener {
    void OnDownloadUIStateChangeRequested(bool) override {}
};

}  // namespace

TEST(DownloadUI, ReportsTheHomeScreensRoomOrTheInjectedFailure)
{
    kwdhost::Host host;
    NoPanel panel;
    DownloadUIManager unbuilt;
    int icons = -7;
    EXPECT_EQ(unbuilt.GetAvailableIconCount(icons), E_INVALID_STATE);
    EXPECT_EQ(unbuilt.GetAvailableWidgetCount(icons), E_INVALID_STATE);
    EXPECT_EQ(icons, -7);

    DownloadUIManager manager;
    ASSERT_EQ(manager.Construct(panel), E_SUCCESS);
    EXPECT_EQ(manager.Construct(panel), E_INVALID_STATE);
    int widgets = -7;
    ASSERT_EQ(manager.GetAvailableIconCount(icons), E_SUCCESS);
    ASSERT_EQ(manager.GetAvailableWidgetCount(widgets), E_SUCCESS);
    EXPECT_EQ(icons, Host::kDefaultFreeIcons);
    EXPECT_EQ(widgets, Host::kDefaultFreeWidgets);

    struct Row {
        int icons, widgets, wantIcons, wantWidgets;
    };
    for (const Row& row : {Row{0, 3, 0, 3}, Row{5, 0, 5, 0}, Row{-2, -1, 0, 0}}) {
        Host::SetHomeScreenRoom(row.icons, row.widgets);
        ASSERT_EQ(manager.GetAvailableIconCount(icons), E_SUCCESS);
        ASSERT_EQ(manager.GetAvailableWidgetCount(widgets), E_SUCCESS);
        EXPECT_EQ(icons, row.wantIcons);
        EXPECT_EQ(widgets, row.wantWidgets);
    }

    Host::SetHomeScreenRoom(9, 9);
    Host::FailHomeScreenQueries(E_SYSTEM);
    icons = widgets = -7;
    EXPECT_EQ(manager.GetAvailableIconCount(icons), E_SYSTEM);
    EXPECT_EQ(manager.GetAvailableWidgetCount(widgets), E_SYSTEM);
    EXPECT_EQ(icons, -7);
    EXPECT_EQ(widgets, -7);
    Host::FailHomeScreenQueries(E_SUCCESS);
    ASSERT_EQ(manager.GetAvailableIconCount(icons), E_SUCCESS);
    EXPECT_EQ(icons, 9);
}
