// The layer's timers on the platform's virtual clock: one 10 ms platform timer drives them all,
// a timer that kills itself in its call-back never fires again, and the platform timer stops
// when none is left and starts again with the next.
#include <gtest/gtest.h>

#include "common/component_heap.h"
#include "device_fixture.h"
#include "framework/palCShell.h"
#include "framework/palCTimer.h"
#include "framework/palCTrace.h"

namespace {

struct Fired {
    int count = 0;
    palCTimer* killSelf = nullptr;
};

unsigned int Count(void* data)
{
    auto* fired = static_cast<Fired*>(data);
    ++fired->count;
    if (fired->killSelf != nullptr) {
        fired->killSelf->KillTimer();
    }
    return 0;
}

class Timers : public DeviceTest {
protected:
    void TearDown() override
    {
        host.Call([] { palCShell::StaticFreeInstance(); });
        DeviceTest::TearDown();
    }
};

TEST_F(Timers, TheTenMillisecondTickDrivesEveryTimer)
{
    Fired quarter;
    palCTimer* timer = nullptr;
    OnDevice([&] {
        timer = new palCTimer;
        timer->AddRef();
        EXPECT_EQ(timer->SetTimer(25, Count, &quarter, 1, 0), 0x40360100u);
        EXPECT_TRUE(palCShell::Instance()->TimerManager().PlatformTimerRuns());
    });
    // The first tick starts the run; its time counts from there: 10, 20, 30 ms.
    const int expected[] = {0, 0, 0, 1, 1, 1, 2};
    for (int tick = 0; tick < 7; ++tick) {
        ASSERT_TRUE(host.Advance(10));
        EXPECT_EQ(quarter.count, expected[tick]) << "after tick " << tick + 1;
    }
    host.Call([&] {
        EXPECT_EQ(timer->KillTimer(), 0x40360100u);
        timer->Release();
        // The shell's next pass over its queue (after any host event) collects it.
        palCShell::Instance()->DispatchShellEvent();
        EXPECT_FALSE(palCShell::Instance()->TimerManager().PlatformTimerRuns()) << "none left: it stops";
    });
}

TEST_F(Timers, ACallbackThatKillsItsTimerNeverHearsFromItAgain)
{
    Fired once;
    Fired steady;
    palCTimer* selfKilling = nullptr;
    palCTimer* other = nullptr;
    OnDevice([&] {
        selfKilling = new palCTimer;
        other = new palCTimer;
        selfKilling->AddRef();
        other->AddRef();
        once.killSelf = selfKilling;
        selfKilling->SetTimer(10, Count, &once, 0, 0);
        other->SetTimer(10, Count, &steady, 2, 0);
    });
    for (int tick = 0; tick < 6; ++tick) {
        ASSERT_TRUE(host.Advance(10));
    }
    EXPECT_EQ(once.count, 1);
    EXPECT_EQ(steady.count, 5);
    host.Call([&] {
        other->KillTimer();
        EXPECT_EQ(palCShell::Instance()->TimerManager().GetTimerCount(), 0);
        palCShell::Instance()->DispatchShellEvent();
    });
    ASSERT_TRUE(host.Advance(10));
    host.Call([&] {
        palCTimerMngr& manager = palCShell::Instance()->TimerManager();
        EXPECT_FALSE(manager.PlatformTimerRuns());
        other->SetTimer(20, Count, &steady, 1, 0);
        EXPECT_TRUE(manager.PlatformTimerRuns()) << "the next timer starts it again";
    });
    for (int tick = 0; tick < 3; ++tick) {
        ASSERT_TRUE(host.Advance(10));
    }
    EXPECT_EQ(steady.count, 6);
    host.Call([&] {
        selfKilling->Release();
        other->Release();
    });
}

// A refused allocation at any step of a tick (the due list, the shell's event record) costs
// at most that tick: the timers fire again on the ticks after it.
TEST_F(Timers, ARefusedAllocationAtATickStopsNoTimer)
{
    Fired steady;
    palCTimer* timer = nullptr;
    OnDevice([&] {
        timer = new palCTimer;
        timer->AddRef();
        timer->SetTimer(10, Count, &steady, 1, 0);
    });
    ASSERT_TRUE(host.Advance(10));
    for (long request = 1; request <= 3; ++request) {
        host.Call([request] { common::RefuseComponentHeapRequest(request); });
        ASSERT_TRUE(host.Advance(10));
        host.Call([] { common::RefuseComponentHeapRequest(0); });
        const int before = steady.count;
        ASSERT_TRUE(host.Advance(10));
        ASSERT_TRUE(host.Advance(10));
        EXPECT_EQ(steady.count - before, 2) << "request " << request << " of the tick refused";
    }
    host.Call([&] {
        timer->KillTimer();
        timer->Release();
        palCShell::Instance()->DispatchShellEvent();
    });
}

// A timer the manager cannot take (the heap refused its record) says so, rather than
// answering set and never firing; taken on a later try, it fires.
TEST_F(Timers, ATimerTheManagerCouldNotTakeIsNotReportedSet)
{
    Fired never;
    palCTimer* timer = nullptr;
    OnDevice([&] {
        ASSERT_NE(palCShell::Instance(), nullptr);
        timer = new palCTimer;
        timer->AddRef();
        common::RefuseComponentHeapRequest(1);
        EXPECT_EQ(timer->SetTimer(10, Count, &never, 1, 0) & 0x40000000u, 0u);
        common::RefuseComponentHeapRequest(0);
    });
    ASSERT_TRUE(host.Advance(30));
    EXPECT_EQ(never.count, 0);
    OnDevice([&] { EXPECT_EQ(timer->SetTimer(10, Count, &never, 1, 0), 0x40360100u); });
    ASSERT_TRUE(host.Advance(30));
    EXPECT_GT(never.count, 0);
    host.Call([&] {
        timer->KillTimer();
        timer->Release();
        palCShell::Instance()->DispatchShellEvent();
    });
}

}  // namespace

