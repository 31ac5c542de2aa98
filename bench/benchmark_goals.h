// Google Benchmark runs judged against goals: the console report as usual, each benchmark's
// CPU time kept by name (the median when it ran repeatedly), and a goal line a ratio of two
// of them, so that a bench exits 1 when a goal is missed.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_goals {

class TimesKept : public benchmark::ConsoleReporter {
public:
    // Colours on a terminal only.
    TimesKept() : ConsoleReporter(isatty(STDOUT_FILENO) != 0 ? OO_Defaults : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (!median && run.run_type == Run::RT_Aggregate) {
                continue;
            }
            Kept& kept = seconds_[run.run_name.function_name];
            if (median || !kept.median) {
                kept = {run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit), median};
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // CPU seconds an iteration of `name`; 0 when it did not run (filtered out).
    double Seconds(const std::string& name) const
    {
        const auto found = seconds_.find(name);
        return found != seconds_.end() ? found->second.seconds : 0;
    }

private:
    struct Kept {
        double seconds = 0;
        bool median = false;
    };
    std::map<std::string, Kept> seconds_;
};

// Runs the benchmarks, five repetitions each unless the command line says otherwise.
inline void RunAll(int argc, char** argv, TimesKept& reporter)
{
    std::vector<char*> args{argv[0], const_cast<char*>("--benchmark_repetitions=5"),
                            const_cast<char*>("--benchmark_report_aggregates_only=true")};
    args.insert(args.end(), argv + 1, argv + argc);
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
}

// "goal: WHAT within LIMIT times (measured RATIO): met|missed", the ratio the engine's time
// over its peer's; true when met or not measured.
inline bool WithinTimes(const TimesKept& times, const char* what, const std::string& engine, const std::string& peer,
                        double limit)
{
    const double ours = times.Seconds(engine);
    const double theirs = times.Seconds(peer);
    if (ours <= 0 || theirs <= 0) {
        std::printf("goal: %s within %.1f times %s's time: not measured\n", what, limit, peer.c_str());
        return true;
    }
    const double ratio = ours / theirs;
    std::printf("goal: %s within %.1f times %s's time (%.2f times): %s\n", what, limit, peer.c_str(), ratio,
                ratio <= limit ? "met" : "missed");
    return ratio <= limit;
}

// "goal: WHAT at least SHARE of PEER's rate (measured): met|missed", the same work on both.
inline bool AtLeastRate(const TimesKept& times, const char* what, const std::string& engine, const std::string& peer,
                        double share)
{
    const double ours = times.Seconds(engine);
    const double theirs = times.Seconds(peer);
    if (ours <= 0 || theirs <= 0) {
        std::printf("goal: %s at least %.1f times %s's rate: not measured\n", what, share, peer.c_str());
        return true;
    }
    const double rate = theirs / ours;
    std::printf("goal: %s at least %.1f times %s's rate (%.2f times): %s\n", what, share, peer.c_str(), rate,
                rate >= share ? "met" : "missed");
    return rate >= share;
}

}  // namespace bench_goals
