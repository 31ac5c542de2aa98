#include <gtest/gtest.h>

#include <cstring>

#include "kwd/host/network.h"
#include "store_harness.h"

namespace {

int ProbesSeen(StoreHarness& store)
{
    int probes = 0;
    for (const auto& request : store.fixture.Requests()) {
        probes += request["path"] == "/ods.as" ? 1 : 0;
    }
    return probes;
}

bool Notified(StoreHarness& store)
{
    for (const std::string& line : store.LogLines()) {
        if (line.find("[GOSTRA][NET]Wifi AP routable event received") != std::string::npos) {
            return true;
        }
    }
    return false;
}

int ProbeState(StoreHarness& store)
{
    int state = -1;
    store.OnApp([&] { state = store.engine->HttpConnection()->WifiMgr()->ProbeState(); });
    return state;
}

}  // namespace

TEST(StoreWifi, AJoinedAccessPointIsProbedAndRoutableOnlyWithAnXmlAnswer)
{
    // clang-format off
    struct { const char* contentType; int status; bool routable; } cases[] = {
        {"text/xml; charset=utf-8", 200, true},
        {"  text/xml",              200, true},
        {"text/html",               200, false},
        {"text/x",                  200, false},  // too short to be one
        {"text/xml",                500, false},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.contentType) + " " + std::to_string(c.status));
        StoreHarness store;
        store.fixture.Script("/ods.as", {{{"status", c.status}, {"content_type", c.contentType}, {"body", "<x/>"}}});
        Kwd::Host::SetWifiAccessPoint("StoreAP");
        ASSERT_TRUE(store.host.RunUntilIdle());
        ASSERT_TRUE(store.host.Advance(499));
        EXPECT_EQ(ProbesSeen(store), 0);
        ASSERT_TRUE(store.host.Advance(1));
        ASSERT_TRUE(store.WaitFor([&] { return ProbesSeen(store) == 1; }));
        nlohmann::json probe = store.fixture.Requests()[0];
        EXPECT_EQ(probe["method"], "POST");
        EXPECT_EQ(probe["body"], std::string(CGostraNetWifiMgr::kProbeBody));
        EXPECT_EQ(std::strlen(CGostraNetWifiMgr::kProbeBody), 285u);
        ASSERT_TRUE(store.WaitFor([&] { return ProbeState(store) != 1; }));
        EXPECT_EQ(ProbeState(store), c.routable ? 2 : 0);
        ASSERT_TRUE(store.host.Advance(499));
        EXPECT_FALSE(Notified(store));
        ASSERT_TRUE(store.host.Advance(1));
        EXPECT_EQ(Notified(store), c.routable);
        ASSERT_TRUE(store.host.Advance(5000));
        EXPECT_EQ(ProbesSeen(store), 1);  // a failed probe waits for the next connection
        Kwd::Host::SetWifiAccessPoint("");
        store.host.RunUntilIdle();
    }
}

TEST(StoreWifi, ASessionRefusedForTooManyIsTriedOnceMoreAfterTwoSeconds)
{
    StoreHarness store;
    std::vector<std::unique_ptr<Kwd::Net::Http::HttpSession>> hogs;
    store.OnApp([&] {
        for (;;) {
            auto session = std::make_unique<Kwd::Net::Http::HttpSession>();
            if (IsFailed(session->Construct(Kwd::Net::Http::NET_HTTP_SESSION_MODE_NORMAL, nullptr,
                                            Kwd::Base::String(L"http://127.0.0.1:9"), nullptr))) {
                break;
            }
            hogs.push_back(std::move(session));
        }
    });
    Kwd::Host::SetWifiAccessPoint("StoreAP");
    ASSERT_TRUE(store.host.RunUntilIdle());
    ASSERT_TRUE(store.host.Advance(500));
    store.host.RunUntilIdle();
    EXPECT_EQ(ProbesSeen(store), 0);
    store.OnApp([&] { hogs.clear(); });
    ASSERT_TRUE(store.host.Advance(1999));
    EXPECT_EQ(ProbesSeen(store), 0);
    ASSERT_TRUE(store.host.Advance(1));
    ASSERT_TRUE(store.WaitFor([&] { return ProbesSeen(store) == 1; }));
    Kwd::Host::SetWifiAccessPoint("");
    store.host.RunUntilIdle();
}

TEST(StoreWifi, TheWifiAccountIsTheProfilesAccountOnTheWifiBearer)
{
    StoreHarness store("", true, {}, "[accounts]\nSNS=1:1\nWIFI=7:3\n");
    Kwd::Net::NetAccountId id = 0;
    result r = E_FAILURE;
    store.OnApp([&] { r = store.engine->HttpConnection()->WifiMgr()->GetWifiAccountId(id); });
    EXPECT_EQ(r, E_SUCCESS);
    EXPECT_EQ(id, 7);
}
