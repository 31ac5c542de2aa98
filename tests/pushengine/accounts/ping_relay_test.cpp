// The ping service of account 252 against the test relay's ping server: what a registration
// and an unregistration send, what the configuration file keeps (read by the Python judge),
// which relay pings reach the applications, and how refusals, silence and write failures end.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine_on_relay.h"
#include "kwd/host/write_faults.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/ping_service.h"

namespace yx::test {
namespace {

using namespace yx::ping;

const YxTransportAddress kPingPeer(0x1A2B3C, 0x40000020, 0);

YxString text(const char* ascii) { return YxString(ascii, -1, YxStringEncoding::UTF8); }

class PingOnRelay : public EngineOnRelay {
public:
    void SetUp() override
    {
        EngineOnRelay::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            ASSERT_EQ(context->getConfig()->createAccount(YxString(), YxClientConfig::kSystemScope, YxString(),
                                                          YxString(), 0),
                      YxClientConfig::kSystemAccount);
            account = new YxClientAccountImpl(context.get(), YxClientConfig::kSystemAccount);
            context->adoptAccount(account);
            account->setEndpointAddress(kPingPeer);
            service = std::make_unique<YxClientPingService>(account);
        });
    }
    void TearDown() override
    {
        ui([&] { service.reset(); });
        EngineOnRelay::TearDown();
    }
    uint32_t registerApp(const char* description, const char* key)
    {
        uint32_t id = 0;
        ui([&] { id = YxPingRegister(service.get(), text(description), text(key), text("c"), text("d"), text("e")); });
        settle();
        return id;
    }
    // Registers and waits for the answer to be taken.
    void registered(const char* description, const char* key)
    {
        const int before = reported(kTaskRegister);
        registerApp(description, key);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return reported(kTaskRegister) > before;
        }));
    }
    std::vector<std::string> stored() { return judgeConfig("pings"); }
    // Marks a stored registration for unregistration, as the IPC adapter does.
    void markForUnregistration(const char* description, const char* key)
    {
        ui([&] {
            YxPingRegisterList list = service->getPingRegisterList();
            YxPingRegisterInfo(list.getRegisterInfo(text(description), text(key))).putInt(kInfoStatus, 2);
            ASSERT_TRUE(service->setPingRegisterList(list));
        });
    }
    // A relay ping for the packages the builder lists, sent with ACK requested; its packet id.
    // The engine heap serves the UI thread alone, and that thread takes the ping in as soon as
    // it is sent: the packages are built, encoded and let go of there, never on this thread.
    uint16_t sendPing(const std::function<YxObjectList()>& packages)
    {
        std::string object;
        ui([&] {
            YxIntArrayMap message;
            message.put(ping_packageList, packages());
            message.putInt(0x119001, 7);  // a further field passed on untouched
            object = hexOf(TypedObject(message).bytes());
        });
        const auto id =
            relay.sendData({{"content", kPingContent},
                            {"command", kPing},
                            {"flags", 0x001},
                            {"object", object},
                            {"from", relayAddress(kPingPeer)},
                            {"to", relayAddress(YxTransportAddress(kDevice.getNOCId(), kDevice.getHostId(), 252))}});
        EXPECT_TRUE(id);
        return id.value_or(0);
    }
    static YxIntArrayMap package(const char* description, const char* key)
    {
        YxIntArrayMap p;
        p.put(ping_serviceDescription, text(description));
        p.put(ping_serviceKey, text(key));
        return p;
    }
    // The packages of the pings handed on (task 802), as "description/key" lists.
    std::vector<std::vector<std::string>> delivered()
    {
        std::vector<std::vector<std::string>> out;
        ui([&] {
            for (const TaskLog::Entry& e : taskLog.tasks) {
                if (e.type != kTaskPingReceived)
                    continue;
                std::vector<std::string> names;
                const YxObjectList packages(YxIntArrayMap(e.request).get(ping_packageList));
                for (uint32_t i = 0; i < packages.getSize(); ++i) {
                    const YxIntArrayMap p(packages.getAt(i));
                    names.push_back(narrowOf(p.getString(ping_serviceDescription)) + "/" +
                                    narrowOf(p.getString(ping_serviceKey)));
                }
                EXPECT_EQ(YxIntArrayMap(e.request).getInt(0x119001, 0), 7) << "the rest passes untouched";
                out.push_back(names);
            }
        });
        return out;
    }
    bool acknowledged(uint16_t packetId)
    {
        return relay.wait({{"kind", "ack"}, {"dir", "in"}, {"ids", {packetId}}}).has_value();
    }

    struct FaultedRun {
        long taken = 0;        // write steps the run took
        int32_t inMemory = 0;  // the list's size in memory afterwards
    };
    // Starts a task of `type` with the write at `step` failing (armed with the start: the relay
    // answers at once, so arming it later would race the answer's commit) and waits for its end.
    FaultedRun runFailingAt(long step, uint32_t type, const std::function<void()>& start)
    {
        const int before = reported(type);
        ui([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            start();
        });
        EXPECT_TRUE(waitFor([&] {
            settle();
            return reported(type) > before;
        }));
        FaultedRun run;
        ui([&] {
            run.taken = Kwd::Host::WriteFaults::Steps();
            Kwd::Host::WriteFaults::Reset();
            run.inMemory = YxPingGetRegisterListSize(service.get());
        });
        return run;
    }

    YxClientAccountImpl* account = nullptr;
    std::unique_ptr<YxClientPingService> service;
};

