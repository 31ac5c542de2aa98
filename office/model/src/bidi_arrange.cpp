#include "model/bidi_arrange.h"

#include <algorithm>
#include <climits>
#include <iterator>

#include "model/bidi_lists.h"
#include "model/kdw_text.h"
#include "model/script_arabic.h"

namespace {

// An item with the head that holds it, for walking across heads in display order.
struct Cursor {
    BIDIHeadNode* head;
    BIDIItemNode* item;
};

Cursor DisplayLeft(Cursor at)
{
    if (at.item->prev != nullptr) {
        return {at.head, at.item->prev};
    }
    for (BIDIHeadNode* h = at.head->prev; h != nullptr; h = h->prev) {
        if (h->tail != nullptr) {
            return {h, h->tail};
        }
    }
    return {nullptr, nullptr};
}

Cursor DisplayRight(Cursor at)
{
    if (at.item->next != nullptr) {
        return {at.head, at.item->next};
    }
    for (BIDIHeadNode* h = at.head->next; h != nullptr; h = h->next) {
        if (h->items != nullptr) {
            return {h, h->items};
        }
    }
    return {nullptr, nullptr};
}

// The neighbour on one side, passing over one harakat, which does not break a join.
BIDIItemNode* NeighbourPastHarakat(Cursor at, Cursor (*step)(Cursor))
{
    Cursor n = step(at);
    if (n.item != nullptr && IsArabicHarakat(n.item->code)) {
        n = step(n);
    }
    return n.item;
}

BIDIHeadNode* LastHead(BIDIHeadNode* top)
{
    BIDIHeadNode* h = top;
    while (h != nullptr && h->next != nullptr) {
        h = h->next;
    }
    return h;
}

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

}  // namespace

void ChangeToDisplayArabicCodes(BIDIHeadNode* topHead)
{
    for (BIDIHeadNode* head = LastHead(topHead); head != nullptr; head = head->prev) {
        for (BIDIItemNode* item = head->tail; item != nullptr; item = item->prev) {
            if (GetCharIndex(item->code) < 0) {
                continue;
            }
            Cursor at{head, item};
            BIDIItemNode* following = NeighbourPastHarakat(at, DisplayLeft);
            BIDIItemNode* preceding = NeighbourPastHarakat(at, DisplayRight);
            int kind = kFormNone;
            item->display = GetArabicCodeToDisplay(item->code, preceding != nullptr ? preceding->code : 0,
                                                   following != nullptr ? following->code : 0, &kind);
            item->form = static_cast<int8_t>(kind);
            if (preceding != nullptr && preceding->code == kArabicLam && preceding->display != 0) {
                uint16_t ligature = GetLigature(item->code, preceding->form);
                if (ligature != 0) {
                    item->display = ligature;
                    preceding->display = 0;  // the lam is drawn inside the ligature
                }
            }
        }
    }
}

void SetChangedArabicCodes(BIDIHeadNode* topHead)
{
    for (BIDIHeadNode* head = topHead; head != nullptr; head = head->next) {
        for (BIDIItemNode* item = head->items; item != nullptr; item = item->next) {
            item->code = item->display;
        }
    }
}

namespace {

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
    RangeScan(KDWTextLine* line, int offset, bool rtlLine) : line_(line), offset_(offset), rtlLine_(rtlLine) {}

    void Scan(const KDWText& run)
    {
        int n = static_cast<int>(run.chars.count());
        for (int i = 0; i < n; ++i) {
            int next = i + 1 < n ? run.chars[static_cast<uint32_t>(i + 1)] : 0;
            Step(run.chars[static_cast<uint32_t>(i)], i, next);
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
        long first = static_cast<long>(offset_) + start_;
        long final = static_cast<long>(offset_) + end;
        if (final <= INT16_MAX) {
            line_->AddBidiInfo(kFoundRangeLevel, static_cast<int16_t>(first), static_cast<int16_t>(final));
        }
        start_ = -1;
        last_ = -1;
        lastDigit_ = -1;
    }

    KDWTextLine* line_;
    int offset_;
    bool rtlLine_;
    int start_ = -1;
    int last_ = -1;
    int lastDigit_ = -1;
    bool arabicDigits_ = false;
    bool fixedLast_ = false;
};

}  // namespace

