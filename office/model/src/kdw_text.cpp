#include "model/kdw_text.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "kdw_lists.h"

using kdw::CountOf;

namespace {

// Runs a text line can hold: its count is one signed byte.
constexpr uint32_t kMaxRunsPerLine = 127;

void ReadFaceName(KDWBodyReader& body, uint16_t (&face)[32])
{
    for (uint16_t& unit : face) {
        body >> unit;
    }
}

void WriteFaceName(KDWStream* stream, const uint16_t (&face)[32])
{
    for (uint16_t unit : face) {
        *stream << unit;
    }
}

// The characters of a line's runs, in order, and their number: both kinds of line hold
// their runs alike.
template <class Run>
BString JoinRuns(const BArray<Run*>& runs)
{
    BString s;
    for (uint32_t i = 0; i < runs.count(); ++i) {
        if (runs[i] != nullptr) {
            s += runs[i]->toString();
        }
    }
    return s;
}

template <class Run>
int TotalLength(const BArray<Run*>& runs)
{
    int total = 0;
    for (uint32_t i = 0; i < runs.count(); ++i) {
        total += runs[i] != nullptr ? static_cast<int>(runs[i]->chars.count()) : 0;
    }
    return total;
}

// Reads up to n runs of a line, while the body has room for the fixed part (`smallest`
// bytes) of one more; the line's earlier runs are freed first.
template <class Run>
void ReadRuns(KDWBodyReader& body, BArray<Run*>& runs, uint32_t n, uint32_t smallest)
{
    KDWDeleteAll(runs);
    for (uint32_t i = 0; i < n && body.Left() >= smallest; ++i) {
        // Owned here until the line holds it: an error unwinding out of the read leaks nothing.
        std::unique_ptr<Run, void (*)(Run*)> run(KDWNew<Run>(), KDWDelete<Run>);
        if (run == nullptr) {
            break;
        }
        run->Read(body);
        if (runs.Add(run.get()) == nullptr) {
            break;
        }
        run.release();
    }
}

template <class Run>
void AddRunEstimates(const BArray<Run*>& runs, int& total)
{
    for (uint32_t i = 0; i < runs.count(); ++i) {
        if (runs[i] != nullptr) {
            runs[i]->GetSaveSize(total);
        }
    }
}

}  // namespace

int IsArabicCodepage(int langId)
{
    static const int kRightToLeft[] = {0x0001, 0x0401, 0x0801, 0x0C01, 0x1001, 0x1401, 0x1801, 0x1C01, 0x2001, 0x2401,
                                       0x2801, 0x2C01, 0x3001, 0x3401, 0x3801, 0x3C01, 0x4001, 0x040D, 0x0429};
    return std::find(std::begin(kRightToLeft), std::end(kRightToLeft), langId) != std::end(kRightToLeft) ? 1 : 0;
}

BString operator+(BChar c, const BString& s)
{
    BString joined(c);
    joined += s;
    return joined;
}

// ---- document records

int KDWFont::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    ReadFaceName(body, faceName);
    body >> size >> bold >> italic >> underline >> strikeOut >> color;
    if (body.More()) {
        body >> outline >> shadowColor >> emboss >> engrave;
    }
    if (body.More()) {
        body >> widthRatio >> backColor;
    }
    if (body.More()) {
        body >> position;
    }
    return static_cast<int>(body.Finish());
}

int KDWFont::Write(KDWStream* stream) const
{
    WriteFaceName(stream, faceName);
    *stream << size << bold << italic << underline << strikeOut << color;
    *stream << outline << shadowColor << emboss << engrave << widthRatio << backColor << position;
    return 88;
}

int KDWFormat::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> penWidth >> lineStyle >> penColor >> fillColor >> extra >> penType;
    return static_cast<int>(body.Finish());
}

int KDWFormat::Write(KDWStream* stream) const
{
    *stream << penWidth << lineStyle << penColor << fillColor << extra << penType;
    return 14;
}

int KDWSheetFormat::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> hAlign >> vAlign >> fillPattern >> fontId >> textOption >> wrap >> fillColor >> reserved;
    body >> leftStyle >> topStyle >> rightStyle >> bottomStyle >> leftColor >> topColor >> rightColor >> bottomColor;
    if (body.More()) {
        body >> fillBackColor;
    }
    if (body.More()) {
        body >> diagonalKind >> diagonalStyle >> diagonalColor;
    }
    if (body.More()) {
        body >> numberFormat >> extraFlag;
    }
    return static_cast<int>(body.Finish());
}

