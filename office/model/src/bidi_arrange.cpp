#include "model/bidi_arrange.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "bidi_internal.h"
#include "model/bidi_lists.h"
#include "model/kdw_text.h"
#include "model/script_arabic.h"

using bidi_detail::LineRanges;
using bidi_detail::TextPiece;

namespace {

bool ShowsInOutput(uint16_t code) { return code != 0 && IsRTLSpecialCode(code) == 0; }

bool InSearchHit(int position, const BArray<int>* starts, const BArray<int>* ends)
{
    uint32_t n = std::min(starts->count(), ends->count());
    for (uint32_t j = 0; j < n; ++j) {
        if (position >= (*starts)[j] && position <= (*ends)[j]) {
            return true;
        }
    }
    return false;
}

// Shapes the arranged lists and hands each displayed item, head by head in display order.
template <class Emit>
void ShapeAndEmit(BIDIHeadNode* top, Emit emit)
{
    ChangeToDisplayArabicCodes(top);
    SetChangedArabicCodes(top);
    for (BIDIHeadNode* head = top; head != nullptr; head = head->next) {
        for (BIDIItemNode* item = head->items; item != nullptr; item = item->next) {
            if (ShowsInOutput(item->code)) {
                emit(head, item);
            }
        }
    }
}

}  // namespace

int GetArrangedStringForArab(const BArray<BIDIInfo*>& runs, const BString& source, BString& out, int first, int last,
                             const BArray<int>* hitStarts, const BArray<int>* hitEnds, int /*level*/,
                             BArray<int8_t>* outMarks)
{
    if (runs.count() == 0 || first < 0 || last < first || static_cast<uint32_t>(last) >= source.length()) {
        return 0;
    }
    bool marking = hitStarts != nullptr && hitEnds != nullptr;
    auto markOf = [&](int i) -> int8_t { return marking && InSearchHit(i, hitStarts, hitEnds) ? 1 : 0; };
    if (first == last) {
        out.append(source.at(static_cast<uint32_t>(first)));
        if (outMarks != nullptr) {
            outMarks->Add(markOf(first));
        }
        return 1;
    }
    BidiLists lists;
    if (!lists.Reset(static_cast<uint32_t>(last - first + 1))) {
        return 0;
    }
    BIDIHeadNode* current = lists.GetTopHead();
    for (int i = first; i <= last; ++i) {
        uint16_t ch = source.at(static_cast<uint32_t>(i)).unicode;
        int previous = i > 0 ? source.at(static_cast<uint32_t>(i - 1)).unicode : -1;
        int next = i < last ? source.at(static_cast<uint32_t>(i + 1)).unicode : -1;
        uint32_t classType = IsBIDIBlock(runs, i) != 0 ? static_cast<uint32_t>(GetBIDICodeType(ch, previous, next)) : 0;
        current = lists.GetNewHeadByCode(current, &source, classType);
        if (classType != kBidiOutside) {
            ChangeSpecialSymbolForArabic(ch);
        }
        BIDIItemNode* item = current != nullptr ? lists.GetNewItemNode(ch, markOf(i)) : nullptr;
        if (item == nullptr) {
            return 0;
        }
        if (classType == kBidiRtl) {
            BidiLists::MoveToTopNode(current, item);
        } else {
            BidiLists::MoveToTailNode(current, item);
        }
    }
    ShapeAndEmit(lists.GetTopHead(), [&](BIDIHeadNode*, BIDIItemNode* item) {
        out.append(BChar(item->code));
        if (outMarks != nullptr) {
            outMarks->Add(static_cast<int8_t>(item->mark));
        }
    });
    return 1;
}

namespace {

// The characters of a line's pieces one after another, with their neighbours.
class PieceWalk {
public:
    PieceWalk(const TextPiece* pieces, uint32_t count) : pieces_(pieces), count_(count) { SkipEmpty(); }
    bool Done() const { return piece_ >= count_; }
    const TextPiece& Piece() const { return pieces_[piece_]; }
    int Char() const { return Piece().chars[index_]; }
    int8_t Mark() const { return index_ < Piece().markCount ? Piece().marks[index_] : 0; }
    int Previous() const { return previous_; }
    int Next() const
    {
        if (index_ + 1 < Piece().count) {
            return Piece().chars[index_ + 1];
        }
        for (uint32_t p = piece_ + 1; p < count_; ++p) {
            if (pieces_[p].count > 0) {
                return pieces_[p].chars[0];
            }
        }
        return -1;
    }
    void Advance()
    {
        previous_ = Char();
        ++index_;
        SkipEmpty();
    }

private:
    void SkipEmpty()
    {
        while (piece_ < count_ && index_ >= pieces_[piece_].count) {
            ++piece_;
            index_ = 0;
        }
    }

