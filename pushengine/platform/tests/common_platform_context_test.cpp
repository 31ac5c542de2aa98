// The shared platform context on kwdhost's device: its start-up order, a failure at each step
// released in order, the data files, the SIM and locale check and the completion of HTTP
// transactions' tasks.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform_context_fixture.h"
#include "yx/ipc/ipc_server.h"
#include "kwd/host/clock.h"
#include "kwd/host/write_faults.h"
#include "log_lines.h"
#include "python_judge.h"
#include "scripted_http_client.h"
#include "yx/accounts/client_config.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/api/connection_api.h"
#include "yx/api/settings_api.h"
#include "yx/base/logger.h"
#include "yx/platform/common_client_observer.h"
#include "yx/platform/common_platform_context.h"
#include "yx/platform/common_task_processor.h"
#include "yx/platform/qxv_client_observer.h"
#include "yx/platform/qxv_client_task_processor.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/port/qxv_logging.h"

using namespace yx::test;
namespace fs = std::filesystem;

YxClientContext* YxClientContext::create(void*) { return nullptr; }

namespace {

const Calls kSteps = {"initNetManager",
                      "createConnectionManager",
                      "newClientObserver",
                      "newClientTaskProcessor",
                      "createDefaultDeviceProfile",
                      "openAddressBook",
                      "contactsReset(254,0,0)",
                      "openMailStore",
                      "initRelayInfo"};
const Calls kReleases = {"deleteNetManager", "~observer", "~taskProcessor", "closeAddressBook", "closeMailStore"};

TEST_F(PlatformContext, StartsInOrderAndStopsInTheReverseOwnership)
{
    ASSERT_EQ(start(), yx::kOk);
    EXPECT_EQ(only(kSteps), kSteps);
    stop();
    EXPECT_EQ(only(kReleases), kReleases);
    EXPECT_TRUE(fs::exists(hostPath("/Home/yx/a0/cfg.bin")));
    EXPECT_TRUE(fs::exists(hostPath("/Home/yx/a0/settings.bin")));
}

// The IPC set-up: the dispatcher with its adapters and the three servers, in their order, on
// their ports; none listens until the start task runs. The tear-down leaves nothing behind.
TEST_F(PlatformContext, SetsUpTheIPCServersAndTearsThemDown)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        auto* manager = dynamic_cast<YxDeviceIPCServerManager*>(context->getIPCServerManager());
        ASSERT_NE(manager, nullptr);
        const auto& servers = manager->servers();
        ASSERT_EQ(servers.size(), 3u);
        EXPECT_NE(dynamic_cast<YxDeviceIPCBinaryObjectServer*>(servers[0]), nullptr);
        EXPECT_NE(dynamic_cast<YxDeviceIPCXMLObjectServer*>(servers[1]), nullptr);
        EXPECT_NE(dynamic_cast<YxDeviceIPCPacketObserverServer*>(servers[2]), nullptr);
        const uint16_t ports[] = {4005, 4006, 4050};
        for (size_t i = 0; i < servers.size(); ++i) {
            EXPECT_EQ(servers[i]->getPort(), ports[i]);
            EXPECT_FALSE(servers[i]->isRunning());
        }
        EXPECT_EQ(std::u16string(servers[0]->getHost().c_str()), u"current");
        EXPECT_EQ(servers[1]->getHost().length(), 0u);
        auto* dispatcher = dynamic_cast<YxDeviceIPCDispatcher*>(context->getIPCDispatcher());
        ASSERT_NE(dispatcher, nullptr);
        EXPECT_NE(dispatcher->getAdapter(YxString(u"Event")), nullptr);
    });
    stop();
    host.Call([&] { EXPECT_EQ(context->getIPCServerManager(), nullptr); });
}

TEST_F(PlatformContext, WhatTheStartUpLeavesInTheStores)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        YxObject level;
        YxSettingsGetValue(context.get(), 0, 0, 14, level);
        ASSERT_EQ(level.getType(), YX_TYPE_SHORT);
        EXPECT_EQ(YxShort(level).getValue(), 4);
        for (uint16_t service : {278, 279, 6})
            EXPECT_TRUE(context->getConfig()->isServiceActive(254, service)) << service;
        const YxObject lowPower = context->getConfig()->getValue(Yx_CFG_SMART_POWER_MGMT);
        ASSERT_EQ(lowPower.getType(), YX_TYPE_BOOLEAN);
        EXPECT_TRUE(YxBoolean(lowPower).getValue());
    });
}

TEST_F(PlatformContext, TheDefaultProfilesAsTheStoreFileHoldsThem)
{
    ASSERT_EQ(start(), yx::kOk);
    stop();
    expectDefaultProfilesIn(hostPath("/Home/yx/a0/cfg.bin"), "");
}

