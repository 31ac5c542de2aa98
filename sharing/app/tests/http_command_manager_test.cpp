#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/http_command_manager.h"
#include "kwdhost/host.h"
#include "vexel_testing/vexel_fixture_client.h"

using Kwd::RequestId;
using Kwd::Base::String;

namespace {

class HttpCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(fixture.HttpPort(), 0);
        host.Call([&] {
            manager.SetUserEventSink([this](RequestId id, Kwd::Base::Collection::IList*) { events.push_back(id); });
            manager.SetTarget(String(fixture.Url("/share/buddy/list").c_str()),
                              {{L"Authorization", L"Bearer t"}, {L"Content-Type", L"text/xml; charset=UTF-8"}});
        });
    }

    bool WaitForEvent()
    {
        return host.WaitFor([&] { return !events.empty(); });
    }

    kwdhost::Host host;
    VexelFixture fixture;
    Vexel::HttpCommandManager manager;
    std::vector<RequestId> events;
};

TEST_F(HttpCommand, ABodyGoesAsUtf8AndItsAnswerIsKept)
{
    fixture.Script("/share/buddy/list", {{{"status", 200}, {"body", "<buddyListRes>caf\u00e9</buddyListRes>"}}});
    host.Call(
        [&] { EXPECT_EQ(manager.SendHttpPost(L"<buddyListReq>\u00e9t\u00e9</buddyListReq>", false), E_SUCCESS); });
    ASSERT_TRUE(WaitForEvent());
    EXPECT_EQ(events, std::vector<RequestId>{9961});
    const nlohmann::json request = fixture.Requests().at(0);
    EXPECT_EQ(request["method"], "POST");
    EXPECT_EQ(request["path"], "/share/buddy/list");
    EXPECT_EQ(request["body"], "<buddyListReq>\u00e9t\u00e9</buddyListReq>");
    EXPECT_EQ(request["headers"]["Content-Length"], "34");  // bytes of UTF-8, not characters
    EXPECT_EQ(request["headers"]["Authorization"], "Bearer t");
    host.Call([&] {
        String body;
        manager.GetResponseString(body);
        EXPECT_EQ(body.ToUtf8(), "<buddyListRes>caf\u00e9</buddyListRes>");
        EXPECT_EQ(manager.GetStatusCode(), 200);
        EXPECT_NE(manager.GetRawHeader().find("Content-Type"), std::string::npos);
    });
}

// Without a length of the app's own the body still arrives whole.
TEST_F(HttpCommand, AChunkedPostArrivesWhole)
{
    host.Call([&] { EXPECT_EQ(manager.SendHttpPost(L"<buddyListReq/>", true), E_SUCCESS); });
    ASSERT_TRUE(WaitForEvent());
    EXPECT_EQ(events, std::vector<RequestId>{9961});
    const nlohmann::json request = fixture.Requests().at(0);
    EXPECT_EQ(request["body"], "<buddyListReq/>");
}

TEST_F(HttpCommand, OnePostAtATimeAndADroppedOneIsNoResponse)
{
    fixture.Script("/share/buddy/list", {{{"drop", true}, {"delay_ms", 300}}});
    host.Call([&] {
        EXPECT_EQ(manager.SendHttpPost(L"<a/>", false), E_SUCCESS);
        EXPECT_EQ(manager.SendHttpPost(L"<b/>", false), E_FAILURE);
    });
    ASSERT_TRUE(WaitForEvent());
    EXPECT_EQ(events, std::vector<RequestId>{9960});
    EXPECT_EQ(fixture.Requests().size(), 1u);
    // Free again once answered.
    fixture.Script("/share/buddy/list", {{{"status", 200}, {"body", "ok"}}});
    events.clear();
    host.Call([&] { EXPECT_EQ(manager.SendHttpPost(L"<c/>", false), E_SUCCESS); });
    ASSERT_TRUE(WaitForEvent());
    EXPECT_EQ(events, std::vector<RequestId>{9961});
}

TEST_F(HttpCommand, AnAddressWithoutHostSendsNothing)
{
    host.Call([&] {
        manager.SetTarget(L"/buddy/list", {});
        EXPECT_EQ(manager.SendHttpPost(L"<a/>", false), E_FAILURE);
    });
    EXPECT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(events, std::vector<RequestId>{});
}

}  // namespace
