// The shared platform context on kwdhost's device, over the core's fake managers: each
// platform step recorded, the step named in failAt failing; a recording address book and
// mail store.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core_fixture.h"
#include "kwd/host/clock.h"
#include "yx/testing/judge_host.h"
#include "yx/accounts/client_config.h"
#include "yx/api/account_api.h"
#include "yx/platform/common_platform_context.h"
#include "yx/platform/common_task_processor.h"
#include "yx/testing/failing_allocator.h"

namespace yx::test {

struct SimDevice : FakeDevice {
    using FakeDevice::FakeDevice;
    YxString getSubscriberId() override { return imsi; }
    YxString getMobileNumber() override { return mobile; }
    YxString imsi{YxObject()};
    YxString mobile{YxObject()};
};

struct SimConnectionManager : FakeConnectionManager {
    SimConnectionManager(Calls& c, YxClientContext* context, const YxString& imsi)
        : FakeConnectionManager(c, context), sim(c)
    {
        sim.imsi = imsi;
    }
    YxDeviceInformation* getDeviceInformation() override { return &sim; }
    SimDevice sim;
};

struct RecordedObserver : YxClientObserver {
    explicit RecordedObserver(Calls& c) : calls(c) {}
    ~RecordedObserver() override { calls.push_back("~observer"); }
    void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
    void handleClientNotification(int32_t, YxObject) override {}
    Calls& calls;
};

struct RecordedTaskProcessor : YxClientTaskProcessor {
    RecordedTaskProcessor(Calls& c, YxAccountsContext* context) : calls(c), context_(context) {}
    ~RecordedTaskProcessor() override
    {
        releaseAllTasks();
        calls.push_back("~taskProcessor");
    }
    uint32_t getNextTaskId() override { return context_->getNextTaskId(); }
    void processTask(YxClientTask*) override {}
    YxAccountsContext* getContext() override { return context_; }
    const YxAccountsContext* getContext() const override { return context_; }
    void registerAsyncHandlers() override {}
    void unregisterAsyncHandlers() override {}
    Calls& calls;
    YxAccountsContext* context_;
};

// The phone's address book as the resets see it; each touch moves a clock on by `touchMillis`.
// Its start and its end are written down as "openAddressBook" and "closeAddressBook".
struct RecordingBook : YxDeviceAddressBook {
    RecordingBook(Calls& c, bool fail) : calls(c), failToOpen(fail) {}
    ~RecordingBook() override { calls.push_back("closeAddressBook"); }
    YxResult removeAllData(uint8_t) override { return yx::kOk; }
    YxResult initialize() override
    {
        calls.push_back("openAddressBook");
        return failToOpen ? yx::kFailed : yx::kOk;
    }
    YxResult touchContact(int64_t id) override
    {
        touched.push_back(id);
        clock += touchMillis;
        return yx::kOk;
    }
    YxArrayMap getTagMap() override { return tags; }
    void dumpToLog() override { ++dumps; }
    YxResult getContactsList(YxObjectList& ids) override
    {
        ids = YxObjectList();
        for (int64_t id : allContacts)
            ids.addLong(id);
        return listResult;
    }
    YxObjectList getContactsForAccount(uint8_t account) override
    {
        YxObjectList ids;
        for (const auto& [id, accounts] : tagged)
            if (accounts.count(account))
                ids.addLong(id);
        return ids;
    }
    YxIntArrayMap getAccountTagMap(int64_t id) override
    {
        YxIntArrayMap map;
        for (uint8_t account : tagged[id])
            map.putBoolean(account, true);
        return map;
    }
    YxResult setAccountTagMap(int64_t id, const YxIntArrayMap& accounts) override
    {
        std::set<uint8_t>& set = tagged[id];
        set.clear();
        for (int32_t i = 0; i < accounts.getCount(); ++i)
            set.insert(static_cast<uint8_t>(accounts.getKeyAt(i)));
        clock += touchMillis;
        return yx::kOk;
    }
    YxResult removeContact(int64_t id) override
    {
        removed.push_back(id);
        clock += touchMillis;
        return yx::kOk;
    }
    YxResult removeContactMetaData(int64_t id) override
    {
        tagged.erase(id);
        return yx::kOk;
    }