    const TextPiece* pieces_;
    uint32_t count_;
    uint32_t piece_ = 0;
    uint32_t index_ = 0;
    int previous_ = -1;
};

// Arranges the pieces into the lists: at each segment boundary a new segment, put before
// the others on a right-to-left line and after them on a left-to-right one; inside a
// segment a head per class and piece, right-to-left characters reversed.
bool ArrangePieces(const TextPiece* pieces, uint32_t count, const LineRanges& ranges, bool rtlLine, BidiLists& lists)
{
    BIDIHeadNode* current = lists.GetTopHead();
    BIDIHeadNode* segmentFirst = nullptr;
    bidi_detail::RangeCursor cursor(ranges);
    int k = ranges.firstPosition;
    for (PieceWalk walk(pieces, count); !walk.Done(); walk.Advance(), ++k) {
        const void* key = walk.Piece().key;
        bool atBound = false;
        bool inRange = false;
        cursor.Step(k, atBound, inRange);
        atBound = atBound || segmentFirst == nullptr;
        uint32_t classType = inRange ? static_cast<uint32_t>(GetBIDICodeType(walk.Char(), walk.Previous(), walk.Next()))
                                     : (rtlLine ? kBidiOtherLtr : kBidiOutside);
        if (atBound) {
            current = lists.GetNewHead(current, key);
            if (current == nullptr) {
                return false;
            }
            current->classType = classType;
            // A left-to-right line keeps its segments in reading order and reverses only
            // inside its ranges.
            if (rtlLine) {
                lists.MoveToPrevHead(lists.GetTopHead(), current);
            } else {
                lists.MoveToNextHead(lists.GetLastHead(), current);
            }
            segmentFirst = current;
        } else {
            current = lists.GetNewHeadByCodeInBound(segmentFirst, current, key, classType);
        }
        uint16_t ch = static_cast<uint16_t>(walk.Char());
        if (inRange) {
            ChangeSpecialSymbolForArabic(ch);
        }
        BIDIItemNode* item = current != nullptr ? lists.GetNewItemNode(ch, walk.Mark()) : nullptr;
        if (item == nullptr) {
            return false;
        }
        if (atBound || classType == kBidiRtl) {
            BidiLists::MoveToTopNode(current, item);
        } else {
            BidiLists::MoveToTailNode(current, item);
        }
    }
    return true;
}

// Where the line's positions start: 0, or the start of the last range when the first
// range starts at the caller's non-zero start.
int FirstPosition(const KDWTextLine& line, int start)
{
    const BArray<BIDIInfo*>& ranges = line.bidiRuns;
    if (ranges.count() > 0 && ranges[0u] != nullptr && ranges[0u]->start != 0 && ranges[0u]->start == start &&
        ranges[ranges.count() - 1] != nullptr) {
        return ranges[ranges.count() - 1]->start;
    }
    return 0;
}

void CopyLineGeometry(KDWTextLine& line, KDWTextLine& out)
{
    out.x = line.x;
    out.y = line.y;
    out.width = line.width;
    out.height = line.height;
    out.align = line.align;
    out.mergeState = line.mergeState;
    out.joinsNext = line.joinsNext;
    out.derivedFirst = line.derivedFirst;
    out.derivedLast = line.derivedLast;
    std::copy(std::begin(line.work2), std::end(line.work2), std::begin(out.work2));
    out.workFlag = line.workFlag;
    out.decoration = line.decoration;
    out.rightToLeft = line.rightToLeft;
    out.horzScale = line.horzScale;
    out.rotation = line.rotation;
    out.SetCenterPoint(line.centerX, line.centerY);
    out.vertical = line.vertical;
    out.SetBulletChar(static_cast<char>(line.IsBulletChar()));
    out.lineGap = line.lineGap;
    out.descent = line.descent;
    out.descent2 = line.descent2;
    if (line.reflowRect != nullptr) {
        out.AddReflowData(line.reflowRect[0], line.reflowRect[1], line.reflowRect[2], line.reflowRect[3]);
        // Through the getters: the four arrays need not hold the same number of entries.
        for (int i = 0; i < static_cast<int>(std::min<uint32_t>(line.reflowPos.count(), INT_MAX)); ++i) {
            out.SetReflowPos(i, line.GetReflowPos(i, 1), line.GetReflowPos(i, 0), line.GetReflowLineHeight(i),
                             line.GetReflowKDWTextIndex(i), line.GetReflowTextarrayIndex(i));
        }
        out.reflowCount = line.reflowCount;
    }
    uint32_t both = std::min(line.runs.count(), out.runs.count());
    for (uint32_t m = 0; m < both; ++m) {
        if (line.runs[m] != nullptr && out.runs[m] != nullptr) {
            out.runs[m]->linkId = line.runs[m]->linkId;
        }
    }
}

// Takes back the runs added to out from position first on.
void DropRunsFrom(KDWTextLine& out, uint32_t first)
{
    for (uint32_t r = first; r < out.runs.count(); ++r) {
        KDWDelete(out.runs[r]);
    }
    out.runs.resize(first);
}

// One run of the arranged line per head, in display order; each run's arrays are sized
// once, since the heap pool's requests are what arranging costs most. All or nothing: 0
// with out as it was when memory fails.
int EmitRuns(BIDIHeadNode* top, KDWTextLine& out, const BidiLists& lists, BArray<int32_t>* sources)
{
    ChangeToDisplayArabicCodes(top);
    SetChangedArabicCodes(top);
    uint32_t heads = 0;
    for (BIDIHeadNode* head = top; head != nullptr; head = head->next) {
        heads += head->key != nullptr ? 1 : 0;
    }
    uint32_t first = out.runs.count();
    if (heads == 0 || out.runs.resize(first + heads) == 0) {
        return 0;
    }
    std::fill(out.runs.at(first), out.runs.at(first) + heads, nullptr);
    const uint32_t sourcesBefore = sources != nullptr ? sources->count() : 0;
    auto fail = [&] {
        DropRunsFrom(out, first);
        if (sources != nullptr) {
            sources->resize(sourcesBefore);
        }
        return 0;
    };
    uint32_t at = first;
    for (BIDIHeadNode* head = top; head != nullptr; head = head->next) {
        if (head->key == nullptr) {
            continue;
        }
        uint32_t shown = 0;
        for (BIDIItemNode* item = head->items; item != nullptr; item = item->next) {
            shown += ShowsInOutput(item->code) ? 1 : 0;
        }
        auto* run = KDWNew<KDWText>();
        out.runs[at++] = run;
        if (run == nullptr || (shown > 0 && (run->chars.resize(shown) == 0 || run->marks.resize(shown) == 0))) {
            return fail();
        }
        run->fontId = static_cast<const KDWText*>(head->key)->fontId;
        uint32_t i = 0;
        for (BIDIItemNode* item = head->items; item != nullptr; item = item->next) {
            if (ShowsInOutput(item->code)) {
                run->chars[i] = item->code;
                run->marks[i] = static_cast<int8_t>(item->mark);
                ++i;
                if (sources != nullptr && sources->Add(static_cast<int32_t>(lists.ItemIndex(item))) == nullptr) {
                    return fail();
                }
            }
        }
        run->charCount = static_cast<int16_t>(std::min<uint32_t>(shown, INT16_MAX));
    }
    return static_cast<int>(heads);
}

}  // namespace

