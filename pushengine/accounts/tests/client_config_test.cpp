// The configuration on its store, checked in what "cfg.bin" holds: the first initialisation,
// the account id allocator over stored tables of any size, the system account, services and
// their states, the working days' older form, the addresses and the wipe.
#include "accounts_fixture.h"
#include "python_judge.h"
#include "yx/accounts/accounts_context.h"
#include "yx/accounts/client_config.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

YxArrayMap storeMap(const std::vector<std::pair<const char*, YxObject>>& entries)
{
    YxArrayMap map;
    for (const auto& [key, value] : entries)
        map.put(yx::sync::storeKey(key), value);
    return map;
}

class Config : public StoreTest {
protected:
    Config() : StoreTest("cfg") {}
    void SetUp() override { reopen(); }

    // The context's start: the store opened on the files, the configuration over it.
    void reopen(YxResult expected = 0)
    {
        config.reset();
        store = openStore();
        YxResult result = 1;
        config = std::make_unique<YxClientConfig>(store.get(), result, nullptr);
        EXPECT_EQ(result, expected);
    }
    // A stored accounts table of those ids, and "next_id", as an older engine left them.
    void storeTable(const std::vector<int>& ids, int nextId)
    {
        YxArrayMap accounts;
        for (int id : ids)
            accounts.put(YxInteger(id), YxArrayMap());
        store->put("accounts", accounts);
        store->put("next_id", YxInteger(nextId));
        ASSERT_EQ(store->commit(), 0u);
        reopen();
    }
    uint8_t create(uint16_t scope = 1)
    {
        return config->createAccount(YxString(u"conn"), scope, YxString(u"user"), YxString(u"a@b"), 7);
    }

    StorePtr store;
    std::unique_ptr<YxClientConfig> config;
};

}  // namespace

TEST_F(Config, ANewStoreIsInitialisedAndTheLocalAccountWrittenAtTheFirstCommit)
{
    EXPECT_TRUE(config->hasAccount(254));
    EXPECT_EQ(askPython("port/tests/judges/objfile_judge.py", {"read " + hostPath(primaryPath())})[0],
              "ok " + toJson(YxArrayMap()));  // nothing committed yet
    ASSERT_EQ(config->commit(), 0u);
    YxArrayMap accounts;
    accounts.put(YxInteger(254), YxArrayMap());
    const YxArrayMap expected =
        storeMap({{"cfg_ver", YxInteger(1)}, {"accounts", accounts}, {"next_id", YxInteger(1)}});
    EXPECT_EQ(askPython("port/tests/judges/objfile_judge.py", {"read " + hostPath(primaryPath())})[0],
              "ok " + toJson(expected));
}

TEST_F(Config, AccountsGetIdsFromNextIdAndTheRecordTheyWereCreatedWith)
{
    EXPECT_EQ(create(), 1);
    EXPECT_EQ(create(), 2);
    EXPECT_EQ(stored("next_id"), toJson(YxInteger(3)));
    EXPECT_EQ(toJson(config->getValue(1, Yx_CFG_ACCOUNT_ENTERPRISE)), toJson(YxString(u"conn")));
    EXPECT_EQ(toJson(config->getValue(1, Yx_CFG_ACCOUNT_SCOPE)), toJson(YxInteger(1)));
    EXPECT_EQ(toJson(config->getValue(1, Yx_CFG_ACCOUNT_SERVER_ID)), toJson(YxInteger(7)));
    EXPECT_EQ(config->createAccount(YxString(YxObject()), 2, YxString(YxObject()), YxString(YxObject()), -1), 3);
    EXPECT_EQ(YxArrayMap(config->getAccount(3)).getCount(), 1);  // the scope alone
    reopen();
    EXPECT_TRUE(config->hasAccount(1) && config->hasAccount(2) && config->hasAccount(3));
    config->deleteAccount(2);
    reopen();
    EXPECT_FALSE(config->hasAccount(2));
}

