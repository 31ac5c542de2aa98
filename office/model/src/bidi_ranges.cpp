// The right-to-left ranges of a line: the scan of its runs, and the per-position view of
// the ranges that arranging walks.
#include <algorithm>
#include <climits>

#include "bidi_internal.h"
#include "model/bidi_arrange.h"
#include "model/kdw_text.h"

namespace bidi_detail {
namespace {

bool InRange(int c, int first, int last) { return c >= first && c <= last; }
bool IsAsciiLetter(int c) { return InRange(c, 'a', 'z') || InRange(c, 'A', 'Z'); }
// All of ASCII's punctuation, square brackets and U+005C–U+0060 included: a closing ']'
// left out of a range would show unmirrored against its mirrored partner.
bool IsAsciiPunctuation(int c)
{
    return InRange(c, 0x21, 0x2F) || InRange(c, 0x3A, 0x40) || InRange(c, 0x5B, 0x60) || InRange(c, 0x7B, 0x7E);
}

// The scan of one run for right-to-left ranges; indexes are the run's own, recorded as
// the run's offset in the line plus the index.
class RangeScan {
public:
    RangeScan(RangeSink& sink, int offset, bool rtlLine) : sink_(sink), offset_(offset), rtlLine_(rtlLine) {}

    void Scan(const uint16_t* chars, int n)
    {
        for (int i = 0; i < n; ++i) {
            Step(chars[i], i, i + 1 < n ? chars[i + 1] : 0);
        }
        Close(n - 1);
    }

private:
    bool Open() const { return start_ >= 0; }
    bool Belongs(int j) const { return Open() && j >= 0 && (j == start_ || j == last_ || j == lastDigit_); }

    void Step(int c, int i, int next)
    {
        bool bit13 = (c & 0x2000) != 0 && !InRange(c, 0x0590, 0x06FF);
        if (!bit13) {
            fixedLast_ = false;
        }
        if (InRange(c, 0x0590, 0x06FF) && c != 0x066A && c != 0x06E9) {
            if (!Open()) {
                start_ = i;
            }
            last_ = i;
            lastDigit_ = -1;
            arabicDigits_ = InRange(c, 0x0660, 0x066D);
        } else if (c == 0x066A || c == 0x06E9) {
            arabicDigits_ = false;
        } else if (c == ' ') {
            if (!rtlLine_) {
                Close(i - 1);
            } else if (!Open()) {
                if (!IsAsciiLetter(next)) {
                    start_ = i;
                }
            } else if (Belongs(i - 1)) {
                last_ = i;
            }
        } else if (c == '\t' || c == '\n') {
            if (Belongs(i - 1)) {
                last_ = i;
            }
        } else if (IsAsciiPunctuation(c) || c == 0x060C) {
            if (arabicDigits_ && InRange(next, 0x0660, 0x066D)) {
                if (Open()) {
                    last_ = i;
                }
            } else if (rtlLine_) {
                if (!Open()) {
                    start_ = i;
                } else {
                    last_ = i;
                }
            } else {
                Close(i - 1);
            }
        } else if (bit13) {
            if (Open() && !fixedLast_) {
                last_ = i - 1;
                fixedLast_ = true;
            }
        } else if (InRange(c, '0', '9')) {
            if (arabicDigits_) {
                Close(i - 1);
            } else if (Open()) {
                lastDigit_ = i;
            }
        } else if (IsAsciiLetter(c) || c >= 0x0100 || c == 0x0B) {
            Close(i - 1);
        }
    }

    // Records the open range, ending at the later of last and lastDigit, else at fallback.
    void Close(int fallback)
    {
        if (!Open()) {
            return;
        }
        int end = std::max(last_, lastDigit_);
        if (end < start_) {
            end = std::max(fallback, start_);
        }
        sink_.Range(offset_ + start_, offset_ + end);
        start_ = -1;
        last_ = -1;
        lastDigit_ = -1;
    }

