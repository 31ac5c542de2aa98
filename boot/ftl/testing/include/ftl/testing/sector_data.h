// Sector contents for the sector layer's tests: data that names where and when it was
// written, drawn from the test's own generator.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace vorn::ftl_test {

// `nSectors` sectors of words drawn from `rng`. Built optimised: the sweeps draw the data
// of every request again at each cut to know what must read back, and at -O0 under the
// sanitizers the drawing cost them a third of their time.
std::vector<uint8_t> sector_data(std::mt19937& rng, uint32_t nSectors);

}  // namespace vorn::ftl_test
