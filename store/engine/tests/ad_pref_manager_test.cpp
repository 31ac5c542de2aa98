#include <gtest/gtest.h>

#include "engine/gostra_ad_pref_manager.h"
#include "store_harness.h"

namespace {

struct AdWatcher : IGostraCheckAdPrefEnableObserver {
    void NotifyCheckAdPrefEnableComplete(AdPrefStep step, bool result) override
    {
        heard.push_back(std::to_string(step) + (result ? " true" : " false"));
    }
    std::vector<std::string> heard;
};

const char* kProfile = "[identity]\ndevice_id=dev/1 &x\n[sim]\nmcc=450\nmnc=05\n";

}  // namespace

TEST(StoreAdPref, ChecksAndOptsAnswerTheObserverOnce)
{
    // clang-format off
    struct { const char* name; int item; std::string path; nlohmann::json answer; std::string heard; } cases[] = {
        {"opted in",      -1, "/api/checkoptin?did=dev%2F1%20%26x&mcc=450", {{"body", "<r><optin>true</optin></r>"}}, "0 true"},
        {"error page",    -1, "/api/checkoptin?did=dev%2F1%20%26x&mcc=450",
                              {{"status", 500}, {"body", "<r><optin>true</optin></r>"}}, "0 false"},
        {"opted out",     -1, "/api/checkoptin?did=dev%2F1%20%26x&mcc=450", {{"body", "<optin>false"}}, "0 false"},
        {"no tag",        -1, "/api/checkoptin?did=dev%2F1%20%26x&mcc=450", {{"body", "true"}}, "0 false"},
        {"opt in",      6000, "/api/optin?did=dev%2F1%20%26x",              {{"body", "anything"}}, "1 true"},
        {"opt out",     6001, "/api/optout?did=dev%2F1%20%26x",             {{"body", "anything"}}, "1 true"},
        {"opt refused", 6001, "/api/optout?did=dev%2F1%20%26x",             {{"status", 404}, {"body", "no"}}, "1 false"},
        {"dropped",       -1, "/api/checkoptin?did=dev%2F1%20%26x&mcc=450", {{"kind", "drop"}}, "0 false"},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StoreHarness store("", true, {}, kProfile);
        store.fixture.Script(c.path, nlohmann::json::array({c.answer}));
        AdWatcher watcher;
        auto manager = std::make_unique<GostraAdPrefManager>();
        result sent = E_FAILURE;
        store.OnApp([&] {
            manager->Construct(&watcher);
            sent = c.item < 0 ? manager->MakeSendReqeustForCheckAdPref() : manager->MakeSendReqeustForOPT(c.item);
        });
        ASSERT_EQ(sent, E_SUCCESS);
        ASSERT_TRUE(store.WaitFor([&] { return !watcher.heard.empty(); }));
        store.host.RunUntilIdle();
        EXPECT_EQ(watcher.heard, std::vector<std::string>{c.heard});
        nlohmann::json seen = store.fixture.Requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0]["scheme"], "https");
        EXPECT_EQ(seen[0]["method"], "GET");
        EXPECT_EQ(seen[0]["path"], c.path);
        store.OnApp([&] { manager.reset(); });
    }
}

TEST(StoreAdPref, AnUntrustedServerIsNeverAsked)
{
    StoreHarness store("", false, {}, kProfile);
    AdWatcher watcher;
    auto manager = std::make_unique<GostraAdPrefManager>();
    store.OnApp([&] {
        manager->Construct(&watcher);
        manager->MakeSendReqeustForOPT(6000);
    });
    ASSERT_TRUE(store.WaitFor([&] { return !watcher.heard.empty(); }));
    EXPECT_EQ(watcher.heard, std::vector<std::string>{"1 false"});
    for (const auto& request : store.fixture.Requests()) {
        EXPECT_NE(request["method"], "GET") << request.dump();
    }
    store.OnApp([&] { manager.reset(); });
}
