// The engine's clock, zone and timer queue on the platform's settable (virtual) clock.
#include "kwd/host/clock.h"
#include "log_lines.h"
#include "port_fixture.h"
#include "yx/base/appender.h"
#include "yx/base/hash.h"
#include "yx/base/security_utils.h"
#include "yx/base/timezone.h"
#include "yx/port/qxv_timer.h"

using namespace yx::test;
using Kwd::Host::Clock;

namespace {

constexpr int64_t kDay = 86'400'000;

class EngineClock : public PortTest {
protected:
    EngineClock() : PortTest("[device]\nzone=Asia/Seoul\n") {}
};

class EngineClockInBerlin : public PortTest {
protected:
    EngineClockInBerlin() : PortTest("[device]\nzone=Europe/Berlin\n") {}
};

}  // namespace

TEST_F(EngineClock, ReadingsFollowThePlatformClockToTheMillisecond)
{
    for (long long step : {0LL, 1LL, 7LL, 999LL, 1000LL, 1001LL, 12345LL, 59'999LL}) {
        ASSERT_TRUE(host.Advance(step));
        EXPECT_EQ(YxDateTime::getEpochOffset(), Clock::NowUtc()) << "after " << step;
        EXPECT_EQ(YxDateTime::now(false).getMillisValue(), Clock::NowUtc());
        EXPECT_EQ(YxDateTime::now(true).getMillisValue(), Clock::NowUtc() + 9 * 3'600'000) << "Seoul";
        EXPECT_EQ(YxDateTime::getTicks(), Clock::Ticks());
    }
}

TEST_F(EngineClock, ReadingsNeverGoBackWhenTheClockIsSetBack)
{
    ASSERT_TRUE(host.Advance(kDay));
    const int64_t before = YxDateTime::getEpochOffset();
    const int64_t localBefore = YxDateTime::now(true).getMillisValue();
    Clock::UseVirtual(Clock::NowUtc() - 3'600'000);
    EXPECT_GE(YxDateTime::getEpochOffset(), before);
    EXPECT_GE(YxDateTime::now(true).getMillisValue(), localBefore);
    Clock::SetVirtualTicks(3'600'000 + 1500);  // past the old reading again: the clock leads
    EXPECT_EQ(YxDateTime::getEpochOffset(), Clock::NowUtc());
}

// The wall clock goes back an hour when summer time ends: local readings go with it, as
// the device's clock shows them, while UTC readings run on.
TEST_F(EngineClockInBerlin, LocalReadingsFollowTheWallClockBackWhenSummerTimeEnds)
{
    constexpr int64_t kEnd = 1'792'890'000'000;  // 2026-10-25 01:00:00 UTC
    Clock::UseVirtual(kEnd - 2000);
    yxForgetClockReadings();
    EXPECT_EQ(YxDateTime::now(true).getMillisValue(), kEnd - 2000 + 2 * 3'600'000);  // 02:59:58
    const int64_t utcBefore = YxDateTime::getEpochOffset();
    ASSERT_TRUE(host.Advance(2500));
    EXPECT_EQ(YxDateTime::now(true).getMillisValue(), kEnd + 500 + 3'600'000);  // 02:00:00.500
    EXPECT_EQ(YxDateTime::getEpochOffset(), utcBefore + 2500);
}

TEST_F(EngineClock, LocalSecondsBecomeUtcThroughTheDevicesZone)
{
    EXPECT_EQ(YxDateTime(uint32_t{32400}, false).getMillisValue(), 0);  // 09:00 in Seoul
    EXPECT_EQ(YxTimeZone::getCurrentTimeZone().getTimeZoneInformation().bias, -540);
}

TEST(EngineZone, TheDevicesZoneWithItsRules)
{
    kwdhost::Host host("[device]\nzone=Europe/Berlin\n", "yxport");
    const YxTimeZoneFields zone = YxTimeZone::getCurrentTimeZone().getTimeZoneInformation();
    EXPECT_EQ(zone.bias, -60);
    EXPECT_EQ(zone.daylightBias, -120);
    EXPECT_EQ(zone.standard.month, 10);
    EXPECT_EQ(zone.standard.week, 5);
    EXPECT_EQ(zone.standard.weekday, 0);
    EXPECT_EQ(zone.daylight.month, 3);
    EXPECT_EQ(zone.daylight.week, 5);
}

TEST(EngineRandom, BytesComeFromTheSecureGenerator)
{
    unsigned char a[64] = {}, b[64] = {};
    ASSERT_TRUE(YxSecurityUtils::getRandomBytes(a, sizeof a));
    ASSERT_TRUE(YxSecurityUtils::getRandomBytes(b, sizeof b));
    EXPECT_NE(std::string(reinterpret_cast<char*>(a), 64), std::string(reinterpret_cast<char*>(b), 64));
    EXPECT_TRUE(YxSecurityUtils::getRandomBytes(a, 0));
}

TEST(EngineText, CaseFoldingAndNumbersAsThePlatformGaveThem)
{
    EXPECT_EQ(qxv_wtoi(u"-42x"), -42);
    EXPECT_EQ(qxv_wtoi(u"+5"), 0);
    EXPECT_EQ(qxv_wtoi(u"12 3"), 12);
    EXPECT_EQ(qxv_wtoi(u" 7"), 0);
    EXPECT_EQ(qxv_stricmp("abc", "ABC"), 0);
    EXPECT_LT(qxv_stricmp("abc", "abd"), 0);
    EXPECT_EQ(qxv_wcsnicmp(u"abcX", u"ABCy", 3), 0);
    EXPECT_NE(qxv_wcsnicmp(u"abcX", u"ABCy", 4), 0);
    EXPECT_EQ(qxv_wcsnicmp(u"ab", u"AB", 10), 0);
    EXPECT_EQ(qxv_wcsnicmp(nullptr, nullptr, 3), 0);
    EXPECT_EQ(qxv_wcsnicmp(nullptr, u"a", 3), -1);
    EXPECT_EQ(qxv_wcsnicmp(u"a", nullptr, 3), 1);
    EXPECT_TRUE(qxv_iswalnum(u'a'));
    EXPECT_TRUE(qxv_iswalnum(u'7'));
    EXPECT_FALSE(qxv_iswalnum(u'-'));
}

// ---- the timer queue over the one platform timer ----

namespace {

// The platform timer, counting its starts.
class CountingTimer : public YxQXVTimer {
public:
    YxResult startTimer(unsigned long milliseconds) override
    {
        starts.push_back(milliseconds);
        return YxQXVTimer::startTimer(milliseconds);
    }
    std::vector<unsigned long> starts;
};

class Recorder : public YxTimerListener {
public:
    void onTimer(void* data) override
    {
        fired.push_back(static_cast<int>(reinterpret_cast<intptr_t>(data)));
        firedAt.push_back(Clock::Ticks());
        if (then)
            then(data);
    }
    std::vector<int> fired;
    std::vector<long long> firedAt;
    std::function<void(void*)> then;
};

void* key(int n) { return reinterpret_cast<void*>(static_cast<intptr_t>(n)); }

class TimerQueue : public PortTest {
protected:
    TimerQueue()
    {
        host.Call([this] { ASSERT_EQ(timer.initialize(), 0u); });
    }
    ~TimerQueue() override
    {
        host.Call([this] { timer.cancelTimer(); });
    }
    void add(unsigned long delay, int n)
    {
        host.Call([&] { EXPECT_EQ(timer.add(delay, &recorder, key(n), YxString(u"entry")), 0u); });
    }

    CountingTimer timer;
    Recorder recorder;
};

}  // namespace

TEST_F(TimerQueue, EntriesFireByTimeAndThePlatformTimerMovesOnlyForANewHead)
{
    const long long start = Clock::Ticks();
    add(300, 300);
    add(100, 100);
    add(200, 200);  // not the head: the platform timer stays
    EXPECT_EQ(timer.starts, (std::vector<unsigned long>{300, 100}));
    ASSERT_TRUE(host.Advance(1000));
    EXPECT_EQ(recorder.fired, (std::vector<int>{100, 200, 300}));
    EXPECT_EQ(recorder.firedAt, (std::vector<long long>{start + 100, start + 200, start + 300}));
    EXPECT_EQ(timer.starts, (std::vector<unsigned long>{300, 100, 100, 100}));
    EXPECT_FALSE(timer.isRunning());
}

TEST_F(TimerQueue, EqualTimesFireInTheOrderAdded)
{
    for (int n = 1; n <= 4; ++n)
        add(500, n);
    ASSERT_TRUE(host.Advance(2000));
    EXPECT_EQ(recorder.fired, (std::vector<int>{1, 2, 3, 4}));
}

TEST_F(TimerQueue, AnEntryAddedInACallbackRunsAfterIt)
{
    int depth = 0;
    recorder.then = [&](void* data) {
        EXPECT_EQ(++depth, 1);  // never re-entered
        if (data == key(1))
            timer.add(0UL, &recorder, key(2), YxString(u"from the callback"));
        --depth;
    };
    add(100, 1);
    ASSERT_TRUE(host.Advance(100));
    EXPECT_EQ(recorder.fired, std::vector<int>{1});
    ASSERT_TRUE(host.Advance(50));  // a due entry still waits the minimum interval
    EXPECT_EQ(recorder.fired, (std::vector<int>{1, 2}));
}

// A burst of entries due together runs at one expiry of the platform timer, not one per
// minimum interval; one an earlier callback removed does not run, and one a callback adds
// due at once waits for the next expiry.
TEST_F(TimerQueue, EveryEntryDueWhenThePlatformTimerFiresRunsThen)
{
    const long long start = Clock::Ticks();
    recorder.then = [&](void* data) {
        if (data == key(1)) {
            EXPECT_EQ(timer.remove(key(3)), 0u);
            timer.add(0UL, &recorder, key(5), YxString(u"from the callback"));
        }
    };
    for (int n = 1; n <= 4; ++n)
        add(0, n);
    ASSERT_TRUE(host.Advance(50));
    EXPECT_EQ(recorder.fired, (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(recorder.firedAt, (std::vector<long long>{start + 50, start + 50, start + 50}));
    ASSERT_TRUE(host.Advance(50));
    EXPECT_EQ(recorder.fired, (std::vector<int>{1, 2, 4, 5}));
    EXPECT_FALSE(timer.isRunning());
}

// Entries that all fell due before one expiry run at it in the order they fell due, not the
// order they were added.
TEST_F(TimerQueue, EntriesDueTogetherRunInTheOrderTheyFellDue)
{
    add(30, 30);
    add(10, 10);
    add(20, 20);
    add(20, 21);
    ASSERT_TRUE(host.Advance(50));
    EXPECT_EQ(recorder.fired, (std::vector<int>{10, 20, 21, 30}));
}

// An entry that queues itself again from its callback runs once per expiry and cannot hold
// back the others: one due later still runs at its own expiry.
TEST_F(TimerQueue, AnEntryThatKeepsRequeueingItselfStarvesNoOther)
{
    recorder.then = [&](void* data) {
        if (data == key(1))
            timer.add(0UL, &recorder, key(1), YxString(u"again"));
    };
    add(0, 1);
    add(120, 2);
    ASSERT_TRUE(host.Advance(50));
    EXPECT_EQ(recorder.fired, std::vector<int>{1});
    ASSERT_TRUE(host.Advance(100));
    // At 150 the busy entry, queued again at 100, fell due before the other (120).
    EXPECT_EQ(recorder.fired, (std::vector<int>{1, 1, 1, 2})) << "one run of the busy entry per expiry";
}

TEST_F(TimerQueue, RemovingAndReschedulingMoveThePlatformTimer)
{
    add(100, 1);
    add(200, 2);
    host.Call([&] {
        EXPECT_EQ(timer.remove(key(9)), 0xC0010005u);
        EXPECT_EQ(timer.starts.size(), 1u);  // a miss leaves the timer alone
        EXPECT_EQ(timer.remove(key(1)), 0u);
        EXPECT_EQ(timer.starts.back(), 200u);  // re-armed for the new head
        EXPECT_EQ(timer.reschedule(key(2), YxDateTime(YxDateTime::getEpochOffset() + 700)), 0u);
        EXPECT_EQ(timer.starts.back(), 700u);
        EXPECT_EQ(timer.reschedule(key(9), YxDateTime(int64_t{0})), 0xC0010005u);
    });
    ASSERT_TRUE(host.Advance(699));
    EXPECT_TRUE(recorder.fired.empty());
    ASSERT_TRUE(host.Advance(1));
    EXPECT_EQ(recorder.fired, std::vector<int>{2});
    host.Call([&] {
        timer.add(100UL, &recorder, key(3), YxString(u"last"));
        const size_t starts = timer.starts.size();
        EXPECT_EQ(timer.remove(key(3)), 0u);
        EXPECT_EQ(timer.starts.size(), starts);  // the queue is empty: only cancelled
        EXPECT_FALSE(timer.isRunning());
    });
}

TEST_F(TimerQueue, APastEntryStartsWithTheMinimumInterval)
{
    host.Call([&] { timer.add(YxDateTime(int64_t{0}), &recorder, key(1), YxString(u"past")); });
    EXPECT_EQ(timer.starts, std::vector<unsigned long>{0});
    ASSERT_TRUE(host.Advance(49));
    EXPECT_TRUE(recorder.fired.empty());
    ASSERT_TRUE(host.Advance(1));
    EXPECT_EQ(recorder.fired, std::vector<int>{1});
}

TEST(TimerModel, TheSlowModelWaitsAtLeast200Milliseconds)
{
    kwdhost::Host host("[system]\nModelName=qr-m1150\n", "yxport");
    yxForgetClockReadings();
    CountingTimer timer;
    Recorder recorder;
    host.Call([&] {
        ASSERT_EQ(timer.initialize(), 0u);
        EXPECT_EQ(timer.getMinimumInterval(), 200u);
        timer.add(0UL, &recorder, key(1), YxString(u"now"));
    });
    ASSERT_TRUE(host.Advance(199));
    EXPECT_TRUE(recorder.fired.empty());
    ASSERT_TRUE(host.Advance(1));
    EXPECT_EQ(recorder.fired, std::vector<int>{1});
    host.Call([&] { timer.cancelTimer(); });
}

TEST(TimerModel, NewTimerNeedsAThreadWithAnEventLoop)
{
    kwdhost::Host host("", "yxport");
    EXPECT_EQ(YxTimer::newTimer(), nullptr);  // the test's own thread has no loop
    YxTimer* timer = nullptr;
    host.Call([&] { timer = YxTimer::newTimer(); });
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(static_cast<YxQXVTimer*>(timer)->getMinimumInterval(), 50u);
    host.Call([&] { timer->release(); });
}

using yx::test::LogLines;

TEST_F(TimerQueue, WithDiagnosticsOnEachChangeDumpsTheQueue)
{
    auto* log = new LogLines("util");
    host.Call([&] {
        timer.add(100UL, &recorder, key(1), YxString(u"first"));
        EXPECT_TRUE(std::any_of(log->lines.begin(), log->lines.end(), [](const std::string& line) {
            return line.rfind("YxTimer::add first to execute at ", 0) == 0;
        }));
        EXPECT_TRUE(std::none_of(log->lines.begin(), log->lines.end(),
                                 [](const std::string& line) { return line.rfind("YxTimer contents", 0) == 0; }));
        log->lines.clear();
        timer.enableDiagnostics(true);
        timer.add(200UL, &recorder, key(2), YxString(u"second"));
    });
    ASSERT_GE(log->lines.size(), 4u);
    EXPECT_EQ(log->lines[0], "YxTimer diagnostics enabled: 1");
    EXPECT_EQ(log->lines[log->lines.size() - 4].rfind("YxTimer contents start @ add() ---", 0), 0u);
    EXPECT_NE(log->lines[log->lines.size() - 3].find("  first"), std::string::npos);
    EXPECT_NE(log->lines[log->lines.size() - 2].find("  second"), std::string::npos);
    EXPECT_EQ(log->lines.back().rfind("YxTimer contents end, queue size is 2 ---", 0), 0u);
    ASSERT_TRUE(host.Advance(100));
    EXPECT_NE(std::find(log->lines.begin(), log->lines.end(), "onTimer executing task first"), log->lines.end());
    host.Call([&] { log->detach(); });
}