// A write that fails at any step of a first start leaves stores that the next start opens
// and completes: the defaults are then all in cfg.bin. A start that answered success runs
// with what it set up: both global push profiles and the low-power switch, in memory and
// in cfg.bin. CI takes every fourth step; YX_PLATFORM_EVERY_WRITE takes them all.
TEST_F(PlatformContext, AWriteFailingAtAnyStepOfAFirstStartIsMendedByTheNext)
{
    Kwd::Host::WriteFaults::Reset();
    ASSERT_EQ(start(), yx::kOk);
    const long steps = Kwd::Host::WriteFaults::Steps();
    stop();
    ASSERT_GT(steps, 2);
    const long stride = std::getenv("YX_PLATFORM_EVERY_WRITE") ? 1 : 4;
    for (long step = 1; step <= steps; step += stride) {
        const std::string why = " (write " + std::to_string(step) + " of " + std::to_string(steps) + " failed)";
        fs::remove_all(hostPath("/Home/yx"));
        make();
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        const bool started = start() == yx::kOk;
        Kwd::Host::WriteFaults::Reset();
        if (started)
            expectItRunsWithWhatItSetUp(why);
        else
            stop();
        make();
        ASSERT_EQ(start(), yx::kOk) << why;
        expectItRunsWithWhatItSetUp(" at the next start" + why);
    }
}

// Profiles the user stored are the user's: a later start leaves both as they are.
TEST_F(PlatformContext, StoredProfilesOutliveTheNextStart)
{
    const auto stored = [&](bool roaming) {
        YxConnectionProfile profile;
        YxAccountGetGlobalConnectionProfile(context.get(), profile, roaming);
        return profile;
    };
    const auto usersMode = [](bool roaming) {
        return roaming ? Yx_CONNECTION_MODE_ON_DEMAND : Yx_CONNECTION_MODE_PERIODIC;
    };
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        for (bool roaming : {false, true}) {
            YxConnectionProfile profile = stored(roaming);
            ASSERT_FALSE(profile.isNull()) << roaming;
            profile.setMode(true, false, usersMode(roaming), false);
            ASSERT_EQ(YxAccountSetGlobalConnectionProfile(context.get(), profile, roaming, true, false), yx::kOk);
        }
    });
    stop();
    make();
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        for (bool roaming : {false, true}) {
            const YxConnectionProfile profile = stored(roaming);
            ASSERT_FALSE(profile.isNull()) << roaming;
            EXPECT_EQ(profile.getMode(true, false, nullptr), usersMode(roaming)) << roaming;
        }
    });
}

TEST_F(PlatformContext, TheUpdatedSettingsFileIsAppliedBeforeAnyRead)
{
    fs::create_directories(hostPath("/Home/yx/a0"));
    putHostBytes("/Home/yx/a0/updated_settings.ini", "[updated settings]\nsettings.default_log_level=6\n");
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        YxObject level;
        YxSettingsGetValue(context.get(), 0, 0, 14, level);
        EXPECT_EQ(YxShort(level).getValue(), 6) << "the log level's default was read after the override";
        EXPECT_EQ(int{YxLogger::getRootLogger()->getLevel()}, 6) << "and it is the root logger's level";
        YxLogger::getRootLogger()->setLevel(yx::log::kInfo);
    });
}

// A failure at each step is the start-up's result; what was made by then, and only that, is
// released by the shutdown, in its order.
TEST_F(PlatformContext, AFailureAtEachStepIsReturnedAndReleasedInOrder)
{
    for (size_t at = 0; at < kSteps.size(); ++at) {
        make();
        const std::string failing = kSteps[at] == "contactsReset(254,0,0)" ? "contactsReset" : kSteps[at];
        context->failAt = failing;
        const YxResult expected = failing == "newClientObserver" || failing == "newClientTaskProcessor" ||
                                          failing == "createConnectionManager"
                                      ? yx::kOutOfMemory
                                      : yx::kFailed;
        EXPECT_EQ(start(), expected) << failing;
        const Calls made(kSteps.begin(), kSteps.begin() + static_cast<long>(at) + 1);
        EXPECT_EQ(only(kSteps), made) << failing;
        context->calls.clear();
        stop();
        Calls released = {"deleteNetManager"};
        if (at > 2)
            released.push_back("~observer");
        if (at > 3)
            released.push_back("~taskProcessor");
        if (at > 4)
            released.push_back("closeAddressBook");
        if (at > 7)
            released.push_back("closeMailStore");
        EXPECT_EQ(only(kReleases), released) << failing;
    }
}

// An address book or mail store that cannot be made is out of memory; what was made before
// is released in order, and a mail store that failed to open is gone at once.
TEST_F(PlatformContext, ABookOrMailStoreThatCannotBeMadeIsOutOfMemory)
{
    struct Case {
        const char* failing;
        YxResult expected;
        Calls released;
    } const cases[] = {
        {"createAddressBook", yx::kOutOfMemory, {"deleteNetManager", "~observer", "~taskProcessor"}},
        {"createMailStore", yx::kOutOfMemory, {"deleteNetManager", "~observer", "~taskProcessor", "closeAddressBook"}},
        {"openMailStore", yx::kFailed, {"deleteNetManager", "~observer", "~taskProcessor", "closeAddressBook"}},
    };
    for (const Case& c : cases) {
        make();
        context->failAt = c.failing;
        EXPECT_EQ(start(), c.expected) << c.failing;
        EXPECT_EQ(only({"closeMailStore"}).size(), std::string(c.failing) == "openMailStore" ? 1u : 0u) << c.failing;
        context->calls.clear();
        stop();
        EXPECT_EQ(only(kReleases), c.released) << c.failing;
    }
}