// Each row: a stored table and "next_id", and the id the next creation gets with the
// "next_id" it leaves. Tables an older engine could leave (126 or more entries, a walk that
// reaches the reserved ids) never yield 0 or a reserved id.
TEST_F(Config, TheAllocatorSkipsTakenAndReservedIdsAndRefusesAFullTable)
{
    const auto range = [](int from, int to, std::vector<int> except = {}) {
        std::vector<int> ids;
        for (int id = from; id <= to; ++id)
            if (std::find(except.begin(), except.end(), id) == except.end())
                ids.push_back(id);
        return ids;
    };
    const auto plus = [](std::vector<int> ids, std::vector<int> more) {
        ids.insert(ids.end(), more.begin(), more.end());
        return ids;
    };
    struct Row {
        const char* why;
        std::vector<int> ids;
        int nextId;
        int expected;
        int nextAfter;  // 0: unchanged
    };
    const Row rows[] = {
        {"1 to 126 taken but 3 and 4, with the local account", plus(range(1, 126, {3, 4}), {254}), 126, 127, 1},
        {"a walk past 251 wraps to 1, skipping the reserved ids", {250, 251, 254}, 250, 1, 2},
        {"next_id on a reserved id", {254}, 253, 1, 2},
        {"126 entries: full", plus(range(1, 125), {254}), 1, 0, 0},
        {"more than 126 entries: still full", plus(range(1, 130), {254}), 1, 0, 0},
    };
    for (const Row& row : rows) {
        storeTable(row.ids, row.nextId);
        const std::string before = stored("next_id");
        EXPECT_EQ(create(), row.expected) << row.why;
        EXPECT_EQ(stored("next_id"), row.nextAfter ? toJson(YxInteger(row.nextAfter)) : before) << row.why;
        EXPECT_EQ(YxArrayMap(config->getAccounts()).getCount(),
                  static_cast<int32_t>(row.ids.size()) + (row.expected ? 1 : 0))
            << row.why;
    }
}

TEST_F(Config, TheSystemAccountIsCreatedOnceForScopeSix)
{
    EXPECT_EQ(create(6), 252);
    EXPECT_EQ(create(6), 252);
    EXPECT_EQ(YxArrayMap(config->getAccounts()).getCount(), 2);  // 254 and 252
    YxObjectList registrations;
    registrations.addInt(5);
    EXPECT_TRUE(config->setPingRegisterInfoList(registrations));
    reopen();
    EXPECT_EQ(toJson(config->getPingRegisterInfoList()), toJson(registrations));
}

TEST_F(Config, ServicesAreActivatedWithStatesAndErrors)
{
    const uint8_t id = create();
    EXPECT_EQ(config->getServiceState(id, 256), 0);  // not active
    EXPECT_EQ(config->getServiceLastError(id, 256), 0xC0010005u);
    EXPECT_TRUE(config->activateService(id, 256));
    EXPECT_TRUE(config->activateService(id, 256));
    EXPECT_EQ(config->getActiveServices(id).getSize(), 1u);
    EXPECT_EQ(config->getServiceState(id, 256), 255);  // active, nothing stored
    EXPECT_EQ(config->getServiceLastError(id, 256), 0u);
    EXPECT_EQ(config->setServiceState(id, 256, 3, 0xC0010004), 0u);
    reopen();
    EXPECT_TRUE(config->isServiceActive(id, 256));
    EXPECT_EQ(config->getServiceState(id, 256), 3);
    EXPECT_EQ(config->getServiceLastError(id, 256), 0xC0010004u);

    YxObjectList twice;
    twice.addShort(257);
    twice.addShort(256);
    twice.addShort(257);
    config->setValue(id, Yx_CFG_ACCOUNT_ACTIVE_SERVICES, twice);
    EXPECT_TRUE(config->deactivateService(id, 257));
    EXPECT_TRUE(config->isServiceActive(id, 257));  // only the first went
    EXPECT_FALSE(config->deactivateService(id, 300));
    EXPECT_TRUE(config->activateLocalService(6));
    EXPECT_TRUE(config->isServiceActive(254, 6));
    EXPECT_TRUE(config->deactivateLocalService(6));
}

