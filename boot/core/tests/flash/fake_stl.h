// A sector translation layer in the test's memory: partitions 20 and 21 as arrays of
// sectors, every call recorded, failures on request. It stands in for the layer's public
// calls, which the boot core only declares.
#pragma once

#include "ftl/VLX_Types.h"

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct StlCall {
    std::string op;  // "read", "write", "delete", "open", "format"
    uint32_t part, lsn, count;
    bool operator==(const StlCall&) const = default;
};

struct FakeStl {
    static FakeStl& the();
    std::map<std::pair<uint32_t, uint32_t>, std::array<uint8_t, 512>> sectors;  // (partition, lsn)
    std::vector<StlCall> calls;
    std::map<uint32_t, uint32_t> log_scts{{20, 988 * 512}, {21, 372 * 512}};
    uint32_t inits = 0;
    VLXResult init_result = 0;
    std::set<std::string> failing;  // ops that fail with kFailure
    static constexpr VLXResult kFailure = VLXResult(0x80010000u);

    std::array<uint8_t, 512> sector(uint32_t part, uint32_t lsn) const;
    // Calls of one kind, in order.
    std::vector<StlCall> of(const std::string& op) const;
};
