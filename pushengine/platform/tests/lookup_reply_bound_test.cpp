// The service-directory and ISP lookups through the platform HTTP client on kwdhost's HTTP
// stack, against replies without end or past the client's bound: each lookup ends with the
// too-large error (or the time-out's cancel for a trickle) and leaves the relay host and port,
// the connection and the brand as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "kwdhost/server_process.h"
#include "platform_context_fixture.h"
#include "yx/platform/qxv_http_client.h"

using namespace yx::test;

namespace {

constexpr YxResult kCanceled = 0xC0010009;

struct Finished : YxClientObserver {
    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    void handleClientNotification(int32_t, YxObject) override {}
    void handleTaskCompletion(YxClientTask* task) override
    {
        errors[task->id] = task->getError();
        responses[task->id] = task->getTaskResponseData();
    }
    std::map<uint32_t, YxError> errors;
    std::map<uint32_t, YxObject> responses;
};

class LookupReplies : public PlatformContext {
protected:
    LookupReplies() : PlatformContext("[accounts]\nSNS=1:1\n"), server({"python3", KWD_HTTP_SERVER}) {}
    void SetUp() override
    {
        ASSERT_NE(server.Port(), 0);
        ASSERT_EQ(start(), yx::kOk);
        host.Call([&] {
            http = std::make_unique<YxQXVHTTPClient>(context.get(), nullptr);
            http->addListener(context.get());
            context->setHttpClient(http.get());
            context->addClientObserver(&finished);
            context->setPaused(false, 0, 0);
            connections().relayHost = YxString(u"relay.test");
            connections().relayPort = 7735;
            YxIntArrayMap profile;
            profile.put(5, YxString(u"brand-a"));
            context->getConfig()->setValue(Yx_CFG_DEV_PROF, profile);
            context->calls.clear();
        });
    }
    void TearDown() override
    {
        host.Call([&] {
            context->removeClientObserver(&finished);
            context->setHttpClient(nullptr);
            http.reset();
        });
    }
    FakeConnectionManager& connections()
    {
        return *static_cast<FakeConnectionManager*>(context->getConnectionManager());
    }
    void setUrl(int32_t key, const std::string& path)
    {
        const std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + path;
        context->setGlobalSettingValue(key, 0, YxString(url.c_str(), -1, YxStringEncoding::UTF8), false, false, true,
                                       0);
    }
    // The lookup's error once it finished, the platform clock moving a second at a time
    // while it runs: the task's turns come by the clock, and a trickle ends by its time-out.
    YxError finishedWith(uint32_t task)
    {
        bool done = false;
        for (int second = 0; second < 600 && !done; ++second) {
            host.WaitFor(
                [&] {
                    host.Call([&] { done = finished.errors.count(task) != 0; });
                    return done;
                },
                std::chrono::milliseconds(20));
            if (!done)
                host.Advance(1000);
        }
        YxError error;
        host.Call([&] { error = done ? finished.errors[task] : YxError(-1, yx::kFailed, YxString(u"unfinished")); });
        return error;
    }

    void eachReply(int32_t urlKey, const std::function<uint32_t()>& lookup,
                   const std::function<void(uint32_t)>& leftAsItWas);

    kwdhost::ServerProcess server;
    std::unique_ptr<YxQXVHTTPClient> http;
    Finished finished;
};

// clang-format off
const struct { const char* path; YxResult result; } kReplies[] = {
    {"/endless",          YxQXVHTTPClient::kBodyTooLarge},
    {"/endless-chunked",  YxQXVHTTPClient::kBodyTooLarge},
    {"/announce/1048577", YxQXVHTTPClient::kBodyTooLarge},
    {"/endless-header",   YxQXVHTTPClient::kBodyTooLarge},
    {"/trickle",          kCanceled},
};
// clang-format on

// Each reply of the table in turn: `lookup` queues the lookup (on the device's thread) once its
// URL setting names the reply; it must end with the reply's error, and `leftAsItWas` looks at
// what it left.
void LookupReplies::eachReply(int32_t urlKey, const std::function<uint32_t()>& lookup,
                              const std::function<void(uint32_t)>& leftAsItWas)
{
    for (const auto& c : kReplies) {
        SCOPED_TRACE(c.path);
        uint32_t task = 0;
        host.Call([&] {
            setUrl(urlKey, c.path);
            task = lookup();
        });
        const YxError error = finishedWith(task);
        EXPECT_EQ(error.getCode(), 100);
        EXPECT_EQ(error.getResult(), c.result) << std::hex << error.getResult();
        host.Call([&] {
            leftAsItWas(task);
            EXPECT_EQ(context->getHTTPTransactionCount(), 0u);
        });
    }
}

TEST_F(LookupReplies, ADirectoryReplyRefusedLeavesTheRelayAndTheBrand)
{
    eachReply(
        YxClientContext::kSettingDirectoryUrl, [&] { return context->doGlobalServiceDirectoryLookup(); },
        [&](uint32_t) {
            EXPECT_EQ(narrow(connections().relayHost), "relay.test");
            EXPECT_EQ(connections().relayPort, 7735);
            EXPECT_EQ(narrow(YxString(YxIntArrayMap(context->getConfig()->getValue(Yx_CFG_DEV_PROF)).get(5))),
                      "brand-a");
            for (const std::string& call : context->calls)
                EXPECT_EQ(call.find("terminateConnection"), std::string::npos) << call;
        });
}

// A redirect chain that ends in a reply without end fails the lookup as that reply does, on the
// same task, and leaves what the lookup found.
TEST_F(LookupReplies, ARedirectChainToAnEndlessReplyLeavesTheRelay)
{
    uint32_t task = 0;
    host.Call([&] {
        setUrl(YxClientContext::kSettingDirectoryUrl, "/hop/2/endless");
        task = context->doGlobalServiceDirectoryLookup();
    });
    const YxError error = finishedWith(task);
    EXPECT_EQ(error.getCode(), 100);
    EXPECT_EQ(error.getResult(), YxQXVHTTPClient::kBodyTooLarge) << std::hex << error.getResult();
    host.Call([&] {
        EXPECT_EQ(narrow(connections().relayHost), "relay.test");
        EXPECT_EQ(connections().relayPort, 7735);
        EXPECT_EQ(context->getHTTPTransactionCount(), 0u);
    });
}

TEST_F(LookupReplies, AnIspReplyRefusedGivesNoConfiguration)
{
    eachReply(
        YxClientContext::kSettingIspLookupUrl,
        [&] {
            return context->lookupIspConfiguration(YxString(u"user@mail.test"), YxString(YxObject()),
                                                   YxString(YxObject()));
        },
        [&](uint32_t task) { EXPECT_TRUE(finished.responses[task].isNull()); });
}

}  // namespace