// Without resource files nothing reads the configuration: the start-up ends before the
// platform's first step, and a start once they are back runs whole.
TEST_F(PlatformContext, AStartWithoutItsResourceFilesStopsFirst)
{
    fs::remove(hostPath("/Home/res/strings-en_US.lan"));
    EXPECT_TRUE(yx::failed(start()));
    EXPECT_TRUE(only(kSteps).empty());
    context->calls.clear();
    stop();
    EXPECT_EQ(only(kReleases), Calls{"deleteNetManager"});

    putHostBytes("/Home/res/strings-en_US.lan", "[common_strings]\n");
    context->calls.clear();
    EXPECT_EQ(start(), yx::kOk);
    EXPECT_EQ(only(kSteps), kSteps);
}

TEST_F(PlatformContext, ASimSwapOrLocaleChangeIsToldToTheProfile)
{
    struct Case {
        const char* why;
        const char16_t* recordedImsi;
        const char16_t* recordedLocale;
        const char16_t* imsi;
        bool changed;
    } const cases[] = {
        {"the same SIM", u"262011234", u"en_US", u"262011234", false},
        {"another SIM", u"262011234", u"en_US", u"262019999", true},
        {"the SIM in other letters", u"262ab", u"EN_us", u"262AB", false},
        {"another locale", u"262011234", u"de_DE", u"262011234", true},
        {"nothing recorded", nullptr, nullptr, u"262019999", false},
    };
    for (const Case& c : cases) {
        make();
        ASSERT_EQ(start(), yx::kOk);
        host.Call([&] {
            YxTransportProfile profile;
            if (c.recordedImsi)
                profile.put(112, YxString(c.recordedImsi));
            if (c.recordedLocale)
                profile.put(106, YxString(c.recordedLocale));
            ASSERT_EQ(YxSetDeviceProfileInfo(context.get(), profile), yx::kOk);
        });
        stop();
        make();
        context->imsi = YxString(c.imsi);
        ASSERT_EQ(start(), yx::kOk) << c.why;
        EXPECT_EQ(context->profileFlags, std::vector<bool>{c.changed}) << c.why;
        fs::remove_all(hostPath("/Home/yx"));
    }
}

// The same files whether or not the root ends in "/"; no name is an empty one.
TEST_F(PlatformContext, DataFilesUnderTheRoot)
{
    host.Call([&] {
        const YxString none{YxObject()};
        for (const char16_t* root : {u"/Home/yx/", u"/Home/yx"}) {
            context->root = root;
            const std::string why = narrow(YxString(root));
            EXPECT_EQ(narrow(context->getAccountDataFilePath(0, YxString(u"cfg.bin"))), "/Home/yx/a0/cfg.bin") << why;
            EXPECT_EQ(narrow(context->getServiceDataFilePath(3, 256, YxString(u"maildb"))), "/Home/yx/a3/s256/maildb")
                << why;
            EXPECT_EQ(narrow(context->getDataFilePath(7, YxString(u"x"))), "/Home/yx/a7/x") << why;
            EXPECT_EQ(narrow(context->getAccountDataFilePath(0, none)), "/Home/yx/a0/") << why;
            EXPECT_EQ(narrow(context->getServiceDataFilePath(3, 256, none)), "/Home/yx/a3/s256/") << why;
        }
        IYxTransactionalStore* store = nullptr;
        EXPECT_EQ(context->createTxStore(static_cast<YxTxStoreType>(2), &store), yx::kInvalidParameter);
        EXPECT_EQ(store, nullptr);
    });
}

// With one allocation refused alone, or every one from it on, a data file's path is whole or
// none: a path cut short names another file, and a store there is lost to the next start.
TEST_F(PlatformContext, ADataFilePathShortOfMemoryIsWholeOrNone)
{
    host.Call([&] {
        context->root = u"/Home/yx";
        const YxString config(u"cfg.bin"), mail(u"maildb");
        const std::pair<std::function<YxString()>, std::string> paths[] = {
            {[&] { return context->getAccountDataFilePath(0, config); }, "/Home/yx/a0/cfg.bin"},
            {[&] { return context->getServiceDataFilePath(3, 256, mail); }, "/Home/yx/a3/s256/maildb"},
        };
        for (const auto& [path, whole] : paths)
            for (const bool alone : {true, false})
                for (int64_t step = 0;; ++step) {
                    yx::testing::resetAllocationCount();
                    alone ? yx::testing::failOneAllocation(step) : yx::testing::failAllocationsFrom(step);
                    const YxString made = path();
                    const bool refused = yx::testing::allocationCount() > step;
                    yx::testing::allowAllocations();
                    if (!made.isNull()) {
                        EXPECT_EQ(narrow(made), whole) << "allocation " << step << (alone ? " alone" : " on");
                    }
                    if (!refused)
                        break;
                }
    });
}