void MakeBidiInfoFromString(KDWTextLine* line)
{
    if (line == nullptr) {
        return;
    }
    int offset = 0;
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        const KDWText* run = line->runs[r];
        if (run == nullptr) {
            continue;
        }
        RangeScan(line, offset, line->rightToLeft != 0).Scan(*run);
        offset += static_cast<int>(run->chars.count());
    }
}

namespace {

// Segment boundaries: 0, then each right-to-left range's start and end + 1, in order and
// without repeats. All are kept: a line from a file may hold any number of ranges.
bool SegmentBoundaries(const BArray<BIDIInfo*>& ranges, BArray<int32_t>& bounds)
{
    if (bounds.Add(0) == nullptr) {
        return false;
    }
    for (uint32_t i = 0; i < ranges.count(); ++i) {
        const BIDIInfo* info = ranges[i];
        if (info == nullptr || (info->level == 0 && IsArabicCodepage(info->langId) == 0)) {
            continue;
        }
        if (bounds.Add(info->start) == nullptr || bounds.Add(info->end + 1) == nullptr) {
            return false;
        }
    }
    // Ranges read from a file need not come in order.
    std::sort(bounds.at(0), bounds.at(0) + bounds.count());
    int32_t* end = std::unique(bounds.at(0), bounds.at(0) + bounds.count());
    return bounds.resize(static_cast<uint32_t>(end - bounds.at(0))) != 0;
}

// The characters of a line one after another across its runs, with their neighbours.
class LineWalk {
public:
    explicit LineWalk(const KDWTextLine& line) : line_(line) { SkipEmpty(); }
    bool Done() const { return run_ >= line_.runs.count(); }
    KDWText* Run() const { return line_.runs[run_]; }
    uint32_t Index() const { return index_; }
    int Char() const { return Run()->chars[index_]; }
    int Previous() const { return previous_; }
    int Next() const
    {
        if (index_ + 1 < Run()->chars.count()) {
            return Run()->chars[index_ + 1];
        }
        for (uint32_t r = run_ + 1; r < line_.runs.count(); ++r) {
            if (line_.runs[r] != nullptr && line_.runs[r]->chars.count() > 0) {
                return line_.runs[r]->chars[0u];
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
        while (run_ < line_.runs.count() &&
               (line_.runs[run_] == nullptr || index_ >= line_.runs[run_]->chars.count())) {
            ++run_;
            index_ = 0;
        }
    }

    const KDWTextLine& line_;
    uint32_t run_ = 0;
    uint32_t index_ = 0;
    int previous_ = -1;
};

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
    std::copy(std::begin(line.work), std::end(line.work), std::begin(out.work));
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
        for (uint32_t i = 0; i < line.reflowPos.count(); ++i) {
            out.SetReflowPos(static_cast<int>(i), line.reflowPos[i].x, line.reflowPos[i].y, line.reflowHeight[i],
                             line.reflowRun[i], line.reflowChar[i]);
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

// One run of the arranged line per head, in display order.
int EmitRuns(BIDIHeadNode* top, KDWTextLine& out)
{
    KDWText* run = nullptr;
    int added = 0;
    auto startRun = [&](BIDIHeadNode* head) {
        run = KDWNew<KDWText>();
        if (run == nullptr || out.runs.Add(run) == nullptr) {
            KDWDelete(run);
            run = nullptr;
            return;
        }
        run->fontId = static_cast<const KDWText*>(head->key)->fontId;
        ++added;
    };
    ChangeToDisplayArabicCodes(top);
    SetChangedArabicCodes(top);
    for (BIDIHeadNode* head = top; head != nullptr; head = head->next) {
        if (head->key == nullptr) {
            continue;
        }
        startRun(head);
        for (BIDIItemNode* item = head->items; run != nullptr && item != nullptr; item = item->next) {
            if (ShowsInOutput(item->code) && run->chars.Add(item->code) != nullptr) {
                run->marks.Add(static_cast<int8_t>(item->mark));
            }
        }
        if (run != nullptr) {
            run->ResizeMark();
        }
    }
    return added;
}

}  // namespace

int GetArrangedTextlineForArab(KDWTextLine* line, KDWTextLine* out, int /*level*/, int start)
{
    if (line == nullptr || out == nullptr || line->runs.count() == 0 || line->CanApplyForBIDI() == 0) {
        return 0;
    }
    int n = line->GetTotalTextLength();
    BArray<int32_t> bounds;
    BidiLists lists;
    if (n <= 0 || !lists.Reset(static_cast<uint32_t>(n)) || !SegmentBoundaries(line->bidiRuns, bounds)) {
        return 0;
    }
    bool rtlLine = line->rightToLeft != 0;
    BIDIHeadNode* current = lists.GetTopHead();
    BIDIHeadNode* segmentFirst = nullptr;
    uint32_t nextBound = 0;
    int k = FirstPosition(*line, start);
    for (LineWalk walk(*line); !walk.Done(); walk.Advance(), ++k) {
        KDWText* run = walk.Run();
        bool inRange = IsBIDIBlock(line->bidiRuns, k) != 0;
        uint32_t classType = inRange ? static_cast<uint32_t>(GetBIDICodeType(walk.Char(), walk.Previous(), walk.Next()))
                                     : (rtlLine ? kBidiOtherLtr : kBidiOutside);
        bool atBound = segmentFirst == nullptr;
        while (nextBound < bounds.count() && bounds[nextBound] <= k) {
            atBound = atBound || bounds[nextBound] == k;
            ++nextBound;
        }
        if (atBound) {
            current = lists.GetNewHead(current, run);
            if (current == nullptr) {
                return 0;
            }
            current->classType = classType;
            // A right-to-left line shows its segments from right to left; a left-to-right
            // line keeps them in reading order and reverses only inside its ranges.
            if (rtlLine) {
                lists.MoveToPrevHead(lists.GetTopHead(), current);
            } else {
                lists.MoveToNextHead(lists.GetLastHead(), current);
            }
            segmentFirst = current;
        } else {
            current = lists.GetNewHeadByCodeInBound(segmentFirst, current, run, classType);
        }
        uint16_t ch = static_cast<uint16_t>(walk.Char());
        if (inRange) {
            ChangeSpecialSymbolForArabic(ch);
        }
        int8_t mark = walk.Index() < run->marks.count() ? run->marks[walk.Index()] : 0;
        BIDIItemNode* item = current != nullptr ? lists.GetNewItemNode(ch, mark) : nullptr;
        if (item == nullptr) {
            return 0;
        }
        if (atBound || classType == kBidiRtl) {
            BidiLists::MoveToTopNode(current, item);
        } else {
            BidiLists::MoveToTailNode(current, item);
        }
    }
    int added = EmitRuns(lists.GetTopHead(), *out);
    CopyLineGeometry(*line, *out);
    return added;
}

namespace {

// Arranges n units through a temporary one-run line; the arranged units go to emit.
template <class Emit>
bool ArrangeUnits(const uint16_t* units, uint32_t n, int direction, Emit emit)
{
    if (n == 0 || n > static_cast<uint32_t>(INT16_MAX)) {
        return false;  // positions of a line are 16-bit
    }
    KDWTextLine line;
    line.rightToLeft = direction == 2 ? 1 : 0;
    KDWText* run = KDWNew<KDWText>();
    if (run == nullptr || line.runs.Add(run) == nullptr) {
        KDWDelete(run);
        return false;
    }
    if (run->chars.resize(n) == 0) {
        return false;
    }
    std::copy(units, units + n, run->chars.at(0));
    run->ResizeMark();
    MakeBidiInfoFromString(&line);
    KDWTextLine arranged;
    if (GetArrangedTextlineForArab(&line, &arranged, 0, 0) == 0) {
        return false;
    }
    for (uint32_t r = 0; r < arranged.runs.count(); ++r) {
        const KDWText* piece = arranged.runs[r];
        for (uint32_t i = 0; i < piece->chars.count(); ++i) {
            emit(piece->chars[i]);
        }
    }
    return true;
}

}  // namespace

int MakeBidiString(const BArray<uint16_t>& in, BArray<uint16_t>& out, int direction)
{
    uint32_t n = in.count();
    const uint16_t* units = n > 0 ? in.at(0) : nullptr;
    if (ArrangeUnits(units, n, direction, [&](uint16_t c) { out.Add(c); })) {
        return 1;
    }
    for (uint32_t i = 0; i < n; ++i) {
        out.Add(in[i]);
    }
    return 0;
}

int MakeBidiString(const BString& in, BString& out, int direction)
{
    const auto* units = reinterpret_cast<const uint16_t*>(in.unicode());
    BString arranged;
    if (ArrangeUnits(units, in.length(), direction, [&](uint16_t c) { arranged.append(BChar(c)); })) {
        out += arranged;
        return 1;
    }
    out += in;
    return 0;
}