TEST_F(Config, AvailableServicesAndTheirParameters)
{
    const uint8_t id = create();
    YxIntArrayMap available;
    available.put(258, YxIntArrayMap());
    available.put(256, YxIntArrayMap());
    EXPECT_TRUE(config->setAvailableServices(id, available));
    YxIntArrayMap remoteAsMap;  // the other stored form
    remoteAsMap.put(300, YxBoolean(true));
    remoteAsMap.put(256, YxBoolean(true));
    config->setValue(id, Yx_CFG_ACCOUNT_REMOTE_SERVICES, remoteAsMap);
    YxObjectList sorted;
    sorted.addShort(256);
    sorted.addShort(300);
    EXPECT_EQ(toJson(config->getAvailableRemoteServices(id)), toJson(sorted));
    EXPECT_TRUE(config->isServiceAvailable(id, 256));
    EXPECT_FALSE(config->isServiceAvailable(id, 258));  // not offered by the server
    EXPECT_FALSE(config->isServiceAvailable(id, 300));  // offered, not available
    EXPECT_TRUE(config->hasService(id, 258));
    EXPECT_FALSE(config->getService(id, 258).isNull());

    YxIntArrayMap parameters, mail;
    mail.putBoolean(0x101401, true);
    parameters.put(256, mail);
    EXPECT_TRUE(config->setContentParameters(id, parameters));
    EXPECT_TRUE(config->isPwdRequiredByService(id, 256));
    EXPECT_FALSE(config->isPwdRequiredByService(id, 257));

    EXPECT_TRUE(config->setAvailableLocalServices(available));
    reopen();
    YxObjectList localKeys;
    localKeys.addShort(256);
    localKeys.addShort(258);
    EXPECT_EQ(toJson(config->getAvailableRemoteServices(254)), toJson(localKeys));
    EXPECT_EQ(toJson(config->getAvailableLocalServices()), toJson(available));
}

TEST_F(Config, SettersOfAnAccountThatDoesNotExistChangeNothingAndSaySo)
{
    EXPECT_FALSE(config->activateService(9, 256));
    EXPECT_FALSE(config->setAvailableServices(9, YxIntArrayMap()));
    EXPECT_EQ(config->setServiceState(9, 256, 1, 0), 0xC0010005u);
    EXPECT_FALSE(config->setPingRegisterInfoList(YxObjectList()));  // no system account yet
    config->setValue(9, Yx_CFG_ACCOUNT_STATUS, YxInteger(1));
    EXPECT_FALSE(config->hasAccount(9));
    EXPECT_TRUE(config->getValue(9, Yx_CFG_ACCOUNT_STATUS).isNull());
}

TEST_F(Config, GlobalValuesGoStraightToTheStoreAndANullRemovesThem)
{
    EXPECT_EQ(config->setValue(Yx_CFG_PHONE_NUM, YxString(u"+491234")), 0u);
    EXPECT_EQ(toJson(store->get("phone_num")), toJson(YxString(u"+491234")));
    EXPECT_EQ(config->setValue(Yx_CFG_PHONE_NUM, YxObject()), 0u);
    EXPECT_TRUE(store->get("phone_num").isNull());
    EXPECT_STREQ(YxClientConfig::globalKeyName(Yx_CFG_WEEKDAYS_ARRAY), "weekedays_array");
    EXPECT_STREQ(YxClientConfig::globalKeyName(Yx_CFG_LOCAL_BIND_ADDR), "local_bind_addr");
}

