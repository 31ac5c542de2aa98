// The checks before a download and the road of the download request: the space estimate of
// the downloads in flight, the storage check with its strict bound, the location question,
// the count check, the size limit without Wi-Fi, and requests that must not go out.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/gostra_util.h"
#include "shell/gostra_form_base.h"
#include "shell/gostra_popup_base.h"
#include "shell/gostra_view_util.h"
#include "shell_harness.h"

using Kwd::Base::String;

namespace {

GostraFormBase* TopForm() { return GostraViewManager::Existing()->CurrentForm(); }

struct ReadyShell {
    explicit ReadyShell(const std::string& profile = "", const std::string& settings = "", long long freeHome = -1)
        : shell([&] {
              ShellSetup setup = ReadyStoreSetup();
              setup.profile = profile;
              setup.freeHomeBytes = freeHome;
              setup.settings += settings;
              return setup;
          }())
    {
        shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
        shell.Settle();
    }
    ShellHarness shell;
};

}  // namespace

TEST(StoreDownloadChecks, TheSpaceEstimateOfTheDownloadsInFlight)
{
    ReadyShell ready;
    struct Row {
        const char* name;
        double content;
        double install;
        long long total;
        long long max;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Row rows[] = {
        {"NoInstallSize", 10000000, 0, 40971520, 10000000},
        {"SmallPackage", 100000, 0, 660000, 100000},
        {"InstallSize", 10000000, 10000000, 11548576, 10000000},
        // Sizes the server cannot mean count nothing; huge ones saturate, never wrap.
        {"NaN", nan, nan, 0, 0},
        {"Negative", -5000000, -1, 0, 0},
        {"Infinite", std::numeric_limits<double>::infinity(), 0, 0, 0},
        {"Over2GiB", 3.0e9, 0, 20971520LL + 6000000000LL, 3000000000LL},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        long long total = -1, max = -1;
        ready.shell.OnApp([&] {
            GostraViewManager* manager = GostraViewManager::Existing();
            manager->RemoveAllProductIdByTransactionId();
            manager->AddProductIdByTransactionId(7, String(L"P7"));
            manager->SetDownloadSizes(7, row.content, row.install);
            EXPECT_EQ(manager->GetTotalAndMaxContentSize(total, max), E_SUCCESS);
            manager->RemoveAllProductIdByTransactionId();
        });
        EXPECT_EQ(total, row.total);
        EXPECT_EQ(max, row.max);
    }
    // Queries of a product without a transaction.
    ready.shell.OnApp([&] {
        GostraViewManager* manager = GostraViewManager::Existing();
        EXPECT_EQ(manager->RequestStatus(String(L"none")), -1);
        EXPECT_EQ(manager->ScaledProgress(String(L"none")), 0);
        EXPECT_EQ(manager->TransactionIdByProductId(String(L"none")), -1);
        EXPECT_EQ(manager->ProductIdByTransactionId(99), String());
    });
}

TEST(StoreDownloadChecks, TheNeedMustBeStrictlyBelowTheFreeSpace)
{
    // A quota of its own: the host disk's room moves with every other program.
    ReadyShell ready("", "", 50000000);
    ready.shell.OnApp([&] {
        GostraFormBase* form = TopForm();
        ASSERT_NE(form, nullptr);
        GostraViewManager::Existing()->RemoveAllProductIdByTransactionId();
        long long free = 0;
        ASSERT_EQ(GostraViewUtil::GetAvailableInternalStorage(free), E_SUCCESS);
        // need = c (under 100 bytes) + 1 MiB + i + 5 % of i, i a multiple of 100.
        long long k = (free - 1048576) / 105;
        long long install = 100 * k;
        long long content = free - 1048576 - 105 * k;
        ASSERT_LT(content, 100);
        for (long long delta : {0LL, 1LL}) {
            SCOPED_TRACE(delta);
            bool room = false;
            long long c = content - delta;  // delta 1: one byte under the free space
            ASSERT_EQ(form->CheckSizeAvailable(INSTALL_LOCATION_PHONE, c, install, room), E_SUCCESS);
            EXPECT_EQ(room, delta == 1);
        }
    });
}

TEST(StoreDownloadChecks, AFullCardWithRoomInThePhoneOffersThePhone)
{
    ReadyShell ready("[storage]\nStoragecard=4096\n[settings]\nAppInstallLocation=External\n");
    result r = E_SUCCESS;
    ready.shell.OnApp([&] { r = TopForm()->CheckSizeAndSpace(10000000, 0, EGOSTRA_CONTENT_APPLICATION, true); });
    EXPECT_EQ(r, E_FAILURE);
    ASSERT_EQ(ready.shell.PopupId(), GOSTRA_POPUP_CHANGE_INSTALL_LOCATION);
    bool flag = false;
    ready.shell.OnApp([&] {
        EXPECT_EQ(GostraViewManager::Existing()->CurrentPopup()->ViewParam().GetParam(VP_INSTALL_LOCATION_FLAG, flag),
                  E_SUCCESS);
    });
    EXPECT_TRUE(flag);
}

TEST(StoreDownloadChecks, ContentThatCanNeverBeInstalledIsRefusedWithCodeZero)
{
    ReadyShell ready;
    result r = E_SUCCESS;
    ready.shell.OnApp([&] { r = TopForm()->CheckSizeAndSpace(1000, 0, EGOSTRA_CONTENT_VKP_ANDROID, false); });
    EXPECT_EQ(r, E_FAILURE);
    ASSERT_EQ(ready.shell.PopupId(), GOSTRA_POPUP_ERROR);
    int code = -1;
    ready.shell.OnApp(
        [&] { GostraViewManager::Existing()->CurrentPopup()->ViewParam().GetParam(VP_ERROR_CODE, code); });
    EXPECT_EQ(code, 0);
}

TEST(StoreDownloadChecks, TheSizeLimitCountsWholeMegabytesAndNeverOnWifi)
{
    ReadyShell ready("", "SizeLimitation=10\n");
    struct Row {
        long long bytes;
        bool wifi;
        int limit;
        bool over;
    };
    const long long mb = 1048576;
    for (const Row& row :
         {Row{mb * 109 / 10, false, 10, false}, Row{11 * mb, false, 10, true}, Row{11 * mb - 1, false, 10, false},
          Row{500 * mb, true, 10, false}, Row{500 * mb, false, 0, false}}) {
        SCOPED_TRACE(row.bytes);
        bool over = !row.over;
        ready.shell.OnApp([&] {
            CGostraConfiguration* config = CGostraUtil::ExistingConfig();
            config->usingWifi = row.wifi;
            config->sizeLimitation = row.limit;
            EXPECT_EQ(TopForm()->CheckSizeLimitation(row.bytes, over), E_SUCCESS);
        });
        EXPECT_EQ(over, row.over);
    }
}

TEST(StoreDownloadChecks, DownloadRequestsWithoutAUsableSizeOrTwiceForOneProductSendNothing)
{
    ReadyShell ready;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        const wchar_t* uri;
        double content;
        double install;
        result expected;
    };
    const Row rows[] = {
        {"NoUri", L"", 1000, 0, E_FAILURE},
        {"ZeroSize", L"http://h/p.oap", 0, 0, E_FAILURE},
        {"NaNSize", L"http://h/p.oap", nan, 0, E_FAILURE},
        {"NegativeInstall", L"http://h/p.oap", 1000, -1, E_FAILURE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        result r = E_SUCCESS;
        ready.shell.OnApp([&] {
            r = TopForm()->SendDownloadRequest(String(row.uri), row.content, row.install, String(L"P1"), String(L"n"),
                                               String(L"com.g"), String(), String(), String(), 0,
                                               EGOSTRA_CONTENT_APPLICATION, String(L"1.0"));
        });
        EXPECT_EQ(r, row.expected);
    }
    // A product whose transaction runs is not sent again, and the call succeeds.
    ready.shell.OnApp([&] {
        GostraViewManager::Existing()->AddProductIdByTransactionId(42, String(L"P1"));
        EXPECT_EQ(TopForm()->SendDownloadRequest(String(L"http://h/p.oap"), 1000, 0, String(L"P1"), String(L"n"),
                                                 String(L"com.g"), String(), String(), String(), 0,
                                                 EGOSTRA_CONTENT_APPLICATION, String(L"1.0")),
                  E_SUCCESS);
        EXPECT_EQ(GostraViewManager::Existing()->TransactionIdByProductId(String(L"P1")), 42);
    });
}
