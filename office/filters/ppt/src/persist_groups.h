// The groups of one persist directory fragment, as both PowerPoint 97 readers keep them:
// a header word (first persist id in the low 20 bits, count n in the high 12) and n stream
// offsets.
#pragma once

#include <cstdint>

// The offset that the fragment's first group covering the id gives; `notFound` when none
// does. A group's count may claim more offsets than the fragment holds: those it lacks
// cover nothing.
uint32_t PersistGroupOffset(const uint32_t* words, uint32_t count, uint32_t persistId, uint32_t notFound);
