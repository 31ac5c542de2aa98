// Seeded random profiles, working-day masks and instants in a zone with summer time: the
// mode, period and next transition the engine computes equal those of a Python model that
// reads the instant in the device's zone through zoneinfo. YX_TRANSITION_CASES sets the
// number of cases, YX_TRANSITION_SEED the seed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "core_fixture.h"
#include "kwd/host/clock.h"
#include "python_judge.h"

namespace yx::test {
namespace {

constexpr const char* kZone = "Europe/Berlin";
constexpr int64_t kHour = 3600000;
constexpr int64_t k2026 = 1767225600000;          // 2026-01-01 00:00 UTC
constexpr int64_t kSpringChange = 1774746000000;  // 2026-03-29 01:00 UTC
constexpr int64_t kAutumnChange = 1792890000000;  // 2026-10-25 01:00 UTC

struct TimeOfDay {
    int h = 0, m = 0, s = 0, ms = 0;
    bool missing = false;
    std::string text() const
    {
        if (missing)
            return "-";
        char t[16];
        std::snprintf(t, sizeof t, "%02d:%02d:%02d.%03d", h, m, s, ms);
        return t;
    }
    YxDateTime value() const
    {
        YxDateTime t(int64_t{0});
        t.setDate(2001, 2, 3, h, m, s, ms);
        return t;
    }
};

struct Case {
    int64_t utc;
    int16_t mask;
    TimeOfDay times[4];  // weekday start, stop, weekend start, stop
    int32_t modes[4];    // weekday in window, off-peak, weekend in window, off-peak
    int32_t freqs[4];
    bool allowOverride;
    bool hasGlobal;
    int32_t globalModes[4];
    uint32_t wait;

    std::string line() const
    {
        std::string l = std::to_string(utc) + " " + kZone + " " + std::to_string(mask);
        for (const TimeOfDay& t : times)
            l += " " + t.text();
        for (int32_t m : modes)
            l += " " + std::to_string(m);
        for (int32_t f : freqs)
            l += " " + std::to_string(f);
        l += allowOverride ? " 1 " : " 0 ";
        if (hasGlobal)
            l += std::to_string(globalModes[0]) + "," + std::to_string(globalModes[1]) + "," +
                 std::to_string(globalModes[2]) + "," + std::to_string(globalModes[3]);
        else
            l += "-";
        return l + " " + std::to_string(wait);
    }
};

YxConnectionProfile profileOf(const TimeOfDay* times, const int32_t* modes, const int32_t* freqs)
{
    YxConnectionProfile p;
    static constexpr bool kEntries[4][2] = {{true, false}, {true, true}, {false, false}, {false, true}};
    for (int i = 0; i < 4; ++i) {
        p.setMode(kEntries[i][0], kEntries[i][1], static_cast<YxConnectionMode>(modes[i]), false);
        if (freqs)
            p.setFrequencySecs(kEntries[i][0], kEntries[i][1], freqs[i], false);
    }
    if (times) {
        for (int day = 0; day < 2; ++day) {
            if (!times[2 * day].missing)
                p.setDayStartTime(day == 0, times[2 * day].value(), false);
            if (!times[2 * day + 1].missing)
                p.setDayStopTime(day == 0, times[2 * day + 1].value(), false);
        }
    }
    return p;
}

class TransitionModel : public CoreTest {
protected:
    TransitionModel() : CoreTest(std::string("[storage]\nHome=200000\n[device]\nzone=") + kZone + "\n") {}
};

TEST_F(TransitionModel, ModePeriodAndNextTransitionAgreeWithThePythonModel)
{
    const char* casesVariable = std::getenv("YX_TRANSITION_CASES");
    const char* seedVariable = std::getenv("YX_TRANSITION_SEED");
    const int cases = casesVariable ? std::atoi(casesVariable) : 3000;
    std::mt19937_64 random(seedVariable ? std::strtoull(seedVariable, nullptr, 10) : 69);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); };
    static constexpr int32_t kFrequencies[] = {-1, 0, 1, 7, 60, 900, 1800, 3600, 86400, 100000};
    static constexpr uint32_t kWaits[] = {0, 5000, 600000};