TEST_F(PlatformContext, TasksRunInTheOrderTheyFallDue)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        for (uint32_t delay : {3000u, 1000u, 2000u})
            context->addLocalAsyncTask(RecordingPlatformContext::kOwnTypes + delay / 1000, YxObject(), delay, false);
    });
    ASSERT_TRUE(host.Advance(1500));
    host.Call([&] { EXPECT_EQ(context->ran, (std::vector<uint32_t>{1})); });
    ASSERT_TRUE(host.Advance(2000));
    host.Call([&] { EXPECT_EQ(context->ran, (std::vector<uint32_t>{1, 2, 3})); });
}

// A time made while memory ran out is a null handle: a task for it is refused, not armed for a
// time read out of nothing; one for a real time still runs when it falls due.
TEST_F(PlatformContext, ATaskForATimeNotMadeIsRefused)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        const uint32_t type = RecordingPlatformContext::kOwnTypes;
        EXPECT_EQ(context->addLocalAsyncTaskAbs(type + 1, YxObject(), YxDateTime(), false),
                  YxClientTaskProcessor::kNoTask);
        const YxDateTime soon(YxDateTime::now(true).getMillisValue() + 1000);
        EXPECT_NE(context->addLocalAsyncTaskAbs(type + 2, YxObject(), soon, false), YxClientTaskProcessor::kNoTask);
    });
    ASSERT_TRUE(host.Advance(1500));
    host.Call([&] { EXPECT_EQ(context->ran, (std::vector<uint32_t>{2})); });
}

// With timer diagnostics on every entry of a task names it; off, its entries say nothing.
TEST_F(PlatformContext, TimerDiagnosticsDescribeEachEntryOrNothing)
{
    for (bool diagnostics : {true, false}) {
        make();
        context->setTimerDiagnostics(diagnostics);
        ASSERT_EQ(start(), yx::kOk);
        host.Call([&] {
            auto* lines = new LogLines("util");
            lines->addRef();  // read after it is detached
            context->addLocalAsyncTask(RecordingPlatformContext::kOwnTypes, YxObject(), 1000, false);
            lines->detach();
            std::vector<std::string> adds;
            for (const std::string& line : lines->lines)
                if (line.rfind("YxTimer::add ", 0) == 0)
                    adds.push_back(line.substr(0, line.find(" to execute at ")));
            lines->release();
            ASSERT_EQ(adds.size(), 1u) << diagnostics;
            if (diagnostics)
                EXPECT_EQ(adds[0].rfind("YxTimer::add task:0x", 0), 0u) << adds[0];
            else
                EXPECT_EQ(adds[0], "YxTimer::add ");
            EXPECT_EQ(adds[0].find(" type:268435712 id:") != std::string::npos, diagnostics) << adds[0];
        });
        stop();
    }
}

TEST_F(PlatformContext, ACancelledTaskRunsOnTheNextTurn)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        const uint32_t id =
            context->addLocalAsyncTask(RecordingPlatformContext::kOwnTypes + 7, YxObject(), 600000, false);
        EXPECT_EQ(context->taskCancelledPlat(context->getTask(id)), yx::kOk);
    });
    ASSERT_TRUE(host.Advance(200));
    host.Call([&] { EXPECT_EQ(context->ran, (std::vector<uint32_t>{7})); });
}

std::vector<int64_t> range(int64_t from, int64_t downTo)
{
    std::vector<int64_t> out;
    for (int64_t id = from; id >= downTo; --id)
        out.push_back(id);
    return out;
}

TEST_F(PlatformContext, TheLocalContactsResetWorksTwentyIdsARunFromTheEnd)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        RecordingBook& book = context->book();
        ClockedProcessor processor(context.get());
        YxCommonClientContactsResetTaskData data;
        data.setState(254, Yx_CONTACTS_RESET_IN_PROGRESS);
        YxObjectList ids;
        for (int64_t id = 1; id <= 50; ++id)
            ids.addLong(id);
        data.setContactIdList(254, ids);
        YxArrayMap tags;
        tags.put(YxLong(int64_t{77}), YxObjectList());
        data.setTagMap(254, tags);

        const std::vector<std::vector<int64_t>> runs = {range(50, 31), range(30, 11), range(10, 1), {77}};
        for (const auto& run : runs) {
            book.touched.clear();
            processor.processLocalContactsDataResetTask(data);
            EXPECT_EQ(book.touched, run);
        }
        EXPECT_EQ(data.getState(254), Yx_CONTACTS_RESET_FINISHED);
        processor.processLocalContactsDataResetTask(data);
        EXPECT_FALSE(data.isResetPendingForAccount(254));
    });
}

TEST_F(PlatformContext, AResetRunStopsOnceItsTimeIsUp)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        RecordingBook& book = context->book();
        book.touchMillis = 150;
        ClockedProcessor processor(context.get());
        YxCommonClientContactsResetTaskData data;
        data.setState(254, Yx_CONTACTS_RESET_IN_PROGRESS);
        YxObjectList ids;
        for (int64_t id = 1; id <= 5; ++id)
            ids.addLong(id);
        data.setContactIdList(254, ids);
        processor.processLocalContactsDataResetTask(data);
        EXPECT_EQ(book.touched, (std::vector<int64_t>{5, 4})) << "past 200 ms after the second";
        EXPECT_EQ(data.getState(254), Yx_CONTACTS_RESET_IN_PROGRESS);
    });
}

