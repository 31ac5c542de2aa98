// The best of some timed rounds of one run, the way the push engine's benches time a side.
#pragma once

#include <chrono>

// -1 when a round fails (the run answers false).
template <typename Run>
double bestSeconds(int rounds, Run run)
{
    double best = 1e9;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (!run())
            return -1;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = took.count() < best ? took.count() : best;
    }
    return best;
}

struct SecondsInTurn {
    double first, second;
};

// The best rounds of two sides taking turns, round by round: a burst of the machine's other
// work then falls on both alike, where one side's rounds timed after the other's would take
// it alone and move their ratio by a tenth between runs. -1 for a side whose round fails.
template <typename First, typename Second>
SecondsInTurn bestSecondsInTurn(int rounds, First first, Second second)
{
    SecondsInTurn best{1e9, 1e9};
    const auto time = [](auto& run, double* seconds) {
        if (*seconds < 0)
            return;
        const auto start = std::chrono::steady_clock::now();
        if (!run()) {
            *seconds = -1;
            return;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        *seconds = took.count() < *seconds ? took.count() : *seconds;
    };
    for (int round = 0; round < rounds; ++round) {
        time(first, &best.first);
        time(second, &best.second);
    }
    return best;
}