namespace {

class LastTimer : public Timers {};

// The last timer killing itself ends the platform timer inside that timer's own expiry.
TEST_F(LastTimer, KillingItselfStopsThePlatformTimerFromItsOwnTick)
{
    Fired once;
    palCTimer* timer = nullptr;
    OnDevice([&] {
        timer = new palCTimer;
        timer->AddRef();
        once.killSelf = timer;
        timer->SetTimer(10, Count, &once, 1, 0);
    });
    for (int tick = 0; tick < 4; ++tick) {
        ASSERT_TRUE(host.Advance(10));
    }
    EXPECT_EQ(once.count, 1);
    host.Call([&] {
        EXPECT_FALSE(palCShell::Instance()->TimerManager().PlatformTimerRuns());
        timer->Release();
    });
}

}  // namespace

namespace {

class TraceNames : public DeviceTest {};

TEST_F(TraceNames, ResultWordsAreNamedByTheirLowBits)
{
    OnDevice([] {
        palCTrace* trace = palCTrace::Instance();
        ASSERT_NE(trace, nullptr);
        char name[48];
        EXPECT_EQ(trace->IGetErrorText(0x80361901u, name), 0x40360100u);
        EXPECT_STREQ(name, "eSEN_PAL_FILE_FAIL");
        trace->IGetErrorText(0x40000000u, name);
        EXPECT_STREQ(name, "eSEN_UNKNOWN");
        trace->IGetErrorText(0x8012345u, name);
        EXPECT_STREQ(name, "UNKNOWN Error Types");
        void* none = &none;
        EXPECT_EQ(trace->QueryInterface(palCTrace::kClassId, &none), 0x80320101u);
        EXPECT_EQ(none, nullptr);
        palCTrace::StaticFreeInstance();
    });
}

}  // namespace

namespace {

class ShellQueue : public DeviceTest {
protected:
    void TearDown() override
    {
        host.Call([] { palCShell::StaticFreeInstance(); });
        DeviceTest::TearDown();
    }
};

TEST_F(ShellQueue, AnEventPostedTwiceBeforeADispatchIsQueuedOnce)
{
    OnDevice([] {
        palCShell* shell = palCShell::Instance();
        const uint32_t press[4] = {0x200A, 0, 0, 0x00140010};
        const uint32_t other[4] = {0x200A, 0, 0, 0x00140011};
        EXPECT_EQ(shell->PostEventToShell(nullptr, press), 0x40360100u);
        EXPECT_EQ(shell->PostEventToShell(nullptr, press), 0x40360100u);
        EXPECT_EQ(shell->QueuedEvents(), 1);
        shell->PostEventToShell(nullptr, other);
        int window = 0;
        shell->PostEventToShell(&window, press);
        EXPECT_EQ(shell->QueuedEvents(), 3) << "another position or another window is another event";
        EXPECT_EQ(shell->PostEventToShell(nullptr, nullptr), 0x80300000u);
        shell->DispatchShellEvent();
        EXPECT_EQ(shell->QueuedEvents(), 0);
        EXPECT_EQ(shell->PostEventToShell(nullptr, press), 0x40360100u);
        EXPECT_EQ(shell->QueuedEvents(), 1) << "after a dispatch it queues again";
    });
}

// What the shell keeps for others: one byte for each of the profile services 2, 3 and 5 to 14,
// the popup edge and the fixed draw rectangle.
TEST_F(ShellQueue, ServiceBytesAndRectanglesAreKept)
{
    OnDevice([] {
        palCShell* shell = palCShell::Instance();
        for (int service = 0; service <= 16; ++service) {
            const bool kept = service == 2 || service == 3 || (service >= 5 && service <= 14);
            EXPECT_EQ(shell->SetProfileServiceInfo(service, static_cast<uint8_t>(100 + service)),
                      kept ? 0x40360100u : 0x80300000u)
                << service;
        }
        for (int service = 0; service <= 16; ++service) {
            const bool kept = service == 2 || service == 3 || (service >= 5 && service <= 14);
            EXPECT_EQ(shell->GetProfileServiceInfo(service), kept ? 100 + service : 0) << service;
        }
        const tq_tagRECT edge{1, 2, 3, 4};
        tq_tagRECT got{};
        EXPECT_EQ(shell->SetPopupEdge(&edge), 0x40360100u);
        EXPECT_EQ(shell->GetPopupEdge(&got), 0x40360100u);
        EXPECT_EQ(got.bottom, 4);
        EXPECT_EQ(shell->IGetPltFixedDrawRect(&got), 0x40360100u);
        EXPECT_EQ(got.left, 0) << "empty at first";
        EXPECT_EQ(shell->ISetPltFixedDrawRect(nullptr), 0x80320101u);
        EXPECT_EQ(shell->IGetPltFixedDrawRect(nullptr), 0x80320101u);
    });
}

}  // namespace
