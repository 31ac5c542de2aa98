// A test relay's connected engine with its IPC servers beside it, as an application meets it:
// the adapters a test names behind the loopback servers, real accounts for those the engine
// creates (their files in the device's home, removals carried out), and a judging client's
// connection to the binary port whose packets the test reads.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "judging_client.h"
#include "loopback_ipc.h"
#include "provisioning_fixture.h"
#include "yx/client_accounts/client_account.h"

namespace yx::test {

// In the relay's notation: texts as UTF-16 in hex, int maps as key and value pairs.
inline json relayText(const std::string& ascii)
{
    std::string hex;
    for (const char c : ascii) {
        char unit[5];
        std::snprintf(unit, sizeof unit, "%02x00", static_cast<unsigned char>(c));
        hex += unit;
    }
    return json{{"t", "str"}, {"v", hex}};
}
inline json relayMap(const std::vector<std::pair<long long, json>>& entries)
{
    json pairs = json::array();
    for (const auto& [key, value] : entries)
        pairs.push_back({key, value});
    return json{{"t", "imap"}, {"v", pairs}};
}

class AdaptersOverRelay : public WithJudgingClient<RelayRegistration> {
protected:
    // The adapters the servers carry, made on the engine's loop; the servers own them.
    virtual std::vector<YxDeviceIPCAdapter*> makeAdapters(YxClientContext* engine) = 0;

    void SetUp() override
    {
        RelayRegistration::SetUp();
        connect();
        ASSERT_EQ(state(), Yx_CONNECTION_STATE_CONNECTED);
        violationsBefore_ = client().violations().size();
        uint16_t port = 0;
        ui([&] {
            ctx().dataFolder = u"/Home/";
            ctx().removesAccounts = true;
            YxClientContext* engine = context.get();
            ctx().accountMaker = [engine](uint8_t id) -> YxClientAccount* {
                return new YxClientAccountImpl(engine, id);
            };
            port = ipc_.start(ctx(), makeAdapters(engine));
        });
        ASSERT_NE(port, 0);
        port_ = port;
        conn = LoopbackIPC::connect(client(), port);
    }
    void TearDown() override
    {
        ui([&] { ipc_.stop(ctx()); });
        EXPECT_EQ(client().violations().size(), violationsBefore_) << client().violations().dump(1);
        RelayRegistration::TearDown();
    }
    // The answer to request `id` on the first connection, the engine settling until it comes.
    json answerOf(int id, int since, int rounds = 300)
    {
        for (int round = 0; round < rounds; ++round) {
            settle();
            const json answer = client().waitFor(conn, {{"id", id}}, since, 20);
            if (answer.is_object())
                return answer;
        }
        return json();
    }
    // Another connection to the same port.
    int connectAgain() { return LoopbackIPC::connect(client(), port_); }
    // A request on `conn` whose answer comes once the relay took the steps it starts: the
    // engine settles before each short wait for it, `rounds` of them at most. Null if none came.
    json await(const std::string& cmd, const json& args, int rounds)
    {
        const int id = ++lastId_;
        const int since = client().order(
            {{"op", "send"}, {"conn", conn}, {"cmd", cmd}, {"data", args}, {"id", id}, {"token", 7}})["sent"];
        return answerOf(id, since, rounds);
    }
    // An answer's result code; -2 where no answer came.
    static int code(const json& answer) { return answer.is_object() ? resultOf(answer).value("code", -1) : -2; }

    int conn = 0;

private:
    size_t violationsBefore_ = 0;
    uint16_t port_ = 0;
    int lastId_ = 7000;
    LoopbackIPC ipc_;
};

}  // namespace yx::test
