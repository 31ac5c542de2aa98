// The simulated board the boot-core harnesses run on: one per process, since its RAM
// windows sit at the phone's fixed addresses, and a fresh fake flash for every input.
#pragma once

#include "hw/local_board.h"

// The board, made at the first call; secure boot's state forgotten and the flash blank.
vorn::hw::Board& FreshBoard();

// Runs a step of the boot chain with an input; an ended run (the phone stopping for good
// on what it read, or jumping on) is one of its outcomes, not a finding.
template <typename Action>
void RunStep(Action&& action)
{
    (void)vorn::hw::run_end_of(action);
}