// Through the context's timer: requested, the tag map copied, its contacts touched, done.
TEST_F(PlatformContext, ALocalContactsResetRunsToItsEndInSlices)
{
    ASSERT_EQ(start(), yx::kOk);
    RecordingBook& book = context->book();
    std::unique_ptr<ClockedProcessor> processor;
    host.Call([&] {
        context->addAccount(254);
        for (int64_t id : {11, 12, 13})
            book.tags.put(YxLong(id), YxObjectList());
        processor = std::make_unique<ClockedProcessor>(context.get());
        EXPECT_EQ(processor->getNextTaskId(), 101u);
        EXPECT_EQ(processor->startContactsResetTask(254, false, false), yx::kOk);
        EXPECT_EQ(processor->startContactsResetTask(254, true, true), yx::kOk) << "a pending local reset is kept";
        ASSERT_EQ(processor->getLocalTaskCount(), 1);
        const YxCommonClientContactsResetTaskData queued(processor->getLocalTaskAt(0)->getTaskRequestData());
        EXPECT_FALSE(queued.getDeleteData(254));
        EXPECT_FALSE(queued.getStartSyncWhenFinished(254));
    });
    for (int slice = 0; slice < 4; ++slice)
        ASSERT_TRUE(host.Advance(2000));
    host.Call([&] {
        EXPECT_EQ(book.touched, (std::vector<int64_t>{11, 12, 13}));
        EXPECT_EQ(book.dumps, 2);
        EXPECT_EQ(book.tags.getCount(), 3) << "the reset works on a copy of the tag map";
        EXPECT_EQ(processor->getTaskByType(200, Yx_TASK_STATE_NONE) == nullptr ||
                      processor->getTaskByType(200, Yx_TASK_STATE_NONE)->isDone(),
                  true);
        processor.reset();
    });
}

// An account that is gone is dropped from the reset; with no account at all, so is the
// whole reset.
TEST_F(PlatformContext, AResetOfAnAccountThatIsGoneIsDropped)
{
    ASSERT_EQ(start(), yx::kOk);
    for (bool anyAccount : {true, false}) {
        RecordingBook& book = context->book();  // each start makes its own
        std::unique_ptr<ClockedProcessor> processor;
        host.Call([&] {
            if (anyAccount)
                context->addAccount(254);
            processor = std::make_unique<ClockedProcessor>(context.get());
            processor->startContactsResetTask(7, true, false);
            processor->startContactsResetTask(3, true, false);
            if (!anyAccount)
                processor->startContactsResetTask(254, false, false);
        });
        ASSERT_TRUE(host.Advance(2000));
        ASSERT_TRUE(host.Advance(200));
        host.Call([&] {
            const YxClientTask* task = processor->getTaskByType(200, Yx_TASK_STATE_NONE);
            EXPECT_TRUE(task == nullptr || task->isDone()) << anyAccount;
            EXPECT_EQ(book.dumps, 0) << anyAccount;
            EXPECT_TRUE(book.touched.empty());
            processor.reset();
        });
        stop();
        ASSERT_EQ(start(), yx::kOk);
    }
}

YxIntArrayMap contactsResetOf(int32_t account, int16_t service)
{
    YxIntArrayMap data;
    data.putInt(0, account);
    data.putShort(1, service);
    return data;
}

TEST_F(PlatformContext, TheObserverWipesAndResetsContacts)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        YxCommonClientObserver observer(context.get());
        context->calls.clear();
        for (const YxIntArrayMap& ignored : {contactsResetOf(254, 256), contactsResetOf(254 + 256, 258),
                                             contactsResetOf(-1, 258), YxIntArrayMap(YxObject())})
            observer.handleClientNotification(12, ignored);
        observer.handleClientNotification(12, YxString(u"not a map"));
        EXPECT_TRUE(context->calls.empty());
        observer.handleClientNotification(12, contactsResetOf(7, 258));
        EXPECT_EQ(context->calls, Calls{"contactsReset(7,0,1)"}) << "kept data, a sync when done";
        context->failAt = "contactsReset";
        observer.handleClientNotification(12, contactsResetOf(254, 258));
        context->failAt.clear();
        context->calls.clear();
        observer.handleClientNotification(10, YxObject());
    });
    ASSERT_TRUE(host.Advance(400));
    EXPECT_EQ(only({"removeAllAccounts"}), Calls{"removeAllAccounts"});
}

YxIntArrayMap msisdnOf(const YxError& error, const char16_t* number)
{
    YxIntArrayMap data;
    data.put(YxCommonClientObserver::kMsisdnErrorKey, error);
    if (number)
        data.put(YxCommonClientObserver::kMsisdnNumberKey, YxString(number));
    return data;
}

// 22 hands the SMS validation's outcome to the context; 25 sends a validation only when the
// context validates at all.
TEST_F(PlatformContext, TheObserverPassesOnThePhoneNumberAndAsksForValidation)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        YxCommonClientObserver observer(context.get());
        context->calls.clear();
        observer.handleClientNotification(22, msisdnOf(YxError(0), u"+4917012345"));
        observer.handleClientNotification(22, msisdnOf(YxError(100, 0xC0020001), nullptr));
        observer.handleClientNotification(22, YxObject());
        EXPECT_EQ(context->calls, (Calls{"msisdn(0,+4917012345)", "msisdn(100,null)", "msisdn(-1,null)"}));
        context->calls.clear();
        observer.handleClientNotification(25, YxObject());
        EXPECT_TRUE(context->calls.empty()) << "method 0: no validation";
        for (int32_t method : {1, 2}) {
            context->validationMethod = method;
            observer.handleClientNotification(25, YxObject());
        }
        EXPECT_EQ(context->calls, (Calls{"sendMSISDNValidation", "sendMSISDNValidation"}));
    });
}