TEST_F(PingOnRelay, ARegistrationSendsItsKeysAndIsStoredOnce)
{
    registered("mail", "k1");
    const auto sent = relay.wait({{"kind", "data"}, {"dir", "in"}, {"content", 4}, {"command", 1}});
    ASSERT_TRUE(sent);
    EXPECT_EQ((*sent)["from"]["instance"], 252) << "from the ping account";
    EXPECT_EQ((*sent)["flags"].get<int>() & 0x010, 0x010) << "a request";
    EXPECT_EQ(lastState(kTaskRegister), Yx_TASK_STATE_COMPLETED);
    registered("mail", "k1");
    registered("chat", "k2");
    EXPECT_EQ(stored(), (std::vector<std::string>{"mail/k1/0", "chat/k2/0"})) << "once however often registered";
    ui([&] { EXPECT_EQ(YxPingGetRegisterListSize(service.get()), 2); });
    EXPECT_EQ(YxPingGetRegisterListSize(nullptr), 0);
    const auto report = relay.require({{"op", "ping-server"}});
    ASSERT_TRUE(report);
    EXPECT_EQ((*report)["registrations"].size(), 2u);
}

TEST_F(PingOnRelay, AnEmptyDescriptionOrKeyCompletesButAddsNothing)
{
    registered("", "k1");
    registered("mail", "");
    EXPECT_EQ(lastState(kTaskRegister), Yx_TASK_STATE_COMPLETED);
    EXPECT_TRUE(stored().empty());
}

TEST_F(PingOnRelay, ARedirectRegistersAgainTowardsTheNewInstance)
{
    relay.require({{"op", "ping-server"}, {"mode", "error"}, {"error", 308}, {"instance", 9}});
    const uint32_t id = registerApp("mail", "k1");
    ASSERT_TRUE(relay.wait({{"kind", "ping-register"}, {"answer", "response"}}));
    relay.require({{"op", "ping-server"}, {"mode", "answer"}});
    const std::size_t since = relay.eventCount();
    ASSERT_TRUE(waitFor([&] {
        settle();
        return relay.wait({{"kind", "data"}, {"dir", "in"}, {"content", 4}, {"command", 1}}, 50, since).has_value();
    }));
    const auto again = relay.wait({{"kind", "data"}, {"dir", "in"}, {"content", 4}, {"command", 1}}, 1000, since);
    EXPECT_EQ((*again)["to"]["instance"], 9);
    ASSERT_TRUE(waitFor([&] {
        settle();
        return reported(kTaskRegister) > 0;
    }));
    EXPECT_EQ(lastState(kTaskRegister), Yx_TASK_STATE_COMPLETED);
    ui([&] { EXPECT_EQ(account->getEndpointAddress()->getInstanceId(), 9); });
    EXPECT_EQ(stored(), std::vector<std::string>{"mail/k1/0"});
    (void)id;
}

TEST_F(PingOnRelay, RefusalsSilenceAndErrorsEndTheRegistration)
{
    struct Row {
        const char* why;
        nlohmann::json server;
        long long wait;
        uint8_t state;
    };
    const Row rows[] = {
        {"a NACK", {{"mode", "nack"}, {"reason", 23}}, 0, Yx_TASK_STATE_FAILED},
        {"an error code", {{"mode", "error"}, {"error", 321}}, 0, Yx_TASK_STATE_FAILED},
        {"a login time-out", {{"mode", "error"}, {"error", 105}}, 0, Yx_TASK_STATE_TIMED_OUT},
        {"silence", {{"mode", "silent"}}, 120001, Yx_TASK_STATE_TIMED_OUT},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        nlohmann::json request = row.server;
        request["op"] = "ping-server";
        relay.require(request);
        const int before = reported(kTaskRegister);
        const std::size_t since = relay.eventCount();
        registerApp("mail", "k1");
        ASSERT_TRUE(relay.wait({{"kind", "ping-register"}}, 5000, since));
        if (row.wait)
            advance(row.wait);
        ASSERT_TRUE(waitFor([&] {
            settle();
            return reported(kTaskRegister) > before;
        }));
        EXPECT_EQ(lastState(kTaskRegister), row.state);
    }
    EXPECT_TRUE(stored().empty());
}

