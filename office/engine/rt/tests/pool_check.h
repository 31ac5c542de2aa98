// Walks the pools and says what is wrong with them, if anything.
#pragma once

#include <string>

namespace rt_testing {

// Every block of both rings and both large lists: chunks tile each chunk area, preceding
// links lead back, no two free chunks touch, each free list holds exactly the free chunks
// smallest first with maxFree and totalFree matching, each ring's index by address holds
// exactly its blocks in order (and no array when empty), each ring's order holds its blocks
// from the current one with a tree true to their maxFree, and `used` is what the blocks and
// large blocks add up to, within the budget. Empty when all holds.
std::string PoolProblems();

// Under AddressSanitizer, every chunk header and every free payload of both rings poisoned
// to its last byte, so that engine code reading them is reported. Empty when all holds
// (always without the sanitizer).
std::string PoisonProblems();

// The same for the two fixed regions.
std::string RegionProblems();

}  // namespace rt_testing