int GetArrangedTextlineForArab(KDWTextLine* line, KDWTextLine* out, int /*level*/, int start, BArray<int32_t>* sources)
{
    if (line == nullptr || out == nullptr || line->runs.count() == 0 || line->CanApplyForBIDI() == 0) {
        return 0;
    }
    int n = line->GetTotalTextLength();
    BidiLists lists;
    if (n <= 0 || !lists.Reset(static_cast<uint32_t>(n))) {
        return 0;
    }
    BArray<TextPiece> pieces;
    LineRanges ranges;
    if (pieces.resize(line->runs.count()) == 0 ||
        !bidi_detail::BuildLineRanges(line->bidiRuns, FirstPosition(*line, start), static_cast<uint32_t>(n), ranges)) {
        return 0;
    }
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        const KDWText* run = line->runs[r];
        uint32_t count = run != nullptr ? run->chars.count() : 0;
        uint32_t marks = run != nullptr ? run->marks.count() : 0;
        pieces[r] = TextPiece{run, count > 0 ? run->chars.at(0) : nullptr, count,
                              marks > 0 ? run->marks.at(0) : nullptr, marks};
    }
    if (!ArrangePieces(pieces.at(0), pieces.count(), ranges, line->rightToLeft != 0, lists)) {
        return 0;
    }
    int added = EmitRuns(lists.GetTopHead(), *out, lists, sources);
    if (added > 0) {
        CopyLineGeometry(*line, *out);
    }
    return added;
}