    Calls& calls;
    bool failToOpen;
    std::vector<int64_t> touched, removed, allContacts;
    std::map<int64_t, std::set<uint8_t>> tagged;
    YxResult listResult = yx::kOk;
    int dumps = 0;
    int64_t clock = 0;
    int64_t touchMillis = 1;
    YxArrayMap tags;
};

struct RecordingMailStore : YxCommonClientMailStore {
    RecordingMailStore(Calls& c, YxCommonClientPlatformContext* context, bool fail)
        : YxCommonClientMailStore(context, true, true), calls(c), failToOpen(fail)
    {}
    ~RecordingMailStore() override { calls.push_back("closeMailStore"); }
    YxResult initialize() override
    {
        calls.push_back("openMailStore");
        return failToOpen ? yx::kFailed : yx::kOk;
    }
    Calls& calls;
    bool failToOpen;
};

// Records each platform step; the step named in failAt fails.
class RecordingPlatformContext : public YxCommonClientPlatformContext {
public:
    RecordingPlatformContext() : YxCommonClientPlatformContext(nullptr) {}
    // A test's own file object for the updated settings (one that fails, say); else the real one.
    std::function<YxAbstractFile*(const YxString&)> updatedSettingsFile;
    YxAbstractFile* createUpdatedSettingsFile(const YxString& path) override
    {
        return updatedSettingsFile ? updatedSettingsFile(path)
                                   : YxCommonClientPlatformContext::createUpdatedSettingsFile(path);
    }
    ~RecordingPlatformContext() override
    {
        uninitialize();
        releaseAllTasks();
    }

    Calls calls;
    std::string failAt;
    YxString imsi{YxObject()};
    std::vector<bool> profileFlags;

