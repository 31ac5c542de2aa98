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

// "goal: WHAT within LIMIT times PEER's time (RATIO times): met|missed", or with `rate` "at
// least LIMIT times PEER's rate"; the same work on both sides. True when met or not measured.
inline bool Judge(const TimesKept& times, const char* what, const std::string& engine, const std::string& peer,
                  double limit, bool rate)
{
    const double ours = times.Seconds(engine);
    const double theirs = times.Seconds(peer);
    const char* wording = rate ? "at least" : "within";
    const char* measure = rate ? "rate" : "time";
    if (ours <= 0 || theirs <= 0) {
        std::printf("goal: %s %s %.1f times %s's %s: not measured\n", what, wording, limit, peer.c_str(), measure);
        return true;
    }
    const double ratio = rate ? theirs / ours : ours / theirs;
    const bool met = rate ? ratio >= limit : ratio <= limit;
    std::printf("goal: %s %s %.1f times %s's %s (%.2f times): %s\n", what, wording, limit, peer.c_str(), measure, ratio,
                met ? "met" : "missed");
    return met;
}

inline bool WithinTimes(const TimesKept& times, const char* what, const std::string& engine, const std::string& peer,
                        double limit)
{
    return Judge(times, what, engine, peer, limit, false);
}

inline bool AtLeastRate(const TimesKept& times, const char* what, const std::string& engine, const std::string& peer,
                        double share)
{
    return Judge(times, what, engine, peer, share, true);
}

}  // namespace bench_goals
