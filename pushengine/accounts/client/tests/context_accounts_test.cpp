// The context's accounts over the real connection manager: the list's limit, loading at the
// start with the accounts a restart must remove, and a removal run as tasks (deferred while
// the account is busy, retried while its services go, waiting for a connection for the logout).
#include <gtest/gtest.h>

#include <algorithm>

#include "connection_fixture.h"
#include "cut_sweep.h"
#include "log_lines.h"
#include "yx/base/scalars.h"
#include "yx/client_accounts/client_account.h"

namespace yx::test {
namespace {

class ContextAccounts : public ConnectionManagerTest {
protected:
    ContextAccounts()
    {
        ui([&] {
            ctx().removesAccounts = true;
            ctx().keyed()->settings.setRelayKey(relayKey());
            // The fake account takes its status from the record, as the real one loads it.
            ctx().accountMaker = [this](uint8_t id) {
                auto* account = new FakeAccount(context.get(), id, context->calls);
                account->status = static_cast<uint8_t>(
                    context->getConfig()->getAccount(id).getInt(YxInteger(Yx_CFG_ACCOUNT_STATUS), 1));
                account->activeServices = servicesOf[id];
                made[id] = account;
                return account;
            };
        });
    }
    // A record in the configuration with the status.
    uint8_t storedAccount(uint8_t status, int32_t services)
    {
        uint8_t id = 0;
        ui([&] {
            YxClientConfig* config = context->getConfig();
            id = config->createAccount(YxString(u"acme"), 3, YxString(u"user"), YxString(YxObject()), -1);
            config->setValue(id, Yx_CFG_ACCOUNT_STATUS, YxInteger(status));
            ASSERT_EQ(config->commit(), yx::kOk);
        });
        servicesOf[id] = services;
        return id;
    }
    bool inConfig(uint8_t id)
    {
        bool has = false;
        ui([&] { has = context->getConfig()->hasAccount(id); });
        return has;
    }
    bool inList(uint8_t id)
    {
        bool has = false;
        ui([&] { has = context->getAccountById(id, true) != nullptr; });
        return has;
    }
    void setConnected(bool connected)
    {
        ui([&] {
            manager().connectionState = connected ? Yx_CONNECTION_STATE_CONNECTED : Yx_CONNECTION_STATE_DISCONNECTED;
        });
    }
    // A new account as the device API creates it, then logged in with its services.
    FakeAccount* activeAccount()
    {
        FakeAccount* account = nullptr;
        ui([&] {
            YxClientAccount* created =
                context->createAccount(YxString(u"acme"), 3, YxString(u"user"), YxString(u"pw"), 0);
            ASSERT_NE(created, nullptr);
            account = made[created->getAccountId()];
            account->status = YxClientAccount::kStatusActive;
            account->activeServices = 1;
        });
        return account;
    }

    std::map<uint8_t, int32_t> servicesOf;
    std::map<uint8_t, FakeAccount*> made;
};

TEST_F(ContextAccounts, TheHundredAndTwentySeventhAccountIsRefused)
{
    ui([&] {
        for (uint8_t id = 1; context->getNumAccounts(true) < YxClientContext::kMaxAccounts; ++id)
            ctx().adoptAccount(new FakeAccount(context.get(), id, context->calls));
        const int32_t records = context->getConfig()->getAccounts().getCount();
        LogLines& log = *new LogLines(YxLogger::getRootLogger());
        EXPECT_EQ(context->createAccount(YxString(u"acme"), 3, YxString(u"user"), YxString(u"pw"), 0), nullptr);
        EXPECT_EQ(context->getConfig()->getAccounts().getCount(), records) << "no record written";
        EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Error creating account, max account limit reached"),
                  log.lines.end());
        log.detach();
    });
}

// A configuration that cannot write the new record creates nothing.
TEST_F(ContextAccounts, AnAccountTheConfigurationRefusesIsNotCreated)
{
    int refused = 0;
    for (long step = 1; step <= 3; ++step) {
        SCOPED_TRACE("write " + std::to_string(step) + " fails");
        ui([&] {
            const int32_t before = context->getNumAccounts(true);
            LogLines& log = *new LogLines(YxLogger::getRootLogger());
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            YxClientAccount* account =
                context->createAccount(YxString(u"acme"), 3, YxString(u"user"), YxString(u"pw"), 0);
            Kwd::Host::WriteFaults::Reset();
            if (!account) {
                ++refused;
                EXPECT_EQ(context->getNumAccounts(true), before);
                EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "Error creating account in config store"),
                          log.lines.end());
                context->getConfig()->rollback();
            }
            log.detach();
        });
    }
    EXPECT_GT(refused, 0) << "some write of the record fails it";
}

// At the start, accounts without the relay's key, not logged in, or without services are
// marked for removal; the local account never is.
TEST_F(ContextAccounts, ARestartMarksTheAccountsThatCannotWorkForRemoval)
{
    const uint8_t good = storedAccount(3, 1), registered = storedAccount(2, 1), idle = storedAccount(3, 0);
    ui([&] { context->loadAccountInfo(); });
    EXPECT_EQ(made[good]->status, 3);
    EXPECT_EQ(made[registered]->status, YxClientAccount::kStatusBeingRemoved);
    EXPECT_EQ(made[idle]->status, YxClientAccount::kStatusBeingRemoved);
    ui([&] { EXPECT_EQ(context->getNumAccounts(false), 1); });
    // Without the relay's key nothing can work.
    ui([&] {
        ctx().keyed()->settings.relay.reset();
        EXPECT_TRUE(context->needRemoveAccountOnStartup(made[good], true));
        EXPECT_FALSE(context->needRemoveAccountOnStartup(nullptr, false));
    });
}

