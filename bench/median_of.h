// The middle of a bench's timed samples: the runs of one side taken in turn with its peer's.
#pragma once

#include <algorithm>
#include <vector>

// The middle sample, or the mean of the two middle ones of an even count.
inline double MedianOf(std::vector<double> samples)
{
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    return n % 2 == 1 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}
