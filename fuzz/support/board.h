// The simulated board the boot-core harnesses run on: one per process, since its RAM
// windows sit at the phone's fixed addresses, and a fresh fake flash for every input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "hw/local_board.h"

// The board, made at the first call, ready for the next input's run: secure boot's state
// forgotten, the flash blank, and the run given `runNs` of simulated time, after which it
// ends as hung (an input that keeps the phone waiting ends there, not in a time-out).
inline constexpr uint64_t kDefaultRunNs = 1'000'000'000ull;
vorn::hw::Board& FreshBoard(uint64_t runNs = kDefaultRunNs);

// An input that is a record of `recordSize` bytes (padded with erased bytes when shorter)
// followed by more: the record goes to flash at recordAddr, the rest at restAddr. The
// padded record is returned for the harness's own reading.
std::vector<uint8_t> PutRecordAndRest(const uint8_t* data, size_t size, uint32_t recordAddr, size_t recordSize,
                                      uint32_t restAddr);

// Runs a step of the boot chain with an input; an ended run (the phone stopping for good
// on what it read, or jumping on) is one of its outcomes, not a finding.
template <typename Action>
void RunStep(Action&& action)
{
    (void)vorn::hw::run_end_of(action);
}