class WithAgent : public PlatformContext {
protected:
    WithAgent()
        : PlatformContext(
              "[appcontrol-standins]\nkwd.appcontrol.DRUVAN.AGENT/kwd.appcontrol.operation.MAIN=Succeeded\n")
    {}
};

TEST_F(WithAgent, TheAgentStartsOnceTheLocalServersRun)
{
    host.Call([&] {
        YxQXVClientObserver observer(context.get());
        RecordedTaskProcessor owner(context->calls, context.get());
        YxClientTask other(&owner, 30, Yx_TASK_PROC_STYLE_ASYNC);
        YxClientTask servers(&owner, YxQXVClientObserver::kStartAsyncServerTask, Yx_TASK_PROC_STYLE_ASYNC);
        observer.handleTaskCompletion(&other);
        observer.handleTaskCompletion(nullptr);
        EXPECT_EQ(agentStarts(host.DeviceLog("appcontrol")), 0u);
        observer.handleTaskCompletion(&servers);
    });
    ASSERT_TRUE(host.Advance(100));
    EXPECT_EQ(agentStarts(host.DeviceLog("appcontrol")), 1u);
}

TEST_F(PlatformContext, WithoutTheAgentNothingIsStarted)
{
    host.Call([&] {
        YxQXVClientObserver observer(context.get());
        RecordedTaskProcessor owner(context->calls, context.get());
        YxClientTask servers(&owner, YxQXVClientObserver::kStartAsyncServerTask, Yx_TASK_PROC_STYLE_ASYNC);
        observer.handleTaskCompletion(&servers);
    });
    EXPECT_EQ(agentStarts(host.DeviceLog("appcontrol")), 0u);
}

// Every ended task puts the log file on storage (a flush is a write step of the host's
// files); a finished directory lookup (34) writes the info file.
TEST_F(PlatformContext, AnEndedTaskFlushesTheLogFileAndALookupWritesTheInfoFile)
{
    host.Call([&] {
        YxLogger::setRootLogger(new YxRootLogger, true);
        ASSERT_EQ(YxQXVLogging::createLogger(1024, false), 0);
        YxQXVClientObserver observer(context.get());
        RecordedTaskProcessor owner(context->calls, context.get());
        YxClientTask other(&owner, 30, Yx_TASK_PROC_STYLE_ASYNC);
        YxClientTask lookup(&owner, YxQXVClientObserver::kServiceDirectoryLookupTask, Yx_TASK_PROC_STYLE_ASYNC);
        YxLogger::getLogger("sdapi")->error("a line still in the file's buffer");
        Kwd::Host::WriteFaults::Reset();
        observer.handleTaskCompletion(&other);
        EXPECT_GT(Kwd::Host::WriteFaults::Steps(), 0) << "the log file was not flushed";
        context->calls.clear();
        observer.handleTaskCompletion(&lookup);
        EXPECT_EQ(context->calls, Calls{"createInfoFile(34)"});
        YxQXVLogging::destroyLogger();
        YxLogger::setRootLogger(new YxRootLogger, true);
        Kwd::Host::WriteFaults::Reset();
    });
}

// At the finest level every notification logs the memory figures, then goes to the common
// observer; below it, none.
TEST_F(PlatformContext, TheFinestLevelLogsMemoryOnEveryNotification)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        YxQXVClientObserver observer(context.get());
        YxRootLogger* root = YxLogger::getRootLogger();
        const YxLogLevel before = root->getLevel();
        for (const YxLogLevel level : {yx::log::kFineTrace, yx::log::kTrace}) {
            root->setLevel(level);
            auto* lines = new LogLines("sdapi.qxv");
            lines->addRef();  // read after it is detached
            context->calls.clear();
            observer.handleClientNotification(22, YxObject());
            lines->detach();
            size_t memoryLines = 0;
            for (const std::string& line : lines->lines)
                memoryLines +=
                    line.rfind("AllocatedMemory:", 0) == 0 && line.find("AvailableMemory:") != std::string::npos;
            EXPECT_EQ(memoryLines, level == yx::log::kFineTrace ? 1u : 0u) << int{level};
            EXPECT_EQ(context->calls, Calls{"msisdn(-1,null)"}) << "passed on to the common observer";
            lines->release();
        }
        root->setLevel(before);
    });
}

struct CountedMemoryChecks : YxQXVClientTaskProcessor {
    using YxQXVClientTaskProcessor::YxQXVClientTaskProcessor;
    void logMemoryCheck() override
    {
        ++checks;
        YxQXVClientTaskProcessor::logMemoryCheck();
    }
    int checks = 0;
};

