// Fetching a missing agent's package over HTTP from the stand-in: only a 2xx answer of exactly
// the announced size reports 257 and keeps the file; every other ending reports 256 once and
// leaves no file; the percentage stays within 0 to 100 for packages past 21 MB.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "engine/gostra_emergency_upgrade.h"
#include "kwd/host/write_faults.h"
#include "store_harness.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

class UpgradeReports : public IGostraEngInterfaceProgressObserver {
public:
    void ReportAppDownloadProgress(EGostraProgressType type, String& productId, int value) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (type == EGOSTRA_PROGRESS_UPGRADE && productId == String(L"70bzx26k3m")) {
            values.push_back(value);
        }
    }
    std::vector<int> Values()
    {
        std::lock_guard<std::mutex> hold(lock);
        return values;
    }
    bool Ended()
    {
        auto v = Values();
        return !v.empty() && (v.back() == 256 || v.back() == 257);
    }
    std::mutex lock;
    std::vector<int> values;
};

const char* const kPackage = "/Home/Share/Upgrade/VODuvur.oap";

}  // namespace

TEST(StoreEmergencyUpgrade, OnlyAWholeSuccessfulPackageCountsAndNoOtherEndingLeavesAFile)
{
    struct Row {
        const char* name;
        json answer;
        double announced;
        int last;
    };
    const Row rows[] = {
        {"Whole", {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 2000}}, 2000, 257},
        {"HtmlOk", {{"status", 200}, {"content_type", "text/html"}, {"size", 2000}}, 2000, 257},
        {"Expired404", {{"status", 404}, {"content_type", "text/html"}, {"body", "<html>gone</html>"}}, 2000, 256},
        {"OctetStream500", {{"status", 500}, {"content_type", "application/octet-stream"}, {"size", 2000}}, 2000, 256},
        {"Short", {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 1500}}, 2000, 256},
        {"Long", {{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 2500}}, 2000, 256},
        {"CutMidway",
         {{"kind", "truncated"},
          {"status", 200},
          {"content_type", "application/octet-stream"},
          {"size", 2000},
          {"bytes", 1000}},
         2000,
         256},
        {"Dropped", {{"kind", "drop"}}, 2000, 256},
    };
    StoreHarness store;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string path = std::string("/pkg/") + row.name + ".oap";
        store.fixture.Script(path, json::array({row.answer}));
        UpgradeReports reports;
        auto upgrade = std::make_unique<CGostraEmergencyUpgrade>(&reports);
        result r = E_FAILURE;
        store.OnApp([&] { r = upgrade->SendUpgradeRequest(String((store.HttpBase() + path).c_str()), row.announced); });
        ASSERT_EQ(r, E_SUCCESS);
        ASSERT_TRUE(store.WaitFor([&] { return reports.Ended(); }));
        store.host.RunUntilIdle();
        auto values = reports.Values();
        EXPECT_EQ(values.back(), row.last);
        EXPECT_EQ(std::count_if(values.begin(), values.end(), [](int v) { return v >= 256; }), 1);
        for (std::size_t i = 0; i + 1 < values.size(); ++i) {
            EXPECT_GE(values[i], 0);
            EXPECT_LE(values[i], 100);
        }
        bool kept = std::filesystem::exists(store.HostPath(kPackage));
        EXPECT_EQ(kept, row.last == 257);
        if (kept) {
            EXPECT_EQ(std::filesystem::file_size(store.HostPath(kPackage)), 2000u);
            EXPECT_EQ(values[values.size() - 2], 100);
            std::filesystem::remove(store.HostPath(kPackage));
        }
        store.OnApp([&] { upgrade.reset(); });
    }
}

TEST(StoreEmergencyUpgrade, AURLWithoutAHostOrASizeReportsFailureAtOnce)
{
    StoreHarness store;
    for (const auto& row : {std::pair<const wchar_t*, double>{L"nohost", 2000},
                            {L"http:/", 2000},
                            {L"http://127.0.0.1/p.oap", 0},
                            {L"http://127.0.0.1/p.oap", -1}}) {
        const wchar_t* url = row.first;
        double size = row.second;
        UpgradeReports reports;
        CGostraEmergencyUpgrade upgrade(&reports);
        result r = E_SUCCESS;
        store.OnApp([&] { r = upgrade.SendUpgradeRequest(String(url), size); });
        EXPECT_EQ(r, E_FAILURE);
        EXPECT_EQ(reports.Values(), std::vector<int>{256});
    }
    EXPECT_TRUE(store.fixture.Requests().empty());
}

TEST(StoreEmergencyUpgrade, APackagePast21MegabytesCountsItsPercentageIn64Bits)
{
    StoreHarness store;
    const int bytes = 22000000;  // past 2^31 / 100
    store.fixture.Script(
        "/pkg/big.oap",
        json::array({{{"status", 200}, {"content_type", "application/octet-stream"}, {"size", bytes}}}));
    UpgradeReports reports;
    auto upgrade = std::make_unique<CGostraEmergencyUpgrade>(&reports);
    store.OnApp([&] { upgrade->SendUpgradeRequest(String((store.HttpBase() + "/pkg/big.oap").c_str()), bytes); });
    ASSERT_TRUE(store.host.WaitFor([&] { return reports.Ended(); }, std::chrono::milliseconds(60000)));
    auto values = reports.Values();
    EXPECT_EQ(values.back(), 257);
    for (std::size_t i = 1; i + 1 < values.size(); ++i) {
        EXPECT_GE(values[i], values[i - 1]);
        EXPECT_LE(values[i], 100);
    }
    EXPECT_EQ(values[values.size() - 2], 100);
    store.OnApp([&] { upgrade.reset(); });
}

TEST(StoreEmergencyUpgrade, AWriteFailingAtAnyStepEndsInFailureWithoutAFile)
{
    StoreHarness store;
    auto run = [&](long failAt) {
        store.fixture.Script(
            "/pkg/a.oap",
            json::array({{{"status", 200}, {"content_type", "application/octet-stream"}, {"size", 70000}}}));
        UpgradeReports reports;
        auto upgrade = std::make_unique<CGostraEmergencyUpgrade>(&reports);
        store.OnApp([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(failAt);
            upgrade->SendUpgradeRequest(String((store.HttpBase() + "/pkg/a.oap").c_str()), 70000);
        });
        EXPECT_TRUE(store.WaitFor([&] { return reports.Ended(); }));
        long steps = 0;
        store.OnApp([&] {
            steps = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::Reset();
            upgrade.reset();
        });
        int last = reports.Values().empty() ? 0 : reports.Values().back();
        bool kept = std::filesystem::exists(store.HostPath(kPackage));
        // Either the whole package and 257, or 256 and nothing.
        EXPECT_EQ(kept, last == 257);
        if (kept) {
            EXPECT_EQ(std::filesystem::file_size(store.HostPath(kPackage)), 70000u);
            std::filesystem::remove(store.HostPath(kPackage));
        }
        return std::make_pair(last, steps);
    };
    auto [clean, steps] = run(0);
    ASSERT_EQ(clean, 257);
    ASSERT_GT(steps, 1);
    // The body comes in as many pieces as the network hands it, so a run may take fewer writes
    // than the clean one: a failure set past a run's last write is never met, and that run ends
    // whole.
    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE(n);
        const auto [last, taken] = run(n);
        EXPECT_EQ(last, taken >= n ? 256 : 257) << taken << " steps";
    }
}