TEST_F(Config, TheOlderWorkingDaysMoveToTheRecordOnFirstRead)
{
    store->put("weekdays", YxShort(0x003E));
    ASSERT_EQ(store->commit(), 0u);
    EXPECT_EQ(config->getWeekDays(), 0x003E);
    YxIntArrayMap record;
    record.putShort(0, 0x003E);
    record.putBoolean(1, false);
    EXPECT_EQ(stored("weekedays_array"), toJson(record));
    EXPECT_EQ(stored("weekdays"), "null");
    EXPECT_FALSE(config->isWeekDaysDefault());
    config->setWeekDays(0x41, true);
    EXPECT_EQ(config->getWeekDays(), 0x41);
    EXPECT_TRUE(config->isWeekDaysDefault());
}

namespace {

struct Defaults : YxClientCommonResources {
    YxObject getDefaultSettingValue(uint8_t account, uint16_t service, const YxLong& key) override
    {
        asked = std::to_string(account) + "/" + std::to_string(service) + "/" + std::to_string(key.getValue());
        return YxShort(0x7F);
    }
    std::string asked;
};

}  // namespace

TEST_F(Config, WorkingDaysWithoutARecordTakeTheDefault)
{
    EXPECT_EQ(config->getWeekDays(), 62);
    EXPECT_TRUE(config->isWeekDaysDefault());
    store->remove("weekedays_array");
    Defaults defaults;
    ResourcesContext context;
    context.resources = &defaults;
    YxResult result = 1;
    YxClientConfig withResources(store.get(), result, &context);
    EXPECT_EQ(withResources.getWeekDays(), 0x7F);
    EXPECT_EQ(defaults.asked, "0/0/7");
}

TEST_F(Config, AddressesHaveDefaultsAndAreStoredAndCleared)
{
    EXPECT_EQ(toJson(config->getIPCServerHostAddr()), toJson(YxString(u"127.0.0.1")));
    EXPECT_EQ(config->getLocalBindAddr(), 0u);
    config->setIPCServerHostAddr(YxString(u"10.0.0.2"));
    config->setLocalBindAddr(0xC0A80001);
    reopen();
    EXPECT_EQ(toJson(config->getIPCServerHostAddr()), toJson(YxString(u"10.0.0.2")));
    EXPECT_EQ(config->getLocalBindAddr(), 0xC0A80001u);
    config->clearIPCServerHostAddr();
    config->clearLocalBindAddr();
    reopen();
    EXPECT_EQ(toJson(config->getIPCServerHostAddr()), toJson(YxString(u"127.0.0.1")));
    EXPECT_EQ(config->getLocalBindAddr(), 0u);
}

TEST_F(Config, RollbackDropsWhatWasNotCommittedAndObliterateWipesEverything)
{
    const uint8_t id = create();
    config->setValue(id, Yx_CFG_ACCOUNT_STATUS, YxInteger(5));
    EXPECT_EQ(config->rollback(), 0u);
    EXPECT_TRUE(config->getValue(id, Yx_CFG_ACCOUNT_STATUS).isNull());

    config->obliterate();
    EXPECT_FALSE(config->hasAccount(254));
    EXPECT_FALSE(config->hasAccount(id));
    EXPECT_EQ(stored("accounts"), toJson(YxArrayMap()));
    EXPECT_EQ(config->rollback(), 0u);
    EXPECT_TRUE(config->hasAccount(254));  // recreated by the reload
}

TEST_F(Config, AStoredAccountsValueOfTheWrongTypeIsReportedAndWrittenOver)
{
    store->put("accounts", YxInteger(3));
    ASSERT_EQ(store->commit(), 0u);
    reopen(0xC0070002);
    EXPECT_TRUE(config->hasAccount(254));
    EXPECT_EQ(create(), 1);
    EXPECT_EQ(YxArrayMap(config->getAccounts()).getCount(), 2);
}

