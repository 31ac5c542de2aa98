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
