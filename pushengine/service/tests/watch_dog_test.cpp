// The watchdog's file and hold on their own: what a count text reads as, how long each start
// is held, and a count write that a cut or a failure at any step leaves whole.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "kwd/host/write_faults.h"
#include "port_fixture.h"
#include "yx/service/client_engine.h"
#include "yx/service/watch_dog.h"

namespace {

using Kwd::Host::WriteFaults;

TEST(WatchDogCount, TheTextReadsAsItsFirstCount)
{
    struct Row {
        const char* text;
        int count;
    } const rows[] = {
        {"", 0},
        {"Count 4", 4},
        {"Count 0", 0},
        {"garbage", 0},
        {"Count", 0},
        {"Count  \t 12", 12},
        {"xCount 7y Count 9", 7},
        {"Count -3", -3},
        {"Count 12abc", 12},
        {"count 5", 0},
        // Past 32 bits the count stays bounded, far from overflowing when one is added.
        {"Count 99999999999999999999", 1000000},
        {"Count -99999999999999999999", -1000000},
    };
    for (const Row& row : rows)
        EXPECT_EQ(YxWatchDog::parseCount(row.text), row.count) << '"' << row.text << '"';
}

TEST(WatchDogHold, AFourthStartWaitsTwoMinutesDoublingToADay)
{
    constexpr int kMinuteMillis = 60000;
    struct Row {
        int previous;
        int millis;
    } const rows[] = {
        {-5, 0},
        {0, 0},
        {2, 0},
        {3, 2 * kMinuteMillis},
        {4, 4 * kMinuteMillis},
        {5, 8 * kMinuteMillis},
        {12, 1024 * kMinuteMillis},
        {13, 1440 * kMinuteMillis},
        {14, 1440 * kMinuteMillis},
        {40, 1440 * kMinuteMillis},
        {1000000, 1440 * kMinuteMillis},
        {INT_MAX, 1440 * kMinuteMillis},
    };
    for (const Row& row : rows)
        EXPECT_EQ(YxWatchDog::holdMillis(row.previous), row.millis) << row.previous;
}

class WatchDogFile : public yx::test::PortTest {
protected:
    WatchDogFile() : engine_(yxclientengine::CreateInstance()) {}
    ~WatchDogFile() override { WriteFaults::CountRemovals(false); }

    int countNow()
    {
        int count = -1;
        host.Call([&] { count = YxWatchDog(engine()).getCount(); });
        return count;
    }
    Kwd::result write(int count)
    {
        Kwd::result written = Kwd::E_FAILURE;
        host.Call([&] { written = YxWatchDog(engine()).setCount(count); });
        return written;
    }
    // What the next start reads: the file opened (or made) first, then read.
    int restartCount()
    {
        int count = -1;
        host.Call([&] {
            YxWatchDog watchdog(engine());
            if (!IsFailed(watchdog.initialize()))
                count = watchdog.getCount();
        });
        return count;
    }
    yxclientengine& engine() { return static_cast<yxclientengine&>(*engine_); }

private:
    std::unique_ptr<Kwd::App::Service> engine_;
};

TEST_F(WatchDogFile, TheCountIsTheTextAloneWithNoLineEnd)
{
    EXPECT_EQ(countNow(), 0) << "no file";
    ASSERT_EQ(write(4), Kwd::E_SUCCESS);
    EXPECT_EQ(hostBytes("/Home/watchdog.dat"), "Count 4");
    ASSERT_EQ(write(0), Kwd::E_SUCCESS);
    EXPECT_EQ(hostBytes("/Home/watchdog.dat"), "Count 0");
    EXPECT_FALSE(std::filesystem::exists(hostPath("/Home/watchdog.dat.new")));
}

// At every step of a write (removals counted too) the file reads as the old count or the
// new one; a write failed there reads so too, and the next write succeeds.
TEST_F(WatchDogFile, ACutOrFailureAtAnyStepLeavesAWholeCount)
{
    WriteFaults::CountRemovals(true);
    ASSERT_EQ(write(7), Kwd::E_SUCCESS);
    WriteFaults::Reset();
    int seen = 0;
    WriteFaults::Watch([&](long step) {
        const int count = YxWatchDog(engine()).getCount();
        EXPECT_TRUE(count == 7 || count == 8) << "step " << step << " reads " << count;
        ++seen;
    });
    ASSERT_EQ(write(8), Kwd::E_SUCCESS);
    WriteFaults::Reset();
    const long steps = seen;
    ASSERT_GE(steps, 4) << "write, flush, removal, rename";
    for (long failed = 1; failed <= steps; ++failed) {
        ASSERT_EQ(write(7), Kwd::E_SUCCESS);
        WriteFaults::FailAt(failed);
        EXPECT_NE(write(8), Kwd::E_SUCCESS) << "failed at " << failed;
        WriteFaults::FailAt(0);
        const int count = countNow();
        EXPECT_TRUE(count == 7 || count == 8) << "failed at " << failed << " reads " << count;
        ASSERT_EQ(write(9), Kwd::E_SUCCESS) << "after a failure at " << failed;
        EXPECT_EQ(hostBytes("/Home/watchdog.dat"), "Count 9");
    }
}

// The files as each cut of a write leaves them, read back the way the next start reads them.
TEST_F(WatchDogFile, TheStartAfterACutReadsAWholeCount)
{
    struct Row {
        const char* name;
        const char* file;  // null: none
        const char* next;
    } const rows[] = {
        {"before the next text", "Count 7", nullptr},
        {"the next text half written", "Count 7", "Cou"},
        {"the next text whole", "Count 7", "Count 8"},
        {"the old file removed", nullptr, "Count 8"},
        {"renamed", "Count 8", nullptr},
    };
    for (const Row& row : rows) {
        std::filesystem::remove(hostPath("/Home/watchdog.dat"));
        std::filesystem::remove(hostPath("/Home/watchdog.dat.new"));
        std::filesystem::create_directories(hostPath("/Home"));
        if (row.file)
            putHostBytes("/Home/watchdog.dat", row.file);
        if (row.next)
            putHostBytes("/Home/watchdog.dat.new", row.next);
        const int count = restartCount();
        EXPECT_TRUE(count == 7 || count == 8) << row.name << " reads " << count;
    }
    // A folder where the new file would be is no count: the watchdog still starts.
    std::filesystem::remove(hostPath("/Home/watchdog.dat"));
    std::filesystem::remove(hostPath("/Home/watchdog.dat.new"));
    std::filesystem::create_directories(hostPath("/Home/watchdog.dat.new"));
    EXPECT_EQ(restartCount(), 0);
}

}  // namespace