TEST_F(PingOnRelay, OnlyAMarkedRegistrationIsUnregisteredOverTheRelay)
{
    registered("mail", "k1");
    registered("chat", "k2");
    const std::size_t since = relay.eventCount();
    ui([&] { YxPingUnregister(service.get(), text("chat"), text("k2"), text("c"), text("d")); });
    settle();
    settle();
    EXPECT_FALSE(relay.wait({{"kind", "ping-unregister"}}, 300, since)) << "not marked: nothing sent";
    EXPECT_EQ(stored(), (std::vector<std::string>{"mail/k1/0", "chat/k2/0"}));
    EXPECT_EQ(lastState(kTaskUnregister), Yx_TASK_STATE_COMPLETED);

    markForUnregistration("chat", "k2");
    ui([&] { YxPingUnregister(service.get(), text("chat"), text("k2"), text("c"), text("d")); });
    settle();
    const auto gone = relay.wait({{"kind", "ping-unregister"}, {"key", "k2"}}, 5000, since);
    ASSERT_TRUE(gone);
    const auto unit = relay.wait({{"kind", "data"}, {"dir", "in"}, {"content", 4}, {"command", 3}}, 1000, since);
    ASSERT_TRUE(unit);
    EXPECT_EQ((*unit)["flags"].get<int>() & 0x030, 0) << "DATA, neither request nor response";
    EXPECT_EQ(stored(), std::vector<std::string>{"mail/k1/0"});
}

TEST_F(PingOnRelay, PingsReachOnlyRegisteredApplications)
{
    // Nothing registered: nothing is handed on, and the ping is still acknowledged.
    const uint16_t unregistered = sendPing([] {
        YxObjectList first;
        first.add(package("mail", "k1"));
        return first;
    });
    EXPECT_TRUE(acknowledged(unregistered));
    settle();
    EXPECT_TRUE(delivered().empty()) << "an empty list delivers none";

    registered("mail", "k1");
    registered("chat", "k2");
    markForUnregistration("chat", "k2");
    const uint16_t id = sendPing([] {
        YxObjectList mixed;
        mixed.add(package("chat", "k2"));
        mixed.add(package("mail", "k1"));
        mixed.add(YxString(u"not a package"));
        YxIntArrayMap wrongTypes;
        wrongTypes.put(ping_serviceDescription, text("mail"));
        wrongTypes.putInt(ping_serviceKey, 1);
        mixed.add(wrongTypes);
        mixed.add(package("other", "k9"));
        // The key is what names the application: one application's description with another's
        // key, or a key that only begins like it, reaches nobody.
        mixed.add(package("mail", "k2"));
        mixed.add(package("mail", "k"));
        return mixed;
    });
    EXPECT_TRUE(acknowledged(id));
    settle();
    EXPECT_EQ(delivered(), (std::vector<std::vector<std::string>>{{"mail/k1"}}));

    const uint16_t emptied = sendPing([] {
        YxObjectList onlyMarked;
        onlyMarked.add(package("chat", "k2"));
        return onlyMarked;
    });
    EXPECT_TRUE(acknowledged(emptied)) << "an emptied ping is acknowledged";
    settle();
    EXPECT_EQ(delivered().size(), 1u) << "and starts no task 802";
}

// A registration whose write fails at any step ends as the store has it: reported failed, it
// is neither in the file nor kept in memory for a later commit; reported done, it is in both.
TEST_F(PingOnRelay, ARegistrationThatCannotBeStoredFails)
{
    bool sawFailure = false;
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 50);
        const std::size_t since = relay.eventCount();
        const FaultedRun run = runFailingAt(step, kTaskRegister, [&] {
            YxPingRegister(service.get(), text("mail"), text("k1"), text("c"), text("d"), text("e"));
        });
        ASSERT_TRUE(relay.wait({{"kind", "ping-register"}}, 5000, since));
        const std::vector<std::string> file = stored();
        const bool done = lastState(kTaskRegister) == Yx_TASK_STATE_COMPLETED;
        EXPECT_EQ(file, done ? std::vector<std::string>{"mail/k1/0"} : std::vector<std::string>{});
        EXPECT_EQ(run.inMemory, done ? 1 : 0);
        if (!done) {
            EXPECT_EQ(lastState(kTaskRegister), Yx_TASK_STATE_FAILED);
            sawFailure = true;
            continue;
        }
        if (step > run.taken)
            break;  // no write failed: every step was tried
        // Stored despite the failure at this step: start again from nothing.
        ui([&] { ASSERT_TRUE(service->setPingRegisterList(YxPingRegisterList(YxObjectList()))); });
    }
    EXPECT_TRUE(sawFailure) << "some step's failure must fail the registration";
}

