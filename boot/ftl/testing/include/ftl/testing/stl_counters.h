// What the sector layer counts of its own work on a cluster: the pages it programmed, by
// what made it program them, its erases and its page reads. The benchmark and the tests
// read them to measure the layer from outside it.
#pragma once

#include <cstdint>

namespace ftl_testing {

enum class StlCause : uint32_t { User, Compaction, WearLevelling, Meta, Count };

struct StlCounters {
    uint64_t pages_programmed[uint32_t(StlCause::Count)];
    uint64_t erases;
    uint64_t pages_read;

    uint64_t programmed(StlCause cause) const { return pages_programmed[uint32_t(cause)]; }
};

// The counters of cluster `nClst` since its layer started; zeros for a cluster that is not open.
StlCounters stl_counters(uint32_t nClst);

}  // namespace ftl_testing