    std::u16string root = u"/Home/yx/";
    YxString getRootDataFilePath() override { return YxString(root.c_str()); }
    std::vector<const char16_t*> logFolders;
    YxObjectList getLogDirectories() override
    {
        YxObjectList folders;
        for (const char16_t* folder : logFolders)
            folders.add(YxString(folder));
        return folders;
    }
    YxString getResourcePath() override { return YxString(u"/Home/res"); }
    YxDeviceInformation* createDeviceInformation() override { return nullptr; }
    YxResult establishNetworkLinkPlat() override { return yx::kOk; }
    YxResult cancelEstablishNetworkLinkPlat() override { return yx::kOk; }
    YxResult sendSMSPlat(const YxString&, const YxString&) override { return yx::kOk; }
    // Tasks of the test's own types only say that they ran; the rest go to the engine.
    static constexpr uint32_t kOwnTypes = 0x10000100;
    std::vector<uint32_t> ran;
    std::vector<long long> ranAtUtc;
    void processTask(YxClientTask* task) override
    {
        if (task->type < kOwnTypes) {
            YxCommonClientPlatformContext::processTask(task);
            return;
        }
        ran.push_back(task->type - kOwnTypes);
        ranAtUtc.push_back(Kwd::Host::Clock::NowUtc());
        taskFinished(task, false);
    }
    YxResult execRemoveAllAccounts() override
    {
        calls.push_back("removeAllAccounts");
        return YxCommonClientPlatformContext::execRemoveAllAccounts();
    }
    YxResult createInfoFile(YxClientTask* task) override
    {
        calls.push_back("createInfoFile(" + std::to_string(task->type) + ")");
        return yx::kOk;
    }
    void onMsisdnValidationOverSmsComplete(const YxError& error, const YxString& number) override
    {
        calls.push_back("msisdn(" + std::to_string(error.isNull() ? -1 : error.getCode()) + "," +
                        (number.isNull() ? std::string("null") : narrow(number)) + ")");
        YxCommonClientPlatformContext::onMsisdnValidationOverSmsComplete(error, number);
    }
    int32_t validationMethod = 0;
    int32_t getMSISDNValidationMethod() const override { return validationMethod; }
    // The device's relay host once registered; 0: not yet.
    uint32_t localHostId = 0;
    uint32_t getLocalHostId() const override { return localHostId; }
    void sendMSISDNValidation(uint32_t delay) override
    {
        calls.push_back(delay ? call("sendMSISDNValidation", delay) : "sendMSISDNValidation");
    }
    YxResult cancelHTTPRequestPlat(YxHTTPTransaction& transaction) override
    {
        calls.push_back("cancelHTTP(" + std::to_string(transaction.getTransactionId()) + ")");
        return YxCommonClientPlatformContext::cancelHTTPRequestPlat(transaction);
    }
    RecordingBook& book() { return *static_cast<RecordingBook*>(getAddressBook(nullptr)); }
    using YxCommonClientPlatformContext::setHttpClient;
    // An engine account of the context (released at shutdown).
    FakeAccount* addAccount(uint8_t id)
    {
        auto* account = new FakeAccount(this, id, calls);
        accounts_.add(account);
        return account;
    }
    // Takes an account made elsewhere (the engine's own), released at shutdown.
    void adoptAccount(YxClientAccount* account) { accounts_.add(account); }
    // The mail sync database of each account's mail service, when it has one.
    std::map<uint8_t, YxClientSyncDatabase*> mailDatabases;
    YxClientSyncDatabase* getMailSyncDatabase(YxClientAccount* account) override
    {
        const auto found = mailDatabases.find(account->getAccountId());
        return found == mailDatabases.end() ? nullptr : found->second;
    }
    YxResult startContactsResetTask(uint8_t account, bool deleteData, bool startSync) override
    {
        calls.push_back("contactsReset(" + std::to_string(account) + "," + std::to_string(deleteData) + "," +
                        std::to_string(startSync) + ")");
        return step("contactsReset");
    }

protected:
    YxResult step(const std::string& name) { return failAt == name ? yx::kFailed : yx::kOk; }
    YxResult record(const std::string& name)
    {
        calls.push_back(name);
        return step(name);
    }
    YxResult initNetManager() override { return record("initNetManager"); }
    YxResult initRelayInfo() override
    {
        const YxResult stored = YxCommonClientPlatformContext::initRelayInfo();
        return yx::failed(record("initRelayInfo")) ? yx::kFailed : stored;
    }
    void deleteNetManager() override { calls.push_back("deleteNetManager"); }
    YxResult createDefaultDeviceProfile(bool changed) override
    {
        profileFlags.push_back(changed);
        return record("createDefaultDeviceProfile");
    }
    YxClientObserver* newClientObserver() override
    {
        calls.push_back("newClientObserver");
        return failAt == "newClientObserver" ? nullptr : new RecordedObserver(calls);
    }
    YxClientTaskProcessor* newClientTaskProcessor() override
    {
        calls.push_back("newClientTaskProcessor");
        return failAt == "newClientTaskProcessor" ? nullptr : new RecordedTaskProcessor(calls, this);
    }
    YxDeviceAddressBook* createAddressBook() override
    {
        return failAt == "createAddressBook" ? nullptr : new RecordingBook(calls, failAt == "openAddressBook");
    }
    YxCommonClientMailStore* createMailStore() override
    {
        return failAt == "createMailStore" ? nullptr : new RecordingMailStore(calls, this, failAt == "openMailStore");
    }
    YxClientConnectionManager* createConnectionManager() override
    {
        calls.push_back("createConnectionManager");
        return failAt == "createConnectionManager" ? nullptr : new SimConnectionManager(calls, this, imsi);
    }
    YxClientTransportManager* createTransportManager() override { return new FakeTransportManager(calls); }
};

// cfg.bin as Python reads it: the default profiles and the low-power switch.
inline void expectDefaultProfilesIn(const std::string& file, const std::string& why)
{
    const std::string weekday = "0x102C14", weekend = "0x102C15", in = "0x102C16", out = "0x102C17";
    const std::string mode = "0x102C25", frequency = "0x102C24", startAt = "0x102C18", stopAt = "0x102C19";
    const std::vector<std::pair<std::string, std::string>> rows = {
        {"glb_conn_prof/" + weekday + "/" + startAt, "07:00"},
        {"glb_conn_prof/" + weekday + "/" + stopAt, "21:00"},
        {"glb_conn_prof/" + weekday + "/" + in + "/" + mode, "3"},
        {"glb_conn_prof/" + weekday + "/" + out + "/" + mode, "1"},
        {"glb_conn_prof/" + weekday + "/" + in + "/" + frequency, "900"},
        {"glb_conn_prof/" + weekday + "/" + out + "/" + frequency, "1800"},
        {"glb_conn_prof/" + weekend + "/" + in + "/" + mode, "1"},
        {"glb_conn_prof_roaming/" + weekday + "/" + in + "/" + mode, "3"},
        {"glb_conn_prof_roaming/" + weekday + "/" + out + "/" + mode, "1"},
        {"glb_conn_prof_roaming/" + weekend + "/" + in + "/" + mode, "3"},
        {"smart_power_mgmt", "true"},
    };
    std::vector<std::string> arguments{file};
    for (const auto& row : rows)
        arguments.push_back(row.first);
    const yx::test::JudgeRun outcome = yx::test::runJudge(YX_STORE_JUDGE, arguments, {});
    ASSERT_EQ(outcome.exitStatus, 0) << YX_STORE_JUDGE << " " << file << why;
    std::istringstream lines(outcome.out);
    for (const auto& row : rows) {
        std::string line;
        std::getline(lines, line);
        EXPECT_EQ(line, row.second) << row.first << why;
    }
}

// A context of the type on kwdhost's device, made afresh by make(), started and stopped on
// the device's thread.
template <typename Context>
class ContextOnDevice : public PortTest {
protected:
    explicit ContextOnDevice(const std::string& profile) : PortTest(profile) {}
    ~ContextOnDevice() override
    {
        host.Call([this] { context.reset(); });
    }
    void make()
    {
        host.Call([this] {
            context.reset();
            context = std::make_unique<Context>();
        });
    }
    YxResult start()
    {
        YxResult result = yx::kFailed;
        host.Call([&] { result = context->initialize(); });
        return result;
    }
    void stop()
    {
        host.Call([&] { context->uninitialize(); });
    }
    // What a context of this type sets up beyond the shared part, checked on the device's
    // thread after a start that answered success.
    virtual void expectItsOwnSetUp(const std::string& /*why*/) {}
    // A start that answered success runs with what it set up: both global push profiles, the
    // low-power switch and the context's own part in memory and, once stopped, the profiles
    // and the switch in cfg.bin. Bytes judged before are
    // not judged again: a sweep's starts mostly leave the same file.
    void expectItRunsWithWhatItSetUp(const std::string& why)
    {
        host.Call([&] {
            for (bool roaming : {false, true}) {
                YxConnectionProfile profile;
                YxAccountGetGlobalConnectionProfile(context.get(), profile, roaming);
                EXPECT_FALSE(profile.isNull()) << "roaming " << roaming << why;
            }
            EXPECT_FALSE(context->getConfig()->getValue(Yx_CFG_SMART_POWER_MGMT).isNull()) << why;
            expectItsOwnSetUp(why);
        });
        stop();
        const std::string store = hostPath("/Home/yx/a0/cfg.bin");
        if (judgedStores_.insert(hostBytes("/Home/yx/a0/cfg.bin")).second)
            expectDefaultProfilesIn(store, why);
    }
    // A start with the engine heap refusing one allocation alone (the later ones succeed, as
    // when one large request cannot be met) or every one from it on, swept over the
    // allocations of a start: each run a failed start or one that runs with what it set up,
    // and the next start with memory works. CI takes steps 0-19 and then 1 in 50;
    // YX_PLATFORM_EVERY_ALLOCATION takes every one.
    void sweepStartRefusingMemory(bool alsoAlone = true)
    {
        // The allocator counts only while a refusal is armed: one that never comes counts them.
        constexpr int64_t kNever = INT64_MAX;
        const auto startRefusing = [&](int64_t refused, bool alone, int64_t* made) {
            YxResult result = yx::kFailed;
            host.Call([&] {
                yx::testing::resetAllocationCount();
                alone ? yx::testing::failOneAllocation(refused) : yx::testing::failAllocationsFrom(refused);
                result = context->initialize();
                if (made)
                    *made = yx::testing::allocationCount();
                yx::testing::allowAllocations();
            });
            return yx::succeeded(result);
        };
        int64_t steps = 0;
        ASSERT_TRUE(startRefusing(kNever, false, &steps));
        stop();
        ASSERT_GT(steps, 10);
        const bool every = std::getenv("YX_PLATFORM_EVERY_ALLOCATION") != nullptr;
        const int64_t stride = every ? 1 : std::max<int64_t>(1, steps / 50);
        for (const bool alone : {false, true}) {
            if (alone && !alsoAlone)
                continue;
            int failedStarts = 0;
            for (int64_t step = 0; step < steps; step += step < 20 ? 1 : stride) {
                const std::string why = " (allocation " + std::to_string(step) + " of " + std::to_string(steps) +
                                        (alone ? " refused alone)" : " refused and all after it)");
                std::filesystem::remove_all(hostPath("/Home/yx"));
                make();
                if (startRefusing(step, alone, nullptr)) {
                    expectItRunsWithWhatItSetUp(why);
                } else {
                    ++failedStarts;
                    stop();
                }
                make();
                ASSERT_TRUE(startRefusing(kNever, false, nullptr)) << "the next start" << why;
                expectItRunsWithWhatItSetUp(" at the next start" + why);
            }
            EXPECT_GT(failedStarts, 0) << (alone ? "refused alone" : "refused from one on");
        }
    }
    std::unique_ptr<Context> context;

private:
    std::set<std::string> judgedStores_;
};

class PlatformContext : public ContextOnDevice<RecordingPlatformContext> {
protected:
    explicit PlatformContext(const std::string& more = "")
        : ContextOnDevice("[storage]\nHome=400000\n[device]\nlocale=en_US\n" + more)
    {
        std::filesystem::create_directories(hostPath("/Home/res"));
        putHostBytes("/Home/res/strings-en_US.lan", "[common_strings]\ngeneral.relay_host=relay.res.test\n");
        make();
    }
    // The calls from the first of the names on, only those among the names.
    Calls only(const Calls& names) const
    {
        Calls out;
        for (const std::string& c : context->calls)
            for (const std::string& n : names)
                if (c == n)
                    out.push_back(c);
        return out;
    }
};

// Its clock is the context's address book's.
struct ClockedProcessor : YxCommonClientTaskProcessor {
    explicit ClockedProcessor(RecordingPlatformContext* context)
        : YxCommonClientTaskProcessor(context), book_(&context->book())
    {}
    int64_t nowMillis() override { return book_->clock; }
    RecordingBook* book_;
};

// The starts of the engine's agent app in the app-control log.
inline size_t agentStarts(const std::vector<std::string>& log)
{
    size_t n = 0;
    for (const std::string& line : log)
        n += line.find("kwd.appcontrol.DRUVAN.AGENT") != std::string::npos;
    return n;
}

}  // namespace yx::test
