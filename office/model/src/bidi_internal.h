// What the reordering's files share: a line's text as pieces (a run's characters and
// marks, or a bare string), the scan for right-to-left ranges over one piece, and the
// per-position view of a line's ranges that arranging walks.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"

struct BIDIInfo;

namespace bidi_detail {

// A run's text: the key its segments carry (the run, or the string), its characters and
// its search marks (fewer marks than characters: the rest are 0).
struct TextPiece {
    const void* key;
    const uint16_t* chars;
    uint32_t count;
    const int8_t* marks;
    uint32_t markCount;
};

// Receives each range found, in line positions (first and last inclusive).
class RangeSink {
public:
    virtual void Range(int first, int last) = 0;

protected:
    ~RangeSink() = default;
};

// Scans one piece whose first character is at line position offset.
void ScanRanges(const TextPiece& piece, int offset, bool rtlLine, RangeSink& sink);

// A line's right-to-left ranges as arranging needs them. From a line's list: for each
// position from the first one, whether it lies in a right-to-left range, and the segment
// boundaries in order. From a scan: its first-last pairs, which come sorted and apart.
struct LineRanges {
    int firstPosition = 0;
    BArray<uint8_t> inRange;
    BArray<int32_t> bounds;
    const int32_t* pairs = nullptr;
    uint32_t pairCount = 0;
};

// Walks the positions of a line forward and tells, for each, whether it starts a segment
// and whether it lies in a right-to-left range.
class RangeCursor {
public:
    explicit RangeCursor(const LineRanges& ranges) : ranges_(ranges) {}
    void Step(int k, bool& atBound, bool& inRange);

private:
    const LineRanges& ranges_;
    uint32_t next_ = 0;
};

// Fills ranges for n positions from firstPosition: a position's range is the first of the
// list that holds it. false when memory fails.
bool BuildLineRanges(const BArray<BIDIInfo*>& list, int firstPosition, uint32_t n, LineRanges& ranges);
// The view of a scan's sorted, separate first-last pairs (all right to left).
void UsePairs(const BArray<int32_t>& pairs, LineRanges& ranges);

}  // namespace bidi_detail