int KDWSheetFormat::Write(KDWStream* stream) const
{
    *stream << hAlign << vAlign << fillPattern << fontId << textOption << wrap << fillColor << reserved;
    *stream << leftStyle << topStyle << rightStyle << bottomStyle << leftColor << topColor << rightColor << bottomColor;
    *stream << fillBackColor << diagonalKind << diagonalStyle << diagonalColor << numberFormat << extraFlag;
    return 46;
}

void KDWSheetFormat::TqCopy(const KDWSheetFormat* other)
{
    if (other != nullptr && other != this) {
        KDWSheetFormat& self = *this;
        self = *other;
    }
}

bool KDWSheetFormat::doesTextFlowRight() const
{
    return wrap == 0 && (hAlign == 0 || hAlign == 1 || hAlign == 2 || hAlign == 6);
}

bool KDWSheetFormat::doesTextFlowLeft() const { return wrap == 0 && (hAlign == 2 || hAlign == 3 || hAlign == 6); }

int KDWBandCountInfo::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> first >> second;
    return static_cast<int>(body.Consumed());
}

int KDWBandCountInfo::Write(KDWStream* stream) const
{
    *stream << first << second;
    return 4;
}

int KDWBitmapFont::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> width >> height >> dataLength;
    TqFree(data);
    data = nullptr;
    if (dataLength > 0) {
        data = body.Bytes(static_cast<uint32_t>(dataLength));
        if (data == nullptr) {
            dataLength = 0;
        }
    }
    body.Finish();
    return 6 + dataLength;
}

int KDWBitmapFont::Write(KDWStream* stream) const
{
    int16_t n = data != nullptr && dataLength > 0 ? dataLength : 0;
    *stream << width << height << n;
    stream->Write(data, static_cast<uint32_t>(n));
    return 6 + n;
}

// ---- text runs

void KDWText::GetSaveSize(int& total)
{
    total += 11 + 2 * static_cast<int>(chars.count()) + 2 * static_cast<int>(positions.count());
}

int KDWText::Read(KDWBodyReader& body)
{
    uint32_t before = body.Consumed();
    body >> fontId >> charCount >> linkId >> runMode >> runFlag;
    uint32_t n = CountOf(charCount);
    if (!body.Fits(n, 2)) {
        n = body.Left() / 2;
    }
    n = KDWResize(chars, n);
    for (uint32_t i = 0; i < n; ++i) {
        body >> chars[i];
    }
    charCount = static_cast<int16_t>(chars.count());
    body >> positionCount;
    uint32_t m = CountOf(positionCount);
    if (!body.Fits(m, 2)) {
        m = body.Left() / 2;
    }
    m = KDWResize(positions, m);
    for (uint32_t i = 0; i < m; ++i) {
        body >> positions[i];
    }
    positionCount = static_cast<int16_t>(positions.count());
    KDWResize(marks, chars.count());
    for (uint32_t i = 0; i < marks.count(); ++i) {
        marks[i] = 0;
    }
    return static_cast<int>(body.Consumed() - before);
}

int KDWText::Write(KDWStream* stream)
{
    charCount = static_cast<int16_t>(std::min<uint32_t>(chars.count(), INT16_MAX));
    positionCount = static_cast<int16_t>(std::min<uint32_t>(positions.count(), INT16_MAX));
    *stream << fontId << charCount << linkId << runMode << runFlag;
    for (int i = 0; i < charCount; ++i) {
        *stream << chars[i];
    }
    *stream << positionCount;
    for (int i = 0; i < positionCount; ++i) {
        *stream << positions[i];
    }
    return 11 + 2 * charCount + 2 * positionCount;
}

void KDWText::ResizeMark()
{
    charCount = static_cast<int16_t>(std::min<uint32_t>(chars.count(), INT16_MAX));
    uint32_t n = CountOf(charCount);
    uint32_t had = marks.count();
    if (had != n && marks.resize(n) != 0) {
        for (uint32_t i = had; i < n; ++i) {
            marks[i] = 0;
        }
    }
    uint32_t rects = charRects.count();
    if (rects != n && charRects.resize(n) != 0) {
        for (uint32_t i = rects; i < n; ++i) {
            charRects[i] = _TqRect{};
        }
    }
}