namespace {

// Collects the ranges a scan finds as first-last pairs.
class CollectPairs : public bidi_detail::RangeSink {
public:
    explicit CollectPairs(BArray<int32_t>& pairs) : pairs_(pairs) {}
    void Range(int first, int last) override { Add(first, last); }
    // false once a pair could not be kept: arranging without it would misplace its text.
    bool Add(int first, int last)
    {
        kept_ = kept_ && pairs_.Add(first) != nullptr && pairs_.Add(last) != nullptr;
        return kept_;
    }
    bool Kept() const { return kept_; }

private:
    BArray<int32_t>& pairs_;
    bool kept_ = true;
};

// Arranges n units as a one-run line (right to left as a whole when direction is 2) and
// writes the displayed characters, in order, where size (told their count) points.
// false when the text cannot be arranged. It is what a temporary line with one run, its
// ranges found and arranged as a line, gives, without building the line's records.
template <class Size>
bool ArrangeUnits(const uint16_t* units, uint32_t n, int direction, Size size)
{
    if (n == 0 || n > static_cast<uint32_t>(INT16_MAX)) {
        return false;  // positions of a line are 16-bit
    }
    bool rtlLine = direction == 2;
    int key = 0;  // the one run's identity
    TextPiece piece{&key, units, n, nullptr, 0};
    BArray<int32_t> pairs;
    CollectPairs collect(pairs);
    bidi_detail::ScanRanges(piece, 0, rtlLine, collect);
    if (!collect.Kept()) {
        return false;
    }
    if (pairs.count() == 0) {
        if (!rtlLine || !collect.Add(0, static_cast<int>(n) - 1)) {
            return false;  // nothing right to left (not arranged), or no memory
        }
    }
    BidiLists lists;
    LineRanges ranges;
    bidi_detail::UsePairs(pairs, ranges);
    if (!lists.Reset(n) || !ArrangePieces(&piece, 1, ranges, rtlLine, lists)) {
        return false;
    }
    uint32_t shown = 0;
    ShapeAndEmit(lists.GetTopHead(), [&](BIDIHeadNode*, BIDIItemNode*) { ++shown; });
    uint16_t* to = size(shown);
    if (to == nullptr && shown > 0) {
        return false;
    }
    for (BIDIHeadNode* head = lists.GetTopHead(); head != nullptr; head = head->next) {
        for (BIDIItemNode* item = head->items; item != nullptr; item = item->next) {
            if (ShowsInOutput(item->code)) {
                *to++ = item->code;
            }
        }
    }
    return true;
}

}  // namespace

int MakeBidiString(const BArray<uint16_t>& in, BArray<uint16_t>& out, int direction)
{
    uint32_t n = in.count();
    uint32_t at = out.count();
    auto size = [&](uint32_t shown) { return out.resize(at + shown) != 0 && shown > 0 ? out.at(at) : nullptr; };
    if (ArrangeUnits(n > 0 ? in.at(0) : nullptr, n, direction, size)) {
        return 1;
    }
    out.resize(at);
    if (n > 0 && out.resize(at + n) != 0) {
        std::copy(in.at(0), in.at(0) + n, out.at(at));
    }
    return 0;
}

int MakeBidiString(const BString& in, BString& out, int direction)
{
    uint32_t at = out.length();
    // out grows once and the arranged characters are written in place.
    auto size = [&](uint32_t shown) -> uint16_t* {
        if (shown == 0 || !out.setLength(at + shown)) {
            return nullptr;
        }
        return reinterpret_cast<uint16_t*>(const_cast<BChar*>(out.unicode())) + at;
    };
    if (ArrangeUnits(reinterpret_cast<const uint16_t*>(in.unicode()), in.length(), direction, size)) {
        return 1;
    }
    out.truncate(at);
    out += in;
    return 0;
}