    initialize();
    unpause();
    FakeAccount* account = nullptr;
    ui([&] { account = context->addAccount(3); });

    std::vector<std::string> lines, answers;
    for (int i = 0; i < cases; ++i) {
        Case c{};
        switch (pick(3)) {
            case 0: c.utc = kSpringChange + static_cast<int64_t>(random() % (6 * kHour)) - 3 * kHour; break;
            case 1: c.utc = kAutumnChange + static_cast<int64_t>(random() % (6 * kHour)) - 3 * kHour; break;
            default: c.utc = k2026 + static_cast<int64_t>(random() % (730 * 24 * kHour)); break;
        }
        // The platform tells whole seconds; the engine counts the milliseconds within one
        // from its ticks, so the clock is set to the second and then runs on.
        Kwd::Host::Clock::UseVirtual(c.utc - c.utc % 1000);
        yxForgetClockReadings();
        YxDateTime now;
        ui([&] { now = YxDateTime::now(true); });
        advance(c.utc % 1000);
        ui([&] { now = YxDateTime::now(true); });
        ASSERT_FALSE(now.isNull());

        c.mask = static_cast<int16_t>(pick(128));
        for (int t = 0; t < 4; ++t) {
            TimeOfDay& d = c.times[t];
            const int kind = pick(20);
            if (kind < 2) {
                d.missing = true;
            } else if (kind < 5) {
                d = {now.getHour(), now.getMinute(), now.getSecond(), now.getMillis(), false};
            } else if (kind < 7 && t % 2 == 1) {
                d = c.times[t - 1];
            } else {
                d = {pick(24), pick(4) == 0 ? 59 : pick(4) * 15, pick(3) == 0 ? pick(60) : 0,
                     pick(5) == 0 ? pick(1000) : 0, false};
            }
        }
        for (int e = 0; e < 4; ++e) {
            c.modes[e] = pick(4);
            c.freqs[e] = kFrequencies[pick(10)];
            c.globalModes[e] = pick(4);
        }
        c.allowOverride = pick(2) == 0;
        c.hasGlobal = pick(2) == 0;
        c.wait = kWaits[pick(3)];

        std::string answer;
        ui([&] {
            YxConnectionProfile profile = profileOf(c.times, c.modes, c.freqs);
            profile.setAllowGlobalOverride(c.allowOverride);
            account->profile = profile;
            context->getConfig()->setWeekDays(c.mask, false);
            context->getConfig()->setValue(
                Yx_CFG_GLB_CONN_PROF, c.hasGlobal ? YxObject(profileOf(nullptr, c.globalModes, nullptr)) : YxObject());
            context->connection()->reconnectWaitMillis = c.wait;
            YxConnectionSettings& settings = context->connection()->settings;
            YxDateTime start, end;
            bool offPeak = false;
            const int32_t mode = settings.getConnectionModeAndPeriod(profile, now, settings.isWeekday(nullptr, now),
                                                                     start, end, offPeak);
            settings.updateNextConnectionTransitionInfo(now);
            const auto show = [](const YxDateTime& t) {
                return t.isNull() ? std::string("-") : std::to_string(t.getMillisValue());
            };
            answer = std::to_string(mode) + " " + show(start) + " " + show(end) + " " +
                     (start.isNull() ? "-" : std::to_string(offPeak)) + " " +
                     std::to_string(settings.getTransitionKind()) + " " + show(settings.getNextTransitionTime());
        });
        lines.push_back(c.line());
        answers.push_back(answer);
    }
    const std::vector<std::string> expected = askPython("transition_judge.py", lines);
    ASSERT_EQ(expected.size(), answers.size());
    int mismatches = 0;
    for (size_t i = 0; i < answers.size() && mismatches < 10; ++i)
        if (answers[i] != expected[i]) {
            ++mismatches;
            ADD_FAILURE() << "case " << lines[i] << "\n engine: " << answers[i] << "\n  model: " << expected[i];
        }
}

}  // namespace
}  // namespace yx::test