    RangeSink& sink_;
    int offset_;
    bool rtlLine_;
    int start_ = -1;
    int last_ = -1;
    int lastDigit_ = -1;
    bool arabicDigits_ = false;
    bool fixedLast_ = false;
};

}  // namespace

void ScanRanges(const TextPiece& piece, int offset, bool rtlLine, RangeSink& sink)
{
    RangeScan(sink, offset, rtlLine).Scan(piece.chars, static_cast<int>(piece.count));
}

namespace {

bool IsRightToLeft(const BIDIInfo* info)
{
    return info != nullptr && (info->level != 0 || IsArabicCodepage(info->langId) != 0);
}

// Marks positions first to last (clipped to the view) as in a range or not.
void Paint(LineRanges& ranges, long first, long last, uint8_t value)
{
    long from = std::max<long>(first - ranges.firstPosition, 0);
    long to = std::min<long>(last - ranges.firstPosition, static_cast<long>(ranges.inRange.count()) - 1);
    for (long k = from; k <= to; ++k) {
        ranges.inRange[static_cast<uint32_t>(k)] = value;
    }
}

// Boundaries: 0, then each range's start and end + 1, sorted (ranges read from a file need
// not come in order) and without repeats. All are kept: a line may hold any number.
bool SortBounds(BArray<int32_t>& bounds)
{
    std::sort(bounds.at(0), bounds.at(0) + bounds.count());
    int32_t* end = std::unique(bounds.at(0), bounds.at(0) + bounds.count());
    return bounds.resize(static_cast<uint32_t>(end - bounds.at(0))) != 0;
}

bool SizeViews(LineRanges& ranges, uint32_t n, uint32_t rangeCount)
{
    if (ranges.inRange.resize(n) == 0 || ranges.bounds.resize(1 + 2 * rangeCount) == 0) {
        return false;
    }
    std::fill(ranges.inRange.at(0), ranges.inRange.at(0) + n, 0);
    ranges.bounds[0u] = 0;
    return true;
}

}  // namespace

bool BuildLineRanges(const BArray<BIDIInfo*>& list, int firstPosition, uint32_t n, LineRanges& ranges)
{
    ranges.firstPosition = firstPosition;
    uint32_t rtl = 0;
    for (uint32_t i = 0; i < list.count(); ++i) {
        rtl += IsRightToLeft(list[i]) ? 1 : 0;
    }
    if (n == 0 || !SizeViews(ranges, n, rtl)) {
        return false;
    }
    // The first range holding a position decides: painted last.
    for (uint32_t i = list.count(); i-- > 0;) {
        if (list[i] != nullptr) {
            Paint(ranges, list[i]->start, list[i]->end, IsRightToLeft(list[i]) ? 1 : 0);
        }
    }
    uint32_t at = 1;
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (IsRightToLeft(list[i])) {
            ranges.bounds[at++] = list[i]->start;
            ranges.bounds[at++] = list[i]->end + 1;
        }
    }
    return SortBounds(ranges.bounds);
}

void UsePairs(const BArray<int32_t>& pairs, LineRanges& ranges)
{
    ranges.firstPosition = 0;
    ranges.pairs = pairs.count() > 0 ? pairs.at(0) : nullptr;
    ranges.pairCount = pairs.count() / 2;
}

void RangeCursor::Step(int k, bool& atBound, bool& inRange)
{
    if (ranges_.pairs == nullptr) {
        long at = static_cast<long>(k) - ranges_.firstPosition;
        inRange = at >= 0 && at < static_cast<long>(ranges_.inRange.count()) &&
                  ranges_.inRange[static_cast<uint32_t>(at)] != 0;
        atBound = false;
        const BArray<int32_t>& bounds = ranges_.bounds;
        while (next_ < bounds.count() && bounds[next_] <= k) {
            atBound = atBound || bounds[next_] == k;
            ++next_;
        }
        return;
    }
    const int32_t* pairs = ranges_.pairs;
    while (next_ < ranges_.pairCount && pairs[2 * next_ + 1] < k) {
        ++next_;
    }
    bool here = next_ < ranges_.pairCount;
    inRange = here && pairs[2 * next_] <= k;
    atBound = k == 0 || (here && pairs[2 * next_] == k) || (next_ > 0 && pairs[2 * next_ - 1] + 1 == k);
}

}  // namespace bidi_detail

namespace {

// Records each range found in the line with AddBidiInfo; positions are 16-bit there.
class AddToLine : public bidi_detail::RangeSink {
public:
    explicit AddToLine(KDWTextLine& line) : line_(line) {}
    void Range(int first, int last) override
    {
        if (last <= INT16_MAX) {
            line_.AddBidiInfo(kFoundRangeLevel, static_cast<int16_t>(first), static_cast<int16_t>(last));
        }
    }

private:
    KDWTextLine& line_;
};

}  // namespace

void MakeBidiInfoFromString(KDWTextLine* line)
{
    if (line == nullptr) {
        return;
    }
    AddToLine sink(*line);
    int offset = 0;
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        const KDWText* run = line->runs[r];
        if (run == nullptr) {
            continue;
        }
        uint32_t n = run->chars.count();
        bidi_detail::TextPiece piece{run, n > 0 ? run->chars.at(0) : nullptr, n, nullptr, 0};
        bidi_detail::ScanRanges(piece, offset, line->rightToLeft != 0, sink);
        offset += static_cast<int>(n);
    }
}