// The real account at a restart: a service whose object cannot be made again (mail, whose
// kind is not built here; any start that fails) leaves the account with no running service,
// but the configuration still holds it active, so the account, its keys and its login stay.
// Only an account the server never gave a service is marked.
TEST_F(ContextAccounts, ARestartKeepsAnAccountWhoseServicesFailedToStart)
{
    struct Row {
        const char* what;
        std::vector<uint16_t> services;
        bool marked;
    };
    const Row rows[] = {
        {"a plain service that starts", {6}, false},
        {"a service that cannot start", {256}, false},
        {"one of each", {256, 6}, false},
        {"no service", {}, true},
    };
    std::map<uint8_t, const Row*> rowOf;
    for (const Row& row : rows) {
        const uint8_t id = storedAccount(YxClientAccount::kStatusActive, 0);
        ui([&] {
            for (const uint16_t service : row.services)
                ASSERT_TRUE(context->getConfig()->activateService(id, service));
        });
        rowOf[id] = &row;
    }
    std::map<uint8_t, YxClientAccount*> loaded;
    ui([&] {
        ctx().accountMaker = [&](uint8_t id) {
            auto* account = new YxClientAccountImpl(context.get(), id);
            loaded[id] = account;
            return account;
        };
        context->loadAccountInfo();
    });
    for (const auto& entry : rowOf) {
        const uint8_t id = entry.first;
        const Row& row = *entry.second;
        SCOPED_TRACE(row.what);
        ui([&] {
            ASSERT_NE(loaded[id], nullptr);
            EXPECT_EQ(loaded[id]->getAccountStatus() == YxClientAccount::kStatusBeingRemoved, row.marked);
        });
    }
}

// Connected: the logout goes, the record goes, the observers hear 14, the account leaves the
// list. Disconnected: a connection is asked for and kind 24 finishes after it.
TEST_F(ContextAccounts, ARemovalLogsOutAndDeletesWhenConnectedAndWaitsForTheLinkOtherwise)
{
    for (const bool connected : {true, false}) {
        SCOPED_TRACE(connected ? "connected" : "disconnected");
        FakeAccount* account = activeAccount();
        ASSERT_NE(account, nullptr);
        const uint8_t id = account->getAccountId();
        setConnected(connected);
        ui([&] {
            context->calls.clear();
            observer.events.clear();
            EXPECT_NE(context->removeAccount(account), YxClientTaskProcessor::kNoTask);
            EXPECT_EQ(account->status, YxClientAccount::kStatusBeingRemoved);
            EXPECT_EQ(context->removeAccount(account), YxClientTaskProcessor::kNoTask) << "already marked";
        });
        settle();
        EXPECT_EQ(hasCall(call("sendAccountLogout", id)), connected);
        EXPECT_EQ(inConfig(id), !connected);
        EXPECT_EQ(inList(id), !connected);
        if (!connected) {
            setConnected(true);
            queue(Yx_TASK_ACCOUNT_REMOVE_ALL);
            settle();
            EXPECT_TRUE(hasCall(call("sendAccountLogout", id)));
            EXPECT_FALSE(inConfig(id));
            EXPECT_FALSE(inList(id));
        }
        EXPECT_TRUE(std::count(observer.events.begin(), observer.events.end(), call("notification", 14)) >= 1);
    }
}

// Busy accounts wait in steps of 2 s; services still going are retried after 250 ms; the
// local account is never removed.
TEST_F(ContextAccounts, ABusyAccountDefersItsRemovalAndUnfinishedServicesRetryIt)
{
    setConnected(true);
    FakeAccount* account = activeAccount();
    const uint8_t id = account->getAccountId();
    ui([&] {
        account->deferredRemoval = true;
        account->removeResults = {YxClientContext::kNotFinished, YxClientContext::kNotFinished};
        context->scheduled.clear();
        context->removeAccount(account);
    });
    settle();
    advance(2000);
    EXPECT_TRUE(inList(id)) << "deferred";
    ui([&] { account->deferredRemoval = false; });
    advance(2000);
    advance(250);
    advance(250);
    settle();
    EXPECT_FALSE(inList(id));
    EXPECT_FALSE(inConfig(id));
    const std::vector<uint32_t> delays = delaysOf(Yx_TASK_ACCOUNT_REMOVE);
    EXPECT_NE(std::find(delays.begin(), delays.end(), 2000u), delays.end());
    EXPECT_NE(std::find(delays.begin(), delays.end(), 250u), delays.end());

    ui([&] {
        FakeAccount* local = new FakeAccount(context.get(), YxClientConfig::kLocalAccount, context->calls);
        ctx().adoptAccount(local);
        EXPECT_EQ(context->removeAccount(local), YxClientTaskProcessor::kNoTask);
        EXPECT_EQ(context->removeAccount(nullptr), YxClientTaskProcessor::kNoTask);
        EXPECT_EQ(local->status, 1);
    });
}

}  // namespace
}  // namespace yx::test