BString KDWText::toString() const
{
    BString s;
    s.setUnicodeCodes(reinterpret_cast<const uint16_t*>(chars.data()), chars.count());
    return s;
}

// ---- text lines

KDWTextLine::~KDWTextLine()
{
    KDWDeleteAll(runs);
    RemoveAllBidiInfo();
}

int KDWTextLine::TextReSize(int16_t n) { return runs.resize(CountOf(n)); }

int KDWTextLine::GetTotalTextLength() const { return TotalLength(runs); }

int KDWTextLine::AddOneBidiInfo(BIDIInfo* info)
{
    std::unique_ptr<BIDIInfo, void (*)(BIDIInfo*)> owned(info, KDWDelete<BIDIInfo>);
    if (info == nullptr || bidiRuns.Add(info) == nullptr) {
        return 0;
    }
    owned.release();
    return 1;
}

int KDWTextLine::AddBidiInfo(int level, int16_t start, int16_t end)
{
    BIDIInfo* info = KDWNew<BIDIInfo>();
    if (info == nullptr) {
        return 0;
    }
    info->level = static_cast<int16_t>(level);
    info->start = start;
    info->end = end;
    return AddOneBidiInfo(info);
}

void KDWTextLine::RemoveAllBidiInfo() { KDWDeleteAll(bidiRuns); }

int KDWTextLine::CanApplyForBIDI()
{
    if (rightToLeft != 0) {
        if (bidiRuns.count() == 0) {
            AddBidiInfo(1, 0, static_cast<int16_t>(GetTotalTextLength() - 1));
        }
        return 1;
    }
    for (uint32_t i = 0; i < bidiRuns.count(); ++i) {
        if (bidiRuns[i] != nullptr && (bidiRuns[i]->level != 0 || IsArabicCodepage(bidiRuns[i]->langId) != 0)) {
            return 1;
        }
    }
    return 0;
}

void KDWTextLine::SetSearchIndexMark(int first, int last, char plainHit)
{
    int at = 0;
    for (uint32_t r = 0; r < runs.count(); ++r) {
        KDWText* run = runs[r];
        if (run == nullptr) {
            continue;
        }
        run->ResizeMark();
        for (uint32_t i = 0; i < run->marks.count(); ++i, ++at) {
            if (at >= first && at <= last) {
                run->marks[i] = plainHit != 0 ? 1 : 2;
            }
        }
    }
}

int KDWTextLine::GetReflowPos(int i, int wantX) const
{
    if (i < 0 || static_cast<uint32_t>(i) >= reflowPos.count()) {
        return 0;
    }
    return wantX != 0 ? reflowPos[i].x : reflowPos[i].y;
}

namespace {
int EntryOr0(const BArray<int>& a, int i) { return i >= 0 && static_cast<uint32_t>(i) < a.count() ? a[i] : 0; }
}  // namespace

int KDWTextLine::GetReflowLineHeight(int i) const { return EntryOr0(reflowHeight, i); }
int KDWTextLine::GetReflowKDWTextIndex(int i) const { return EntryOr0(reflowRun, i); }
int KDWTextLine::GetReflowTextarrayIndex(int i) const { return EntryOr0(reflowChar, i); }

void KDWTextLine::SetReflowPos(int i, int px, int py, int lineHeight, int runIndex, int charIndex)
{
    if (i < 0) {
        return;
    }
    auto index = static_cast<uint32_t>(i);
    if (index >= reflowPos.count()) {
        uint32_t n = std::max<uint32_t>(index + 1, static_cast<uint32_t>(std::max(reflowCount, 0)));
        if (reflowPos.resize(n) == 0 || reflowHeight.resize(n) == 0 || reflowRun.resize(n) == 0 ||
            reflowChar.resize(n) == 0) {
            return;
        }
    }
    reflowPos[index] = tagBPoint{px, py};
    reflowHeight[index] = lineHeight;
    reflowRun[index] = runIndex;
    reflowChar[index] = charIndex;
}

BString KDWTextLine::toString() const { return JoinRuns(runs); }

