// The adapter "Ping" over real sockets, judged by the IPC client, without a relay: the ping
// account made for the first Register, the queue behind it (bounded, each client answered
// once, a queued request cancelled by its Unregister), pings heard by every connection, and
// the ping account removed with its last registration.
#include <string>
#include <vector>

#include "mail_ipc_fixture.h"
#include "yx/api/account_api.h"
#include "yx/client_accounts/ping_service.h"

namespace yx::test::ping {

constexpr long long kCanceled = 0xC0010009;
constexpr long long kBusy = 0xC0030006;
constexpr uint8_t kPingAccount = YxDeviceIPCPingAdapter::kPingAccount;

class PingAdapter : public MailIPCTest {
protected:
    void SetUp() override
    {
        // Accounts the engine creates are real ones, as on the phone.
        ui([&] { context->accountMaker = [this](uint8_t id) { return new YxClientAccountImpl(context.get(), id); }; });
        startServers(false);
        conn = connect(context->xml, "xml");
    }
    // A Register sent, its answer to come later; where the connection's packets stood.
    int sendRegister(int id, const std::string& description, const std::string& key)
    {
        return client().order({{"op", "send"},
                               {"conn", conn},
                               {"cmd", "Ping.Register"},
                               {"data", list({str(description), str(key), null(), null(), null()})},
                               {"id", id},
                               {"token", 1}})["sent"];
    }
    json unregister(const std::string& description, const std::string& key)
    {
        return ask(conn, "Ping.Unregister", list({str(description), str(key), null(), null()}));
    }
    // The answer to request `id`, the engine's clock turning until it comes (or `turns` went).
    json answerOf(int id, int since, int turns = 20)
    {
        for (int turn = 0; turn < turns; ++turn) {
            EXPECT_TRUE(host.Advance(100));
            const json answer = client().waitFor(conn, {{"id", id}}, since, 20);
            if (answer.is_object())
                return answer;
        }
        return json();
    }
    YxClientAccountImpl* pingAccountOnLoop() { return YxAccountGetById(context.get(), kPingAccount, true); }
    YxClientPingService* pingServiceOnLoop()
    {
        YxClientAccountImpl* account = pingAccountOnLoop();
        return account ? dynamic_cast<YxClientPingService*>(account->getActiveServiceById(0x11C)) : nullptr;
    }
    bool pingServiceRuns()
    {
        bool runs = false;
        ui([&] { runs = pingServiceOnLoop() != nullptr; });
        return runs;
    }
    int conn = 0;
};

TEST_F(PingAdapter, TheFirstRegisterMakesThePingAccountWhichNoAccountListShows)
{
    const int since = sendRegister(1, "sns", "alice");
    ASSERT_TRUE(host.WaitFor([&] {
        EXPECT_TRUE(host.Advance(50));
        return pingServiceRuns();
    })) << "account 252 made and its ping service activated: "
        << client().waitFor(conn, {{"id", 1}}, since, 10).dump();
    uint8_t status = 0;
    ui([&] { status = pingAccountOnLoop()->getAccountStatus(); });
    EXPECT_NE(status, 2) << "a new account: not registered with a connector yet";
    const json listed = ask(conn, "Application.GetAccounts", list({null(), null()}))["data"];
    for (const json& entry : listed.value("v", json::array()))
        EXPECT_NE(valueAt(entry, 0x10281B), shortOf(kPingAccount));
}

// A Register behind the running one waits; its Unregister (letter case aside) answers it
// cancelled, once, and succeeds though no registration of it is stored.
TEST_F(PingAdapter, AQueuedRegisterIsCancelledByItsUnregister)
{
    sendRegister(1, "sns", "alice");
    const int since = sendRegister(2, "sns", "bob");
    ASSERT_TRUE(ask(conn, "Event.GetFilter", list()).is_object()) << "both requests were read";
    EXPECT_FALSE(client().waitFor(conn, {{"id", 2}}, since, 100).is_object()) << "the second waits";
    const json unregistered = unregister("SNS", "Bob");
    EXPECT_EQ(code(unregistered), 0) << unregistered.dump();
    const json cancelled = answerOf(2, since);
    ASSERT_TRUE(cancelled.is_object());
    EXPECT_EQ(code(cancelled), 0);
    EXPECT_EQ(result(cancelled), kCanceled);
    EXPECT_EQ(resultOf(cancelled).value("desc", ""), "The request was cancelled.");

    const json nothing = unregister("sns", "carol");
    EXPECT_EQ(code(nothing), 101) << "nothing queued, nothing stored: " << nothing.dump();
    EXPECT_EQ(resultOf(nothing).value("desc", ""), "service information is not found");
}

// The queue is bounded: past it a Register is answered Busy at once instead of waiting an
// hour behind the others, and the queued ones are still answered when they are cancelled.
TEST_F(PingAdapter, ARegisterPastTheQueuesBoundIsAnsweredBusyAtOnce)
{
    constexpr int kBound = static_cast<int>(YxDeviceIPCPingAdapter::kMaxQueuedRegistrations);
    int since = 0;
    for (int i = 0; i < kBound; ++i)
        since = sendRegister(10 + i, "sns", "user" + std::to_string(i));
    ASSERT_TRUE(ask(conn, "Event.GetFilter", list()).is_object());
    const json busy = ask(conn, "Ping.Register", list({str("sns"), str("late"), null(), null(), null()}));
    EXPECT_EQ(code(busy), 100) << busy.dump();
    EXPECT_EQ(result(busy), kBusy);
    EXPECT_EQ(code(unregister("sns", "user" + std::to_string(kBound - 1))), 0);
    const json cancelled = answerOf(10 + kBound - 1, since);
    ASSERT_TRUE(cancelled.is_object());
    EXPECT_EQ(result(cancelled), kCanceled);
    const int late = sendRegister(99, "sns", "late");
    ASSERT_TRUE(ask(conn, "Event.GetFilter", list()).is_object());
    EXPECT_FALSE(client().waitFor(conn, {{"id", 99}}, late, 100).is_object()) << "one place freed: it waits";
}

// A step that can start no task answers its client with the reason at once, and the queue
// goes on: the request behind it is answered too, and nothing is left waiting in the queue.
TEST_F(PingAdapter, AStepThatStartsNoTaskAnswersItsClientAndTheQueueGoesOn)
{
    int since = sendRegister(1, "sns", "alice");
    sendRegister(2, "sns", "bob");
    ASSERT_TRUE(ask(conn, "Event.GetFilter", list()).is_object()) << "both requests were read";
    ui([&] { context->scheduleAnswer = yx::kFailed; });
    for (const int id : {1, 2}) {
        SCOPED_TRACE(id);
        const json refused = answerOf(id, since);
        ASSERT_TRUE(refused.is_object()) << "answered, not left waiting";
        EXPECT_EQ(code(refused), 100);
        EXPECT_EQ(result(refused), 0xC0010007) << refused.dump();
    }
    ui([&] { context->scheduleAnswer = yx::kOk; });
    since = sendRegister(3, "sns", "carol");
    ASSERT_TRUE(ask(conn, "Event.GetFilter", list()).is_object());
    const json third = client().waitFor(conn, {{"id", 3}}, since, 100);
    EXPECT_FALSE(third.is_object()) << "an empty queue: the next runs, and waits for its steps " << third.dump();
}

TEST_F(PingAdapter, APingReachesEveryConnectionAndTheLastRemovalTakesThePingAccount)
{
    sendRegister(1, "sns", "alice");
    ASSERT_TRUE(host.WaitFor([&] {
        EXPECT_TRUE(host.Advance(50));
        return pingServiceRuns();
    }));
    const int other = connectHeld(context->xml, "xml");
    ASSERT_TRUE(ask(conn, "Event.GetFilter", list()).is_object());
    ui([&] {
        YxIntArrayMap message;
        YxObjectList packages;
        YxIntArrayMap entry;
        entry.put(yx::ping::ping_serviceDescription, YxString(u"sns"));
        entry.put(yx::ping::ping_serviceKey, YxString(u"alice"));
        packages.add(entry);
        message.put(yx::ping::ping_packageList, packages);
        pingServiceOnLoop()->addLocalAsyncTask(yx::ping::kTaskPingReceived, message, 0, false);
    });
    for (const int each : {conn, other}) {
        SCOPED_TRACE(each);
        json heard;
        for (int turn = 0; turn < 20 && !heard.is_object(); ++turn) {
            EXPECT_TRUE(host.Advance(50));
            heard = waitFor(each, {{"cmd", "Event.Ping"}}, 0, 20);
        }
        ASSERT_TRUE(heard.is_object());
        const json packages = valueAt(heard["data"], yx::ping::ping_packageList).value("v", json::array());
        ASSERT_EQ(packages.size(), 1u);
        EXPECT_EQ(valueAt(packages[0], yx::ping::ping_serviceKey), str("alice"));
    }

    // The stored registration goes; the ping service's removal of it ends with no request
    // queued, so the ping account goes too.
    ui([&] {
        YxPingRegisterList registrations;
        registrations.addService(YxString(u"sns"), YxString(u"alice"));
        ASSERT_TRUE(pingServiceOnLoop()->setPingRegisterList(registrations));
    });
    EXPECT_EQ(code(unregister("sns", "alice")), 0);
    EXPECT_EQ(code(unregister("sns", "alice")), 0) << "twice: success, no second removal";
    ui([&] {
        YxClientPingService* service = pingServiceOnLoop();
        ASSERT_EQ(service->getPingRegisterList().getRegisterInfo(YxString(u"sns"), YxString(u"alice")).getStatus(),
                  yx::ping::kStatusUnregistering);
        service->setPingRegisterList(YxPingRegisterList());
        YxClientTask* removal = service->getTaskByType(yx::ping::kTaskUnregister, Yx_TASK_STATE_NONE);
        ASSERT_NE(removal, nullptr);
        service->finishTask(removal, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
    });
    bool gone = false;
    for (int turn = 0; turn < 40 && !gone; ++turn) {
        EXPECT_TRUE(host.Advance(100));
        ui([&] {
            YxClientAccountImpl* account = pingAccountOnLoop();
            gone = !account || account->getAccountStatus() == 5;
        });
    }
    EXPECT_TRUE(gone) << "the ping account is removed with its last registration";
}

}  // namespace yx::test::ping
