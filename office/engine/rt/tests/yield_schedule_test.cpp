// The long loops' schedule: where it yields, and the progress each yield adds.
#include <gtest/gtest.h>

#include <vector>

#include "rt/engine_context.h"
#include "rt/yield_schedule.h"
#include "rt_fixture.h"

namespace {

using YieldScheduleTest = rt_testing::EngineRuntime;

TEST_F(YieldScheduleTest, YieldsAtGrowingIntervalsUpToItsCap)
{
    struct Case {
        int cap;
        std::vector<int> at;  // the items it yields after, of the first 200
    } cases[] = {
        {YieldSchedule::kDefaultCap, {3, 9, 21, 45, 93, 143, 193}},
        {100, {3, 9, 21, 45, 93, 189}},
    };
    FennikThreadAtom& atom = g_FennikThreadAtom;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cap);
        atom.progressTotal = 10;
        atom.progressDone = 4;
        YieldSchedule schedule(c.cap);
        std::vector<int> at;
        for (int i = 1; i <= 200; ++i) {
            const int32_t before = atom.progressTotal;
            const bool yielded = schedule.step();
            EXPECT_EQ(yielded, atom.progressTotal != before) << i;
            if (yielded) {
                at.push_back(i);
            }
        }
        EXPECT_EQ(at, c.at);
        EXPECT_EQ(atom.progressTotal, 10 + static_cast<int32_t>(c.at.size())) << "the limit rises by one a yield";
        EXPECT_EQ(atom.progressDone, 4 + static_cast<int32_t>(c.at.size())) << "and the progress with it";
    }
    atom.progressTotal = 0;
    atom.progressDone = 0;
}

// A progress already at its limit stays there, the limit raised under it.
TEST_F(YieldScheduleTest, TheProgressNeverPassesItsLimit)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.progressTotal = 5;
    atom.progressDone = 9;
    YieldSchedule schedule;
    for (int i = 0; i < 3; ++i) {
        schedule.step();
    }
    EXPECT_EQ(atom.progressTotal, 6);
    EXPECT_EQ(atom.progressDone, 6);
    atom.progressTotal = 0;
    atom.progressDone = 0;
}

}  // namespace