int KDWTextLine::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    int8_t runCount = 0;
    body >> x >> y >> width >> height >> align >> runCount;
    ReadRuns(body, runs, CountOf(runCount), 11);
    if (body.More()) {
        body >> decoration;
    }
    if (body.More()) {
        int16_t m = 0;
        body >> m;
        RemoveAllBidiInfo();
        for (uint32_t i = 0; i < CountOf(m) && body.Fits(1, 8); ++i) {
            BIDIInfo* info = KDWNew<BIDIInfo>();
            if (info == nullptr) {
                break;
            }
            body >> info->langId >> info->level >> info->start >> info->end;
            if (AddOneBidiInfo(info) == 0) {
                break;
            }
        }
        body >> rightToLeft;
    }
    if (body.More()) {
        body >> horzScale;
    }
    if (body.More()) {
        body >> rotation;
    }
    if (body.More()) {
        body >> vertical;
    }
    if (body.More()) {
        body >> centerX >> centerY;
    }
    if (body.More()) {
        body >> bulletFlag >> lineGap >> descent;
    }
    return static_cast<int>(body.Finish());
}

namespace {

// The runs of a line are written in records of at most 127 non-null runs. A record takes the
// runs of [begin, end) of the run array: its n runs, its characters, and the null slots among
// and after them, so that the last record ends the array. No list is built for it: a writer
// that ran out of memory would otherwise drop runs and still report the line written.
template <class Run>
uint32_t RecordEnd(const BArray<Run*>& runs, uint32_t begin, uint32_t& n, int& chars)
{
    n = 0;
    chars = 0;
    uint32_t end = begin;
    while (end < runs.count() && (n < kMaxRunsPerLine || runs[end] == nullptr)) {
        if (runs[end] != nullptr) {
            ++n;
            chars += static_cast<int>(runs[end]->chars.count());
        }
        ++end;
    }
    return end;
}

template <class Run>
void WriteRuns(KDWStream* stream, const BArray<Run*>& runs, uint32_t begin, uint32_t end)
{
    for (uint32_t i = begin; i < end; ++i) {
        if (runs[i] != nullptr) {
            runs[i]->Write(stream);
        }
    }
}

// The part of a right-to-left run that falls in a record's characters [first, first + n),
// counted from the record's first character; false when none does.
bool BidiPart(const BIDIInfo* info, int first, int n, bool whole, BIDIInfo& part)
{
    if (info == nullptr) {
        return false;
    }
    part = *info;
    if (whole) {
        return true;
    }
    if (info->end < first || info->start >= first + n) {
        return false;
    }
    part.start = static_cast<int16_t>(std::max<int>(info->start, first) - first);
    part.end = static_cast<int16_t>(std::min<int>(info->end, first + n - 1) - first);
    return true;
}

}  // namespace

// A line of more than 127 runs is written as several records of at most 127 runs each,
// with the same rectangle and settings: a one-byte count cannot hold more, and a wrapped
// count would make every reader misread the line. Right-to-left runs go with the record
// that holds their characters, counted from that record's first character.
int KDWTextLine::Write(KDWStream* stream)
{
    int written = 0;
    int firstChar = 0;
    uint32_t begin = 0;
    do {
        uint32_t n = 0;
        int recordChars = 0;
        uint32_t end = RecordEnd(runs, begin, n, recordChars);
        bool whole = begin == 0 && end == runs.count();
        int16_t bidiCount = 0;
        BIDIInfo part;
        for (uint32_t i = 0; i < bidiRuns.count(); ++i) {
            bidiCount =
                static_cast<int16_t>(bidiCount + (BidiPart(bidiRuns[i], firstChar, recordChars, whole, part) ? 1 : 0));
        }
        written += KDWWriteFramed(stream, kKDWTextLine, [&] {
            *stream << x << y << width << height << align << static_cast<int8_t>(n);
            WriteRuns(stream, runs, begin, end);
            *stream << decoration << bidiCount;
            for (uint32_t i = 0; i < bidiRuns.count(); ++i) {
                if (BidiPart(bidiRuns[i], firstChar, recordChars, whole, part)) {
                    *stream << part.langId << part.level << part.start << part.end;
                }
            }
            *stream << rightToLeft << horzScale << rotation << vertical << centerX << centerY;
            *stream << bulletFlag << lineGap << descent;
        });
        begin = end;
        firstChar += recordChars;
    } while (begin < runs.count());
    return written;
}

void KDWTextLine::GetSaveSize(int& total)
{
    total += 18;
    AddRunEstimates(runs, total);
    total += 3 + 2 + 8 * static_cast<int>(bidiRuns.count()) + 23;
    // Each record beyond the first of a split line carries its own fixed part.
    total += 44 * static_cast<int>(runs.count() / kMaxRunsPerLine);
}