// A commit that fails at any write step leaves the accounts map to be written by the next.
TEST_F(Config, AFailedCommitIsWrittenByTheNextOne)
{
    const uint8_t id = create();
    ASSERT_TRUE(config->activateService(id, 256));
    for (long step = 1;; ++step) {
        ASSERT_LT(step, 10);
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        const YxResult result = config->setServiceState(id, 256, static_cast<YxServiceStateType>(step), 0);
        const bool reached = Kwd::Host::WriteFaults::Steps() >= step;
        Kwd::Host::WriteFaults::Reset();
        if (!reached) {
            EXPECT_EQ(result, 0u);
            EXPECT_GE(step, 3) << "a commit writes, flushes and renames";
            break;
        }
        EXPECT_EQ(result, 0xC0010004u) << step;
        EXPECT_EQ(config->commit(), 0u);
        reopen();
        EXPECT_EQ(config->getServiceState(id, 256), step) << step;
    }
}

// Short of memory at any step of a creation and its commit: an id handed out is an account
// that the store holds, and the accounts committed before are never lost. The store keeps
// its map in memory here: its own steps short of memory are the store's tests'.
TEST(ConfigInMemory, RunningOutOfMemoryAtEachStepNeverLosesTheCommittedAccounts)
{
    const StorePtr store = memoryStore();
    ASSERT_TRUE(store);
    YxResult result = 1;
    YxClientConfig config(store.get(), result, nullptr);
    const auto create = [&] { return config.createAccount(YxString(u"conn"), 1, YxString(u"u"), YxString(u"e"), 7); };
    const uint8_t first = create();
    ASSERT_EQ(first, 1);
    uint8_t id = 0;
    yx::testing::runOutOfMemoryAtEachStep([&] { id = create(); },
                                          [&](bool) {
                                              ASSERT_EQ(store->rollback(), 0u);  // what a restart finds
                                              YxClientConfig restarted(store.get(), result, nullptr);
                                              EXPECT_TRUE(restarted.hasAccount(first));
                                              EXPECT_TRUE(restarted.hasAccount(254));
                                              if (id != 0) {
                                                  EXPECT_TRUE(restarted.hasAccount(id)) << int{id};
                                                  config.deleteAccount(id);
                                              }
                                          });
}

// One allocation refused at each step of a commit while the rest succeed, as when the copy of
// a large table cannot be had but the smaller requests after it can: the commit fails or
// writes the accounts, never a store without them.
TEST_F(Config, ACommitShortOfOneAllocationNeverWritesTheStoreWithoutItsAccounts)
{
    const uint8_t id = create();
    for (int64_t n = 0;; ++n) {
        config->setValue(id, Yx_CFG_ACCOUNT_STATUS, YxInteger(static_cast<int32_t>(n)));
        yx::testing::resetAllocationCount();
        yx::testing::failOneAllocation(n);
        const YxResult committed = config->commit();
        const bool reached = yx::testing::allocationCount() > n;
        yx::testing::allowAllocations();
        reopen();
        EXPECT_TRUE(config->hasAccount(id)) << "allocation " << n << " result " << std::hex << committed;
        EXPECT_TRUE(config->hasAccount(254)) << "allocation " << n;
        if (!reached)
            break;
    }
}

// A stored record that is no map holds no values: its setters say they failed, its getters
// find nothing.
TEST_F(Config, AStoredRecordThatIsNoMapTakesNoValueAndSaysSo)
{
    const YxObject records[] = {YxInteger(5), YxString(u"x"), YxObjectList(), YxIntArrayMap()};
    for (const YxObject& record : records) {
        YxArrayMap accounts;
        accounts.put(YxInteger(5), record);
        accounts.put(YxInteger(254), YxArrayMap());
        store->put("accounts", accounts);
        ASSERT_EQ(store->commit(), 0u);
        reopen();
        EXPECT_FALSE(config->activateService(5, 256)) << toJson(record);
        EXPECT_NE(config->setServiceState(5, 256, 1, 0), 0u) << toJson(record);
        EXPECT_FALSE(config->setAvailableServices(5, YxIntArrayMap())) << toJson(record);
        EXPECT_EQ(config->getServiceState(5, 256), 0) << toJson(record);
        EXPECT_TRUE(config->getValue(5, Yx_CFG_ACCOUNT_STATUS).isNull()) << toJson(record);
    }
}