// The memory check repeats every "mc_interval" seconds; one out of range keeps 3 s.
TEST_F(PlatformContext, TheMemoryCheckRepeatsAtTheDebugFilesInterval)
{
    struct Case {
        const char* file;
        long long span;
        int checks;
    } const cases[] = {
        {"[general]\nmc_interval=10\n", 25000, 3},  // at 0, 10 and 20 s
        {nullptr, 7000, 3},                         // the default 3 s: 0, 3 and 6 s
        {"[general]\nmc_interval=-1\n", 7000, 3},
        {"[general]\nmc_interval=5000000\n", 7000, 3},
        {"[general]\nmc_interval=4294967306\n", 7000, 3},  // 2^32 + 10 is no 10 s
    };
    ASSERT_EQ(start(), yx::kOk);
    for (const Case& c : cases) {
        YxQXVDebugConfig::destroyDebugConfig();
        fs::remove(hostPath("/Home/yxdebug.ini"));
        if (c.file)
            putHostBytes("/Home/yxdebug.ini", c.file);
        std::unique_ptr<CountedMemoryChecks> processor;
        host.Call([&] {
            processor = std::make_unique<CountedMemoryChecks>(context.get());
            processor->addLocalAsyncTask(YxQXVClientTaskProcessor::kMemoryCheckTask, YxObject(), 0, false);
        });
        ASSERT_TRUE(host.Advance(c.span));
        host.Call([&] {
            EXPECT_EQ(processor->checks, c.checks) << (c.file ? c.file : "no file");
            processor.reset();
        });
    }
    YxQXVDebugConfig::destroyDebugConfig();
}

// The walk stops at the missing folder and says so: logs3's log is left out.
TEST_F(PlatformContext, LogFilesForSendingStopAtAMissingFolder)
{
    for (const char* folder : {"/Home/logs1", "/Home/logs2", "/Home/logs3"})
        fs::create_directories(hostPath(folder));
    for (const char* file : {"/Home/logs1/a.log", "/Home/logs1/b.log", "/Home/logs1/old.zip", "/Home/logs1/n.txt",
                             "/Home/logs2/c.zip", "/Home/logs3/d.log"})
        putHostBytes(file, "x");
    context->logFolders = {u"/Home/logs1", u"/Home/logs2", u"/Home/missing", u"/Home/logs3"};
    std::vector<std::string> paths;
    YxResult packed = yx::kOk;
    host.Call([&] {
        const YxObjectList list = context->getLogFilePaths(packed);
        for (uint32_t i = 0; i < list.getSize(); ++i)
            paths.push_back(narrow(YxString(list.getAt(i))));
    });
    std::sort(paths.begin(), paths.end());
    EXPECT_EQ(paths, (std::vector<std::string>{"/Home/logs1/a.log", "/Home/logs1/b.log"}));
    EXPECT_EQ(packed, 0xC0080003);
    EXPECT_FALSE(fs::exists(hostPath("/Home/logs1/old.zip")));
    EXPECT_FALSE(fs::exists(hostPath("/Home/logs2/c.zip")));
    EXPECT_TRUE(fs::exists(hostPath("/Home/logs1/n.txt")));
    host.Call([&] {
        YxObjectList none;
        EXPECT_EQ(context->purgeZipFiles(YxString(u"/Home/missing")), 0xC0080003);
        EXPECT_EQ(context->compressLogFiles(YxString(u"/Home/logs2"), none), yx::kOk);
        EXPECT_EQ(none.getSize(), 0u);
    });
}

class InBerlin : public PlatformContext {
protected:
    InBerlin() : PlatformContext("zone=Europe/Berlin\n") {}
};

// A local time after the spring change fires at the instant zoneinfo gives it, one hour
// earlier in UTC than the offset before the change would make it.
TEST_F(InBerlin, AnAbsoluteLocalTimeAcrossASummerTimeChange)
{
    constexpr long long kBefore = 1774692000000;  // 2026-03-28 10:00 UTC, a day before the change
    Kwd::Host::Clock::UseVirtual(kBefore);
    yxForgetClockReadings();
    ASSERT_EQ(start(), yx::kOk);
    const std::vector<std::string> judged = runPython("local_to_utc.py Europe/Berlin 2026 3 29 3 30");
    ASSERT_EQ(judged.size(), 1u);
    const long long expected = std::stoll(judged[0]);
    host.Call([&] {
        YxDateTime local(int64_t{0});
        local.setDate(2026, 3, 29, 3, 30, 0, 0);
        context->addLocalAsyncTaskAbs(RecordingPlatformContext::kOwnTypes + 1, YxObject(), local, false);
    });
    ASSERT_TRUE(host.Advance(expected - kBefore - 1000));
    host.Call([&] { EXPECT_TRUE(context->ran.empty()) << "not a second early"; });
    ASSERT_TRUE(host.Advance(1500));
    host.Call([&] {
        ASSERT_EQ(context->ranAtUtc.size(), 1u);
        EXPECT_NEAR(static_cast<double>(context->ranAtUtc[0]), static_cast<double>(expected), 500.0);
    });
}

TEST_F(PlatformContext, ACancelledTaskNeedsTheTimer)
{
    host.Call([&] { EXPECT_EQ(context->taskCancelledPlat(nullptr), yx::kInvalidState); });
}