// ---- glyph bitmap runs

int KDWBitmapFontText::Read(KDWBodyReader& body)
{
    uint32_t before = body.Consumed();
    body >> count >> color;
    uint32_t n = CountOf(count);
    if (!body.Fits(n, 12)) {
        n = body.Left() / 12;
    }
    if (KDWResize(glyphIds, n) != n || KDWResize(origins, n) != n || KDWResize(extents, n) != n ||
        KDWResize(chars, n) != n) {
        glyphIds.resize(0);
        origins.resize(0);
        extents.resize(0);
        chars.resize(0);
        body.Skip(12 * n);
        n = 0;
    }
    for (uint32_t i = 0; i < n; ++i) {
        body >> glyphIds[i];
    }
    for (uint32_t i = 0; i < n; ++i) {
        body >> origins[i].x >> origins[i].y;
    }
    for (uint32_t i = 0; i < n; ++i) {
        body >> extents[i].x >> extents[i].y;
    }
    for (uint32_t i = 0; i < n; ++i) {
        body >> chars[i];
    }
    count = static_cast<int16_t>(n);
    KDWResize(marks, n);
    for (uint32_t i = 0; i < marks.count(); ++i) {
        marks[i] = 0;
    }
    return static_cast<int>(body.Consumed() - before);
}

int KDWBitmapFontText::Write(KDWStream* stream)
{
    count = static_cast<int16_t>(std::min<uint32_t>(chars.count(), INT16_MAX));
    auto n = static_cast<uint32_t>(count);
    auto at = [](const auto& a, uint32_t i) { return i < a.count() ? a[i] : std::decay_t<decltype(a[0])>{}; };
    *stream << count << color;
    for (uint32_t i = 0; i < n; ++i) {
        *stream << at(glyphIds, i);
    }
    for (uint32_t i = 0; i < n; ++i) {
        tagKDWPoint16 p = at(origins, i);
        *stream << p.x << p.y;
    }
    for (uint32_t i = 0; i < n; ++i) {
        tagKDWPoint16 p = at(extents, i);
        *stream << p.x << p.y;
    }
    for (uint32_t i = 0; i < n; ++i) {
        *stream << chars[i];
    }
    return 6 + 12 * count;
}

void KDWBitmapFontText::ResizeMark()
{
    uint32_t had = marks.count();
    if (had < chars.count() && marks.resize(chars.count()) != 0) {
        for (uint32_t i = had; i < chars.count(); ++i) {
            marks[i] = 0;
        }
    }
}

BString KDWBitmapFontText::toString() const
{
    BString s;
    s.setUnicodeCodes(reinterpret_cast<const uint16_t*>(chars.data()), chars.count());
    return s;
}

KDWBitmapFontTextLine::~KDWBitmapFontTextLine() { KDWDeleteAll(runs); }

int KDWBitmapFontTextLine::TextReSize(int16_t n) { return runs.resize(CountOf(n)); }

int KDWBitmapFontTextLine::GetTotalTextLength() const { return TotalLength(runs); }

BString KDWBitmapFontTextLine::toString() const { return JoinRuns(runs); }

int KDWBitmapFontTextLine::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    int8_t runCount = 0;
    body >> x >> y >> width >> height >> runCount;
    ReadRuns(body, runs, CountOf(runCount), 6);
    body >> linkId >> extra2;
    return static_cast<int>(body.Finish());
}

// Like a text line, a line of more than 127 glyph runs is written as several records.
int KDWBitmapFontTextLine::Write(KDWStream* stream)
{
    int written = 0;
    uint32_t begin = 0;
    do {
        uint32_t n = 0;
        int chars = 0;
        uint32_t end = RecordEnd(runs, begin, n, chars);
        written += KDWWriteFramed(stream, kKDWBitmapFontTextLine, [&] {
            *stream << x << y << width << height << static_cast<int8_t>(n);
            WriteRuns(stream, runs, begin, end);
            *stream << linkId << extra2;
        });
        begin = end;
    } while (begin < runs.count());
    return written;
}

void KDWBitmapFontTextLine::GetSaveSize(int& total)
{
    total += 17;
    AddRunEstimates(runs, total);
    total += 8;
}