// A global value whose own commit failed is held for the next write; a registration whose
// write fails at any step takes back only its own change: the value is still held, and the
// next write stores it.
TEST_F(PingOnRelay, AFailedRegistrationKeepsAValueHeldForTheNextWrite)
{
    const auto upgrades = [&] {
        std::string shown;
        ui([&] {
            const YxObject value = context->getConfig()->getValue(Yx_CFG_AVAILABLE_UPGRADES);
            shown = value.getType() == YX_TYPE_INT_ARRAY_MAP ? narrowOf(YxIntArrayMap(value).getString(1)) : "none";
        });
        return shown;
    };
    bool sawFailure = false;
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 50);
        ui([&] {
            YxClientConfig& config = *context->getConfig();
            ASSERT_TRUE(service->setPingRegisterList(YxPingRegisterList(YxObjectList())));
            ASSERT_EQ(config.setValue(Yx_CFG_AVAILABLE_UPGRADES, YxObject()), yx::kOk);
            ASSERT_EQ(config.commit(), yx::kOk);
            YxIntArrayMap held;
            held.put(1, text("held"));
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(1);
            ASSERT_EQ(config.setValue(Yx_CFG_AVAILABLE_UPGRADES, held), yx::kOk);
            EXPECT_NE(config.commit(), yx::kOk);
            Kwd::Host::WriteFaults::Reset();
        });
        ASSERT_EQ(upgrades(), "held");
        const FaultedRun run = runFailingAt(step, kTaskRegister, [&] {
            YxPingRegister(service.get(), text("mail"), text("k1"), text("c"), text("d"), text("e"));
        });
        EXPECT_EQ(upgrades(), "held") << "still held for the next write";
        sawFailure |= lastState(kTaskRegister) == Yx_TASK_STATE_FAILED;
        registered("chat", "k2");
        ui([&] { ASSERT_EQ(context->getConfig()->rollback(), yx::kOk); });
        EXPECT_EQ(upgrades(), "held") << "the next write stored it";
        if (step > run.taken)
            break;  // no write failed: every step was tried
    }
    EXPECT_TRUE(sawFailure) << "some step's failure must fail the registration";
}

// An unregistration whose write fails at any step: the entry is either still there, marked,
// or gone, in the file and in memory alike; the other registration is never touched.
TEST_F(PingOnRelay, AnUnregistrationThatCannotBeStoredLeavesTheMarkedEntry)
{
    registered("mail", "k1");
    const std::vector<std::string> marked{"mail/k1/0", "chat/k2/2"}, gone{"mail/k1/0"};
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 50);
        if (stored() != marked) {
            registered("chat", "k2");
            markForUnregistration("chat", "k2");
        }
        ASSERT_EQ(stored(), marked);
        const FaultedRun run = runFailingAt(step, kTaskUnregister, [&] {
            YxPingUnregister(service.get(), text("chat"), text("k2"), text("c"), text("d"));
        });
        const std::vector<std::string> file = stored();
        EXPECT_TRUE(file == marked || file == gone) << ::testing::PrintToString(file);
        EXPECT_EQ(run.inMemory, static_cast<int32_t>(file.size())) << "memory holds what the file holds";
        if (step > run.taken) {
            EXPECT_EQ(file, gone) << "no write failed: the entry is gone";
            break;
        }
    }
}

// The list comes back from the file: an entry that is not a registration is passed over, by
// the service's start and by the filter alike.
TEST_F(PingOnRelay, AStoredEntryThatIsNoRegistrationIsPassedOver)
{
    registered("mail", "k1");
    ui([&] {
        YxPingRegisterList list = service->getPingRegisterList();
        list.add(YxString(u"not a registration"));
        list.add(YxInteger(7));
        ASSERT_TRUE(service->setPingRegisterList(list));
        service.reset();
        service = std::make_unique<YxClientPingService>(account);
    });
    EXPECT_TRUE(acknowledged(sendPing([] {
        YxObjectList packages;
        packages.add(package("mail", "k1"));
        packages.add(package("not a registration", "k"));
        return packages;
    })));
    settle();
    EXPECT_EQ(delivered(), (std::vector<std::vector<std::string>>{{"mail/k1"}}));
}

}  // namespace
}  // namespace yx::test