TEST_F(PlatformContext, AnHttpTransactionEndsItsTask)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        const uint32_t ok = context->addLocalAsyncTask(0x10000100, YxObject(), 60000, false);
        const uint32_t failing = context->addLocalAsyncTask(0x10000100, YxObject(), 60000, false);
        context->onHttpClientRequestComplete(YxHTTPTransaction(1, 999), yx::kOk);  // no such task
        EXPECT_EQ(only({"cancelHTTP(1)"}), Calls{}) << "a transaction not in the list is left alone";
        context->onHttpClientRequestComplete(YxHTTPTransaction(2, ok), yx::kOk);
        context->onHttpClientRequestComplete(YxHTTPTransaction(3, failing), 0xC0040002);

        YxClientTask* done = context->getTask(ok);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->state, Yx_TASK_STATE_COMPLETED);
        const YxIntArrayMap response(done->getTaskResponseData());
        EXPECT_EQ(YxHTTPTransaction(response.get(0)).getTransactionId(), 2u);

        YxClientTask* failed = context->getTask(failing);
        ASSERT_NE(failed, nullptr);
        EXPECT_EQ(failed->error.getCode(), 100);
        EXPECT_EQ(failed->error.getResult(), 0xC0040002);
        EXPECT_EQ(YxHTTPTransaction(YxIntArrayMap(failed->getTaskResponseData()).get(0)).getTransactionId(), 3u);
        EXPECT_TRUE(failed->scheduled) << "rescheduled at once";
    });
    ASSERT_TRUE(host.Advance(200));
    EXPECT_EQ(context->ran.size(), 1u) << "the failed task runs on the next turn, the other waits";
}

// The context's transactions go through its HTTP client one at a time. A cancel the client
// refuses is no failure of the context's nor of the task that let go of the transaction, and
// the next one starts; its end finishes the task.
TEST_F(PlatformContext, TransactionsPassThroughTheHttpClientOneAtATime)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        ScriptedHttpClient http;
        ASSERT_EQ(http.addListener(context.get()), yx::kOk);
        context->setHttpClient(&http);
        const uint32_t task = context->addLocalAsyncTask(RecordingPlatformContext::kOwnTypes, YxObject(), 60000, false);
        const YxString url(u"http://lookup.test/q");
        YxHTTPTransaction first = context->addNewHTTPTransaction(url, task);
        YxHTTPTransaction second = context->addNewHTTPTransaction(url, task);
        EXPECT_EQ(context->makeHTTPRequestPlat(first), yx::kOk);
        EXPECT_EQ(context->makeHTTPRequestPlat(second), yx::kOk);
        EXPECT_EQ(http.started, (std::vector<uint32_t>{first.getTransactionId()}));
        http.cancelResults = {0xC0040001};
        EXPECT_EQ(context->cancelHTTPRequestPlat(first), yx::kOk);
        EXPECT_EQ(http.started, (std::vector<uint32_t>{first.getTransactionId(), second.getTransactionId()}));
        http.onRequestComplete(yx::kOk);
        const YxClientTask* done = context->getTask(task);
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->state, Yx_TASK_STATE_COMPLETED);
        EXPECT_TRUE(done->error.isNull());
        EXPECT_EQ(YxHTTPTransaction(YxIntArrayMap(done->getTaskResponseData()).get(0)).getTransactionId(),
                  second.getTransactionId());
        context->setHttpClient(nullptr);
    });
}

// Each new transaction takes the smallest free id; one leaves the list cancelled on the
// platform, alone or with every other of its task; one that ends without its task leaves too.
TEST_F(PlatformContext, TheContextKeepsItsHttpTransactionsUntilTheyLeave)
{
    ASSERT_EQ(start(), yx::kOk);
    host.Call([&] {
        const YxString url(u"http://lookup.test/q");
        std::vector<uint32_t> ids;
        for (uint32_t task : {500u, 501u, 500u})
            ids.push_back(context->addNewHTTPTransaction(url, task).getTransactionId());
        EXPECT_EQ(ids, (std::vector<uint32_t>{0, 1, 2}));
        context->calls.clear();
        context->removeHTTPTransaction(1);
        context->removeHTTPTransaction(7);
        EXPECT_EQ(context->calls, Calls{"cancelHTTP(1)"});
        const YxHTTPTransaction reused = context->addNewHTTPTransaction(url, 502);
        EXPECT_EQ(reused.getTransactionId(), 1u) << "the smallest free id";
        EXPECT_EQ(narrow(reused.getRequest().getTargetUrl()), "http://lookup.test/q");
        context->calls.clear();
        context->cancelHTTPTransactionsForTask(500);
        EXPECT_EQ(context->calls, (Calls{"cancelHTTP(0)", "cancelHTTP(2)"}));
        EXPECT_EQ(context->getHTTPTransactionCount(), 1u);
        context->calls.clear();
        context->onHttpClientRequestComplete(reused, yx::kOk);  // task 502 does not exist
        EXPECT_EQ(context->calls, Calls{"cancelHTTP(1)"});
        EXPECT_EQ(context->getHTTPTransactionCount(), 0u);
    });
}

}  // namespace
