// The GUI event queue: order, the wait for room when it is full, thinning of repeated
// actions, and events that own memory.
#include <gtest/gtest.h>

#include <cstring>

#include "pool_check.h"
#include "rt/event_queue.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "rt/thread_manager.h"
#include "rt_fixture.h"

namespace {

using namespace rt_testing;

using EventQueue = EngineRuntime;

// A small event whose one parameter tells copies apart.
struct NumberedEvent {
    _tagBASEEVENTTYPE header;
    int32_t number;
};

NumberedEvent Event(uint16_t code, int32_t number)
{
    NumberedEvent event{};
    event.header.eventCode = code;
    event.header.size = sizeof(NumberedEvent);
    event.header.requestCode = 46;
    event.number = number;
    return event;
}

int Append(uint16_t code, int32_t number)
{
    NumberedEvent event = Event(code, number);
    return TqSetEvent(&event.header);
}

int32_t NumberOf(const _tagBASEEVENTTYPE* event) { return reinterpret_cast<const NumberedEvent*>(event)->number; }

std::vector<int32_t> Queued()
{
    std::vector<int32_t> numbers;
    for (const _tagBASEEVENTTYPE* event : s_aEventQueue) {
        if (event != nullptr) {
            numbers.push_back(NumberOf(event));
        }
    }
    return numbers;
}

TEST_F(EventQueue, EventsComeOutInArrivalOrderAsCopies)
{
    NumberedEvent original = Event(3, 7);
    ASSERT_EQ(TqSetEvent(&original.header), 1);
    Append(5, 8);
    original.number = 99;
    EXPECT_EQ(TqFindEvent(5), 1);
    EXPECT_EQ(TqFindEvent(6), 0);
    _tagBASEEVENTTYPE* first = TqGetEvent();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(NumberOf(first), 7) << "the queue holds its own copy";
    EXPECT_NE(first, &original.header);
    _tagBASEEVENTTYPE* second = TqGetEvent();
    EXPECT_EQ(NumberOf(second), 8);
    EXPECT_EQ(TqGetEvent(), nullptr);
    TqEventFreeEx(first);
    TqEventFreeEx(second);
    EXPECT_EQ(RegionProblems(), "");
}

TEST_F(EventQueue, PopBackLooksOnlyAtTheFirst31Slots)
{
    EXPECT_EQ(TqPopBackEvent(), nullptr);
    for (int i = 1; i <= 3; ++i) {
        Append(1, i);
    }
    EXPECT_EQ(NumberOf(TqPopBackEvent()), 3);
    for (int i = 4; i <= 32; ++i) {
        Append(1, i);
    }
    EXPECT_EQ(NumberOf(TqPopBackEvent()), 31);
    EXPECT_EQ(Queued().size(), 32u) << "nothing was taken out";
}

TEST_F(EventQueue, ClearingAnActionKeepsItsOldestEvent)
{
    int sequence[] = {10, 1, 10, 2, 10, 3};
    for (int i = 0; i < 6; ++i) {
        Append(static_cast<uint16_t>(sequence[i] == 10 ? 10 : 4), i);
    }
    EXPECT_EQ(TqClearActionEvent(10), 1);
    EXPECT_EQ(Queued(), (std::vector<int32_t>{0, 1, 3, 5}));
    EXPECT_EQ(TqClearActionEvent(10), 0) << "a single one stays";
    EXPECT_EQ(TqClearActionEvent(77), 0);
}

TEST_F(EventQueue, FlushingFreesEveryQueuedEvent)
{
    TqFlushEvent();
    rt::pack* freeBefore = gpFennikEventMem->freeList;
    size_t sizeBefore = rt::PackSize(freeBefore);
    for (int i = 0; i < 5; ++i) {
        Append(1, i);
    }
    TqFlushEvent();
    EXPECT_TRUE(Queued().empty());
    EXPECT_EQ(gpFennikEventMem->freeList, freeBefore) << "the event region is as before";
    EXPECT_EQ(rt::PackSize(freeBefore), sizeBefore);
    EXPECT_EQ(RegionProblems(), "");
}

TEST_F(EventQueue, APrintEventFreesItsStringsWithIt)
{
    for (int strings = 0; strings < 3; ++strings) {
        FennikPrintEvent print{};
        print.header.eventCode = kEventPrint;
        print.header.size = sizeof(FennikPrintEvent);
        print.firstString = strings >= 1 ? static_cast<char*>(TqMalloc(8)) : nullptr;
        print.secondString = strings >= 2 ? static_cast<char*>(TqMalloc(8)) : nullptr;
        ASSERT_EQ(TqSetEvent(&print.header), 1);
        TqEventFreeEx(TqGetEvent());
        EXPECT_EQ(gpMemPool->heapRing, nullptr) << strings << " strings: every one went back";
    }
}

TEST_F(EventQueue, ACopyThatCannotBeMadeIsReported)
{
    std::vector<void*> filler;
    while (void* memory = TqThreadMalloc(16)) {
        filler.push_back(memory);
    }
    EXPECT_EQ(Append(1, 1), 0);
    EXPECT_TRUE(Queued().empty());
    _tagBASEEVENTTYPE tooShort{};
    tooShort.size = 4;
    EXPECT_EQ(createEvent(&tooShort), nullptr);
    for (void* memory : filler) {
        TqThreadFree(memory);
    }
}

// The 33rd append waits, lending the consumer 50 ms at a time, until it takes one.
TEST_F(EventQueue, AnAppendToAFullQueueWaitsForTheConsumer)
{
    for (int i = 1; i <= 32; ++i) {
        ASSERT_EQ(Append(1, i), 1);
    }
    std::vector<uint32_t> turns;
    StartScript(g_pGeneralThread, [&turns] {
        for (;;) {
            turns.push_back(g_tick);
            if (g_tick >= 1200) {
                TqEventFreeEx(TqGetEvent());
                return;
            }
            Advance(10);
            FennikThreadYield(Tqcontext);
        }
    });
    EXPECT_EQ(Append(1, 33), 1);
    EXPECT_EQ(turns.back(), 1200u) << "the consumer ran until it took one";
    std::vector<int32_t> queued = Queued();
    ASSERT_EQ(queued.size(), 32u);
    EXPECT_EQ(queued.front(), 2);
    EXPECT_EQ(queued.back(), 33);
}

TEST_F(EventQueue, AnAppendGivesUpWhenNoOneCanMakeRoom)
{
    for (int i = 1; i <= 32; ++i) {
        Append(1, i);
    }
    EXPECT_EQ(Append(1, 33), 0) << "no engine fiber is ready to take one";
    StartScript(g_pGeneralThread, [] {
        for (;;) {
            Advance(100);
            FennikThreadYield(Tqcontext);
        }
    });
    uint32_t start = g_tick;
    EXPECT_EQ(Append(1, 33), 0) << "a consumer that never takes one";
    EXPECT_GT(g_tick - start, kFullQueueWaitLimitMs);
    StartScript(g_pLongProcessThread, [] { EXPECT_EQ(Append(1, 34), 0) << "a fiber gives up too"; });
    B_OnTimeoutForThread(kFullQueueWaitLimitMs * 3);
    EXPECT_EQ(Queued().size(), 32u);
}

}  // namespace
