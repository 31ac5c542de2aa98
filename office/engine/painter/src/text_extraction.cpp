#include "painter/text_extraction.h"

#include <algorithm>
#include <vector>

#include "ebase/bstring_multibyte.h"
#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "graphics/tq_dc.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "painter/document_globals.h"
#include "painter/document_type.h"
#include "painter/find_and_go.h"
#include "painter/find_word.h"
#include "painter/page_bitmap_ext.h"
#include "painter/page_reading.h"
#include "painter/screen_buffers.h"
#include "painter/scrolling.h"
#include "painter/sheet_cells.h"
#include "painter/sheet_painting.h"
#include "painter/text_lines.h"
#include "painter/underlines_and_notes.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

constexpr uint16_t kExtractPictureFilterMode = 16;
constexpr uint16_t kNoBreakSpaceUnit = 0xA0;
constexpr uint16_t kLineFeedUnit = 0x0A;
constexpr int32_t kUtf8CodePage = 65001;
constexpr int32_t kScrollMarginPixels = 20;

// Indexes into the status record's reading positions; a sheet keeps its end row, column
// and character index (in the end object's, end row's and end character's places).
enum : int { kStartObject = 0, kStartRun, kStartChar, kEndObject, kEndRun, kEndChar, kEndRow, kEndCol };
constexpr int kSheetDocumentType = 10;

struct TextPosition {
    int object = 0;
    int run = 0;
    int ch = 0;
};

// One taken character: where it sits, so that a cut can take back its mark.
struct TakenChar {
    KDWText* run;
    int charIndex;
    TextPosition at;
};

struct Piece {
    BString text;
    std::vector<TakenChar> taken;
    int32_t smallestX = -1;
    int32_t smallestY = -1;
    TextPosition end;
    bool cut = false;
    int startObject = -1;
};

bool IsBreakUnitOf(uint16_t unit)
{
    const uint16_t text[2] = {unit, 0};
    return IsBreakString(text) != 0;
}

bool OnlyBreaks(const BString& text)
{
    for (uint32_t i = 0; i < text.length(); ++i) {
        if (!IsBreakUnitOf(text.at(i).unicode)) {
            return false;
        }
    }
    return true;
}

void ResetReading()
{
    g_FennikThreadAtom.internalStringPage = 0;
    for (int32_t& position : g_FennikThreadAtom.internalStringPositions) {
        position = -1;
    }
}

// Takes back the characters from `keep` on: text and marks.
void CutBack(Piece& piece, size_t keep)
{
    for (size_t i = keep; i < piece.taken.size(); ++i) {
        const TakenChar& c = piece.taken[i];
        if (static_cast<uint32_t>(c.charIndex) < c.run->marks.count()) {
            c.run->marks.SetAt(static_cast<uint32_t>(c.charIndex), 0);
        }
    }
    if (keep < piece.taken.size()) {
        piece.end = piece.taken[keep].at;
    }
    piece.taken.resize(keep);
    piece.text = piece.text.left(static_cast<uint32_t>(keep));
}

// The length limit reached: with whole words the piece goes back to just after its last
// break character (a piece without one is a word longer than the limit and stays).
void CutAtLimit(Piece& piece, bool wholeWords)
{
    piece.cut = true;
    if (!wholeWords) {
        return;
    }
    for (size_t i = piece.taken.size(); i > 0; --i) {
        if (IsBreakUnitOf(piece.text.at(static_cast<uint32_t>(i - 1)).unicode)) {
            CutBack(piece, i);
            return;
        }
    }
}

TextPosition StartOf(int mode, bool lineByLine)
{
    const int32_t* at = g_FennikThreadAtom.internalStringPositions;
    if (mode == kExtractFromStart || at[kEndObject] < 0) {
        return {};
    }
    if (lineByLine) {
        return {static_cast<int>(std::min<int64_t>(int64_t{at[kEndObject]} + 1, INT32_MAX)), 0, 0};
    }
    return {at[kEndObject], std::max(at[kEndRun], 0), std::max(at[kEndChar], 0)};
}

KDWTextLine* ReadableLine(KDWPage* page, int object)
{
    KDWData* data = page->dataObjects[static_cast<uint32_t>(object)];
    if (data == nullptr || data->GetType() != kKDWTextLine) {
        return nullptr;
    }
    auto* line = static_cast<KDWTextLine*>(data);
    return line->IsBulletChar() != 0 ? nullptr : line;
}

// The start of the word under the screen point: the first text line whose rectangle holds
// the point, its character whose rectangle holds it, moved back to just after the space
// before it in its run. A line holding the point but no character of it is passed over.
// False when no line holds the point.
bool StartAtPoint(Painter* painter, int32_t x, int32_t y, TextPosition& start)
{
    uint32_t pageNumber = 0;
    int flag = 0;
    KDWPage* page = getPagePosition(painter, &pageNumber, &x, &y, 0, &flag);
    if (page == nullptr) {
        return false;
    }
    const auto holds = [x, y](const BRect& r) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; };
    for (int object = 0; object < page->GetDataSize(); ++object) {
        KDWTextLine* line = ReadableLine(page, object);
        if (line == nullptr || !holds(textLineRect_Painter(painter, line))) {
            continue;
        }
        TqDC* dc = paintContext_Painter(painter);
        Painter measuring = *painter;
        findword(&measuring, dc, line, page, BPoint(0, 0), 0);
        for (int r = 0; r < line->GetTextSize(); ++r) {
            const KDWText* run = line->GetText(r);
            const uint32_t n = run != nullptr ? std::min(run->charRects.count(), run->chars.count()) : 0;
            for (uint32_t c = 0; c < n; ++c) {
                const _TqRect& box = run->charRects[c];
                if (!holds(BRect(box.left, box.top, box.right, box.bottom))) {
                    continue;
                }
                while (c > 0 && run->chars[c - 1] != ' ') {
                    --c;
                }
                start = {object, r, static_cast<int>(c)};
                return true;
            }
        }
        start = {object + 1, 0, 0};
        return true;
    }
    return false;
}

// A region in page twips: its corners as the two points gave them.
struct Region {
    int32_t x1, y1, x2, y2;
};

bool ToPage(Painter* painter, int32_t& x, int32_t& y)
{
    uint32_t pageNumber = 0;
    int flag = 0;
    return getPagePosition(painter, &pageNumber, &x, &y, 0, &flag) != nullptr;
}

bool RowHolds(const BRect& line, int32_t y) { return y >= line.top && y < line.bottom; }

// One measured character of a line: its run, indexes and rectangle (page twips).
struct LineChar {
    KDWText* run;
    int r;
    int c;
    _TqRect box;
};

std::vector<LineChar> MeasuredChars(Painter* painter, KDWPage* page, KDWTextLine* line)
{
    TqDC* dc = paintContext_Painter(painter);
    Painter measuring = *painter;
    findword(&measuring, dc, line, page, BPoint(0, 0), 0);
    std::vector<LineChar> chars;
    for (int r = 0; r < line->GetTextSize(); ++r) {
        KDWText* run = line->GetText(r);
        if (run == nullptr) {
            continue;
        }
        run->ResizeMark();
        const uint32_t n = std::min(run->charRects.count(), run->chars.count());
        for (uint32_t c = 0; c < n; ++c) {
            chars.push_back({run, r, static_cast<int>(c), run->charRects[c]});
        }
    }
    return chars;
}

bool IsSpaceAt(const std::vector<LineChar>& chars, size_t i)
{
    return chars[i].run->chars[static_cast<uint32_t>(chars[i].c)] == ' ';
}

// The text inside the region: the rows it covers, from the word holding its first point
// on the first row through the word holding its second point on the last. True when the
// length limit cut it.
bool CollectRegion(Painter* painter, uint16_t options, int32_t limit, const Region& region, Piece& piece)
{
    KDWPage* page = painter->page;
    const bool mark = (options & kExtractMark) != 0;
    const int32_t top = std::min(region.y1, region.y2);
    const int32_t bottom = std::max(region.y1, region.y2);
    // The corner higher up starts the text, whichever way the region was dragged.
    const bool upward = region.y2 < region.y1;
    const int32_t firstX = upward ? region.x2 : region.x1;
    const int32_t firstY = upward ? region.y2 : region.y1;
    const int32_t lastX = upward ? region.x1 : region.x2;
    const int32_t lastY = upward ? region.y1 : region.y2;
    for (int object = 0; object < page->GetDataSize(); ++object) {
        KDWTextLine* line = ReadableLine(page, object);
        if (line == nullptr) {
            continue;
        }
        const BRect rect = textLineRect_Painter(painter, line);
        if (rect.bottom <= top) {
            continue;  // above the region
        }
        if (rect.top > bottom) {
            break;  // the first line below it ends the text
        }
        const std::vector<LineChar> chars = MeasuredChars(painter, page, line);
        size_t from = 0;
        size_t to = chars.size();
        if (RowHolds(rect, firstY)) {
            while (from < to && chars[from].box.right <= firstX) {
                ++from;
            }
            while (from > 0 && !IsSpaceAt(chars, from - 1)) {
                --from;
            }
        }
        if (RowHolds(rect, lastY)) {
            size_t last = from;
            while (last < to && chars[last].box.left < lastX) {
                ++last;
            }
            while (last < to && last > from && !IsSpaceAt(chars, last - 1) && !IsSpaceAt(chars, last)) {
                ++last;
            }
            to = last;
        }
        for (size_t i = from; i < to; ++i) {
            if (limit >= 0 && static_cast<int32_t>(piece.text.length()) >= limit && !OnlyBreaks(piece.text)) {
                piece.end = {object, chars[i].r, chars[i].c};
                CutAtLimit(piece, (options & kExtractWholeWords) != 0);
                return true;
            }
            const LineChar& at = chars[i];
            setInternalStringPos(painter, piece.text, object, at.r, at.run->chars[static_cast<uint32_t>(at.c)], at.run,
                                 at.c, line, piece.smallestX, piece.smallestY, mark ? 1 : 0);
            piece.taken.push_back({at.run, at.c, {object, at.r, at.c}});
            piece.end = {object, at.r, at.c + 1};
        }
    }
    return false;
}

// The characters of the page's readable lines from `start` on, at most.
size_t CharsFrom(KDWPage* page, TextPosition start)
{
    size_t count = 0;
    for (int object = std::max(start.object, 0); object < page->GetDataSize(); ++object) {
        const KDWTextLine* line = ReadableLine(page, object);
        for (int r = 0; line != nullptr && r < line->GetTextSize(); ++r) {
            const KDWText* run = line->GetText(r);
            count += run != nullptr ? run->chars.count() : 0;
        }
    }
    return count;
}

// A text line after another: further along the same row (past a tab's gap, or a link's own
// text line), on another row (a line the one before did not end with its mark), or further
// left on the row with room between them (two shapes side by side, the right one drawn
// first). The page's text reads a blank between them, as the eye does; a stretch further
// left that reaches the one before (a line of right-to-left order) is read as it is.
enum class Gap { kNone, kAdjacent, kSeen };

Gap GapBetween(const KDWTextLine* before, const KDWTextLine* line)
{
    if (before == nullptr) {
        return Gap::kNone;
    }
    if (line->y == before->y && line->x <= before->x) {
        const bool apart = line->width > 0 && int64_t{line->x} + line->width < before->x;
        return apart ? Gap::kSeen : Gap::kNone;
    }
    // Room left between them (a tab's): not a stretch that goes on where the last ended.
    const bool seen = line->y != before->y || before->width <= 0 || line->x > before->x + before->width;
    return seen ? Gap::kSeen : Gap::kAdjacent;
}

bool IsBlankUnit(uint16_t u) { return u == ' ' || u == '\t' || u == '\n' || u == '\r' || u == 0xA0 || u == 0x3000; }

// The blank between two stretches, unless either side has one already. A stretch that goes
// on where the last ended takes none beside a break either (a link's text between its
// brackets); one past a gap takes it beside punctuation too (a list number's "1." and its
// text). It is marked with nothing (no character of a run stands for it).
void AddBlankBefore(Piece& piece, KDWText* run, uint16_t next, TextPosition at, Gap gap)
{
    const uint32_t n = piece.text.length();
    const auto besideBreak = [&](bool (*test)(uint16_t)) { return test(piece.text.at(n - 1).unicode) || test(next); };
    const bool spaced = n == 0 || besideBreak(IsBlankUnit) || (gap == Gap::kAdjacent && besideBreak(IsBreakUnitOf));
    if (spaced) {
        return;
    }
    piece.text += BChar(static_cast<uint16_t>(' '));
    piece.taken.push_back({run, -1, at});
}

// Collects the current page's piece from `start`. True when the collection stopped (a cut
// or a delivered line), false when it ran to the page's end.
bool CollectPage(Painter* painter, uint16_t options, int32_t limit, TextPosition start, Piece& piece)
{
    KDWPage* page = painter->page;
    const bool lineByLine = (options & kExtractLineByLine) != 0;
    const bool mark = (options & kExtractMark) != 0;
    const int objects = page->GetDataSize();
    // A request without a limit takes the rest of the page: room for it at once (a limited
    // or line-by-line one takes a part, and its requests would walk the page again each).
    if (!lineByLine && limit < 0) {
        piece.taken.reserve(piece.taken.size() + CharsFrom(page, start));
    }
    const KDWTextLine* before = nullptr;
    const auto full = [&] {
        return !lineByLine && limit >= 0 && static_cast<int32_t>(piece.text.length()) >= limit &&
               !OnlyBreaks(piece.text);
    };
    for (int object = std::max(start.object, 0); object < objects; ++object) {
        KDWTextLine* line = ReadableLine(page, object);
        if (line == nullptr) {
            continue;
        }
        const bool first = object == start.object;
        // The line's corner counts towards the piece's smallest once: the same for each of
        // its characters.
        const KDWTextLine* corner = line;
        const Gap gap = GapBetween(before, line);
        bool blankAsked = gap != Gap::kNone;
        before = line;
        for (int r = first ? start.run : 0; r < line->GetTextSize(); ++r) {
            KDWText* run = line->GetText(r);
            if (run == nullptr) {
                continue;
            }
            if (mark) {
                run->ResizeMark();  // unmarked, the run's marks are neither read nor written
            }
            const int n = static_cast<int>(run->chars.count());
            for (int c = first && r == start.run ? start.ch : 0; c < n; ++c) {
                // The blank between stretches counts towards the limit as a character does.
                if (blankAsked && !full()) {
                    AddBlankBefore(piece, run, run->chars[static_cast<uint32_t>(c)], {object, r, c}, gap);
                }
                blankAsked = false;
                if (full()) {
                    piece.end = {object, r, c};
                    CutAtLimit(piece, (options & kExtractWholeWords) != 0);
                    return true;
                }
                setInternalStringPos(painter, piece.text, object, r, run->chars[static_cast<uint32_t>(c)], run, c,
                                     corner, piece.smallestX, piece.smallestY, mark ? 1 : 0);
                corner = nullptr;
                piece.taken.push_back({run, c, {object, r, c}});
                piece.end = {object, r, c + 1};
            }
        }
        if (lineByLine) {
            if (!OnlyBreaks(piece.text)) {
                piece.startObject = object;
                return true;
            }
            CutBack(piece, 0);
        }
    }
    return false;
}

void ScrollTo(Painter* painter, const Piece& piece)
{
    const int32_t margin =
        twips2DeviceX(Device2twips(kScrollMarginPixels, 100, painter->dpiX), painter->zoom, painter->dpiX);
    painter->ptView.x = std::max(piece.smallestX - margin, 0);
    painter->ptView.y = std::max(piece.smallestY - margin, 0);
    updateViewRect_Painter(painter, 0, 0);
}

// The piece as UTF-8 in a zero-filled buffer of 3 bytes a character and 32, freed with
// the payload however the delivery ends; an empty piece has none.
struct Utf8Payload {
    InternalStringPiece piece{nullptr, 0, 0};
    ~Utf8Payload() { TqFree(piece.text); }
};

// False when the engine's memory refused the encoding (the engine's stop ends the request
// where a frame catches it): a piece with text never goes out empty, which would read as a
// page without any and end the reading there with success.
bool Encode(const Piece& piece, Utf8Payload& out)
{
    const int n = static_cast<int>(piece.text.length());
    if (n == 0) {
        return true;
    }
    const int capacity = 3 * n + 32;
    out.piece.text = static_cast<char*>(TqCalloc(capacity, 1));
    if (out.piece.text != nullptr) {
        out.piece.count = std::max(BStringToMultiByte(kUtf8CodePage, piece.text, out.piece.text, capacity), 0);
    }
    if (out.piece.count == 0) {
        TqTerminate();
        return false;
    }
    out.piece.cut = piece.cut ? 1 : 0;
    return true;
}

void RecordReached(Painter* painter, const Piece& piece)
{
    int32_t* at = g_FennikThreadAtom.internalStringPositions;
    g_FennikThreadAtom.internalStringPage = static_cast<int32_t>(painter->curPage);
    at[kEndObject] = piece.end.object;
    at[kEndRun] = piece.end.run;
    at[kEndChar] = std::max(piece.end.ch, 0);
    // The start, also of unmarked pieces, is where the piece before this one ends.
    if (piece.startObject >= 0) {
        at[kStartObject] = piece.startObject;
        at[kStartRun] = at[kStartChar] = 0;
    } else if (!piece.taken.empty()) {
        at[kStartObject] = piece.taken.front().at.object;
        at[kStartRun] = piece.taken.front().at.run;
        at[kStartChar] = piece.taken.front().at.ch;
    }
}

// The characters of the page's readable lines in reading order, with their positions.
struct PageChar {
    TextPosition at;
    uint16_t unit;
};

std::vector<PageChar> PageChars(KDWPage* page)
{
    std::vector<PageChar> chars;
    for (int object = 0; object < page->GetDataSize(); ++object) {
        KDWTextLine* line = ReadableLine(page, object);
        for (int r = 0; line != nullptr && r < line->GetTextSize(); ++r) {
            const KDWText* run = line->GetText(r);
            for (uint32_t c = 0; run != nullptr && c < run->chars.count(); ++c) {
                chars.push_back({{object, r, static_cast<int>(c)}, run->chars[c]});
            }
        }
    }
    return chars;
}

bool Before(const TextPosition& a, const TextPosition& b)
{
    if (a.object != b.object) {
        return a.object < b.object;
    }
    return a.run != b.run ? a.run < b.run : a.ch < b.ch;
}

// The index of the first character at or after `at`.
size_t IndexOf(const std::vector<PageChar>& chars, const TextPosition& at)
{
    size_t i = 0;
    while (i < chars.size() && Before(chars[i].at, at)) {
        ++i;
    }
    return i;
}

bool LineHoldsText(KDWPage* page, int object)
{
    KDWTextLine* line = ReadableLine(page, object);
    for (int r = 0; line != nullptr && r < line->GetTextSize(); ++r) {
        const KDWText* run = line->GetText(r);
        for (uint32_t c = 0; run != nullptr && c < run->chars.count(); ++c) {
            if (!IsBreakUnitOf(run->chars[c])) {
                return true;
            }
        }
    }
    return false;
}

// The first character of the piece that ends where the last one began: `limit` characters
// back (whole words: from just after the farthest break within them), the page's start at
// the most; line by line the line before.
void WriteStartAsEnd(const TextPosition& start)
{
    int32_t* at = g_FennikThreadAtom.internalStringPositions;
    at[kEndObject] = start.object;
    at[kEndRun] = start.run;
    at[kEndChar] = start.ch;
    at[kStartObject] = at[kStartRun] = at[kStartChar] = -1;
}

bool PreviousPage(Painter* painter);

void StepBack(Painter* painter, uint16_t options, int32_t limit)
{
    const int32_t* at = g_FennikThreadAtom.internalStringPositions;
    std::vector<PageChar> chars = PageChars(painter->page);
    size_t start =
        at[kStartObject] >= 0 ? IndexOf(chars, {at[kStartObject], at[kStartRun], at[kStartChar]}) : chars.size();
    if (start == 0 && PreviousPage(painter)) {
        chars = PageChars(painter->page);
        start = chars.size();
    }
    if ((options & kExtractLineByLine) != 0) {
        int object = start < chars.size() ? chars[start].at.object : painter->page->GetDataSize();
        while (--object >= 0 && !LineHoldsText(painter->page, object)) {
        }
        // The forward collection takes the line after the recorded one.
        WriteStartAsEnd({std::max(object, 0) - 1, 0, 0});
        return;
    }
    size_t i = start;
    size_t farthestBreak = chars.size();
    for (int32_t passed = 0; i > 0 && (limit < 0 || passed < limit); ++passed) {
        --i;
        if (IsBreakUnitOf(chars[i].unit)) {
            farthestBreak = i;
        }
    }
    if ((options & kExtractWholeWords) != 0 && i > 0 && farthestBreak + 1 < start) {
        i = farthestBreak + 1;
    }
    WriteStartAsEnd(i < chars.size() ? chars[i].at : TextPosition{painter->page->GetDataSize(), 0, 0});
}

// The next page read as the current one, the reading state reset; false after the last.
bool NextPage(Painter* painter)
{
    if (painter->doc == nullptr || painter->curPage >= static_cast<uint32_t>(painter->doc->property.pageCount)) {
        return false;
    }
    uint32_t next = painter->curPage + 1;
    if (ReadPageForItsText(painter, &next) == nullptr) {
        return false;
    }
    ResetReading();
    return true;
}

// The previous page read as the current one, the reading state reset; false on page 1.
bool PreviousPage(Painter* painter)
{
    if (painter->curPage <= 1) {
        return false;
    }
    uint32_t previous = painter->curPage - 1;
    if (ReadPageForItsText(painter, &previous) == nullptr) {
        return false;
    }
    ResetReading();
    return true;
}

// A workbook page in the page view is read cell by cell, row by row; a page read before it
// was shown gets its cells from the frame first.
const KDWSheet* ReadSheet(Painter* painter)
{
    if (getDocType() != kSheetDocumentType || (painter->viewFlags & kViewReflow) != 0) {
        return nullptr;
    }
    WriteWorkbookSheetPage_Painter(painter);
    return painter->page->GetSheet();
}

// One cell's taken characters, marked once the piece is final.
struct TakenCells {
    KDWCell* cell;
    int32_t row;
    int32_t col;
    int from;
    int to;         // one past the last
    uint32_t text;  // where its characters start in the piece
};

struct SheetPiece {
    BString text;
    std::vector<TakenCells> cells;
    int32_t endRow = -1;
    int32_t endCol = -1;
    int32_t endChar = 0;
    bool cut = false;
};

// The length limit reached: with whole words the piece goes back to just after its last
// break character (the space after a whole cell among them); a piece without one is a
// word longer than the limit and stays.
void CutSheetAtLimit(SheetPiece& piece, bool wholeWords)
{
    piece.cut = true;
    uint32_t keep = piece.text.length();
    if (wholeWords) {
        while (keep > 0 && !IsBreakUnitOf(piece.text.at(keep - 1).unicode)) {
            --keep;
        }
        keep = keep == 0 ? piece.text.length() : keep;
    }
    piece.text = piece.text.left(keep);
    while (!piece.cells.empty() && piece.cells.back().text >= keep && piece.cells.size() > 1) {
        piece.cells.pop_back();
    }
    TakenCells& last = piece.cells.back();
    const auto taken = static_cast<uint32_t>(last.to - last.from);
    if (keep > last.text + taken) {
        // Up to the space after the cell: the reading goes on at the next cell.
        piece.endRow = last.row;
        piece.endCol = last.col + 1;
        piece.endChar = 0;
        return;
    }
    last.to = last.from + static_cast<int>(keep - last.text);
    piece.endRow = last.row;
    piece.endCol = last.col;
    piece.endChar = last.to;
}

// Where a sheet's piece is read: from a cell and character on, later rows from `leftCol`,
// up to the last row and column (inclusive).
struct SheetSpan {
    int32_t row = 0;
    int32_t col = 0;
    int32_t from = 0;
    int32_t leftCol = 0;
    int32_t lastRow = INT32_MAX;
    int32_t lastCol = INT32_MAX;
};

uint32_t EndOf(uint32_t count, int32_t last)
{
    return static_cast<uint32_t>(std::clamp<int64_t>(int64_t{last} + 1, 0, count));
}

// Collects the span's cells; true when the piece is complete (cut, or a cell's piece line
// by line), false when the span ran out.
bool CollectSheet(const KDWSheet* sheet, uint16_t options, int32_t limit, const SheetSpan& span, SheetPiece& piece)
{
    const bool lineByLine = (options & kExtractLineByLine) != 0;
    const auto firstRow = static_cast<uint32_t>(std::max(span.row, 0));
    for (uint32_t r = firstRow; r < EndOf(sheet->rows.count(), span.lastRow); ++r) {
        const KDWRow* cells = sheet->rows[r];
        const auto firstCol = static_cast<uint32_t>(std::max(r == firstRow ? span.col : span.leftCol, 0));
        for (uint32_t c = firstCol; cells != nullptr && c < EndOf(cells->cells.count(), span.lastCol); ++c) {
            KDWCell* cell = cells->cells[c];
            const int n = cell != nullptr ? static_cast<int>(cell->text.length()) : 0;
            const int start = r == firstRow && c == firstCol ? std::clamp(span.from, 0, n) : 0;
            if (start >= n) {
                continue;
            }
            piece.cells.push_back(
                {cell, static_cast<int32_t>(r), static_cast<int32_t>(c), start, start, piece.text.length()});
            for (int i = start; i < n; ++i) {
                if (!lineByLine && limit >= 0 && static_cast<int32_t>(piece.text.length()) >= limit &&
                    !OnlyBreaks(piece.text)) {
                    CutSheetAtLimit(piece, (options & kExtractWholeWords) != 0);
                    return true;
                }
                const uint16_t unit = cell->text.at(static_cast<uint32_t>(i)).unicode;
                piece.text += BChar(unit == kNoBreakSpaceUnit ? kLineFeedUnit : unit);
                piece.cells.back().to = i + 1;
            }
            // Taken whole: a space follows, and the reading goes on at the next cell.
            piece.endRow = static_cast<int32_t>(r);
            piece.endCol = static_cast<int32_t>(c) + 1;
            piece.endChar = 0;
            if (lineByLine) {
                if (!OnlyBreaks(piece.text)) {
                    return true;
                }
                piece.text = BString();
                piece.cells.clear();
                continue;
            }
            if (limit >= 0 && static_cast<int32_t>(piece.text.length()) >= limit) {
                // The limit reached with the cell: the piece ends with it, without its space.
                piece.cut = true;
                return true;
            }
            piece.text += BChar(static_cast<uint16_t>(' '));
        }
    }
    return false;
}

// The sheet's piece: read from the start or on from the end of the last one, on to the
// next pages while a page yields nothing.
void ReadSheetPiece(Painter* painter, uint16_t options, int32_t limit, int mode, SheetPiece& piece)
{
    const int32_t* at = g_FennikThreadAtom.internalStringPositions;
    SheetSpan span;
    if (mode == kExtractNext && at[kEndRow] >= 0) {
        span.row = at[kEndRow];
        span.col = at[kEndCol];
        span.from = at[kEndChar];
    }
    for (const KDWSheet* sheet = ReadSheet(painter); sheet != nullptr; sheet = ReadSheet(painter)) {
        if (CollectSheet(sheet, options, limit, span, piece) || !piece.text.isEmpty() || !NextPage(painter)) {
            break;
        }
        span = SheetSpan{};
    }
}

// A point of the screen as pixels from the sheet view's corner, where the view's first row
// and column begin: the page's place on the screen and the view's origin taken off (negative
// before the corner of a page narrower than the screen). The point must lie on the screen.
struct ViewPoint {
    int64_t x;
    int64_t y;
};

ViewPoint SheetViewPoint(Painter* painter, int32_t x, int32_t y)
{
    uint32_t pageNumber = 0;
    int flag = 0;
    getPagePosition(painter, &pageNumber, &x, &y, 1, &flag);
    return {int64_t{x} - painter->ptView.x, int64_t{y} - painter->ptView.y};
}

bool OnScreen(const Painter* painter, int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x < painter->getScreenWidth() && y < painter->getScreenHeight();
}

// The cell (column, row) under a view point: the cells laid out from the view's first row
// and column, which start at minus the view's offsets. False outside the sheet's indexes.
bool SheetCellAt(Painter* painter, const ViewPoint& at, BPoint& cell)
{
    if (at.x < 0 || at.y < 0 || at.x > INT32_MAX || at.y > INT32_MAX) {
        return false;
    }
    const BPoint point(static_cast<int32_t>(at.x), static_cast<int32_t>(at.y));
    if (painter->sheetLeftCol < 0 || painter->sheetTopRow < 0) {
        return false;
    }
    ExtCellInfo start;
    start.cell = BPoint(painter->sheetLeftCol, painter->sheetTopRow);
    const auto before = [painter](int32_t pixels, int32_t dpi) {
        const int64_t twips = -int64_t{Device2twips(pixels, painter->zoom, dpi)};
        return static_cast<int32_t>(std::clamp<int64_t>(twips, INT32_MIN, INT32_MAX));
    };
    start.cellOrigin =
        BPoint(before(painter->sheetOffsetX, painter->dpiX), before(painter->sheetOffsetY, painter->dpiY));
    const BPairPoint dpi(painter->dpiX, painter->dpiY);
    cell = CoodCalcSheet::GetTwipPtCell(painter->page, start, point, dpi, painter->zoom).cell;
    return cell.x >= 0 && cell.y >= 0;
}

// The view's last column: the one before the sheet view's end column, or (a view that has
// not set it past `col`) the column at the screen's right edge.
int32_t ViewLastCol(Painter* painter, int32_t col)
{
    if (painter->sheetEndCol > col) {
        return painter->sheetEndCol - 1;
    }
    BPoint cell;
    if (!SheetCellAt(painter, SheetViewPoint(painter, painter->getScreenWidth() - 1, 0), cell)) {
        return col;
    }
    return std::max(cell.x, col);
}

// With a point: from the cell under it on to the sheet's last row, the columns from its
// own to the view's last. False when the point meets no cell of the view.
bool SpanAtPoint(Painter* painter, int32_t x, int32_t y, SheetSpan& span)
{
    BPoint cell;
    if (!OnScreen(painter, x, y) || !SheetCellAt(painter, SheetViewPoint(painter, x, y), cell)) {
        return false;
    }
    span.row = cell.y;
    span.col = span.leftCol = cell.x;
    span.lastCol = ViewLastCol(painter, cell.x);
    return true;
}

// With a region: the rows and columns of the cells it meets on the screen, however it was
// dragged. False when it meets none.
bool SpanOfRegion(Painter* painter, int32_t x1, int32_t y1, int32_t x2, int32_t y2, SheetSpan& span)
{
    const int32_t right = painter->getScreenWidth() - 1;
    const int32_t bottom = painter->getScreenHeight() - 1;
    const int32_t left = std::min(x1, x2);
    const int32_t top = std::min(y1, y2);
    if (std::max(x1, x2) < 0 || std::max(y1, y2) < 0 || left > right || top > bottom) {
        return false;
    }
    const ViewPoint high =
        SheetViewPoint(painter, std::min(std::max(x1, x2), right), std::min(std::max(y1, y2), bottom));
    ViewPoint low = SheetViewPoint(painter, std::max(left, 0), std::max(top, 0));
    // A corner before the view's (a page narrower than the screen) starts at it.
    low = {std::max<int64_t>(low.x, 0), std::max<int64_t>(low.y, 0)};
    BPoint first;
    BPoint last;
    if (!SheetCellAt(painter, low, first) || !SheetCellAt(painter, high, last)) {
        return false;
    }
    span.row = first.y;
    span.col = span.leftCol = first.x;
    span.lastRow = last.y;
    span.lastCol = last.x;
    return true;
}

// A sheet's piece delivered: its cells marked, the view on its first cell, the end kept.
void DeliverSheetPiece(Painter* painter, uint16_t options, const SheetPiece& piece)
{
    for (const TakenCells& taken : piece.cells) {
        if ((options & kExtractMark) != 0 && taken.to > taken.from) {
            taken.cell->AddSearchIndex(taken.from, taken.to - 1);
        }
    }
    if ((options & kExtractScroll) != 0 && !piece.cells.empty()) {
        painter->sheetTopRow = piece.cells.front().row;
        painter->sheetLeftCol = piece.cells.front().col;
    }
    int32_t* at = g_FennikThreadAtom.internalStringPositions;
    g_FennikThreadAtom.internalStringPage = static_cast<int32_t>(painter->curPage);
    at[kEndRow] = piece.endRow;
    at[kEndCol] = piece.endCol;
    at[kEndChar] = std::max(piece.endChar, 0);
}

}  // namespace

void setInternalStringPos(Painter* painter, BString& piece, int object, int runIndex, uint16_t character, KDWText* run,
                          int charIndex, const KDWTextLine* line, int32_t& smallestX, int32_t& smallestY, int mark)
{
    piece += BChar(character == kNoBreakSpaceUnit ? kLineFeedUnit : character);
    if (mark != 0 && run != nullptr && static_cast<uint32_t>(charIndex) < run->marks.count()) {
        run->marks.SetAt(static_cast<uint32_t>(charIndex), 2);
        int32_t* at = g_FennikThreadAtom.internalStringPositions;
        if (at[kStartObject] < 0) {
            at[kStartObject] = object;
            at[kStartRun] = runIndex;
            at[kStartChar] = charIndex;
        }
    }
    if (line == nullptr) {
        return;
    }
    const int32_t left = twips2DeviceX(line->x, painter->zoom, painter->dpiX);
    const int32_t top = twips2DeviceY(line->y, painter->zoom, 0, painter->dpiY);
    if (smallestX < 0 || left < smallestX) {
        smallestX = left;
    }
    if (smallestY < 0 || top < smallestY) {
        smallestY = top;
    }
}

int sendInternalString_Painter(Painter* painter, uint16_t options, int32_t limit, int mode, int32_t x1, int32_t y1,
                               int32_t x2, int32_t y2, FennikResultCallback callback)
{
    if (painter == nullptr || painter->doc == nullptr || painter->page == nullptr ||
        painter->filterMode == kExtractPictureFilterMode) {
        return 0;
    }
    const bool reset = options == kExtractReset || limit == 0;
    const bool fromTap = !reset && (options & kExtractLineByLine) == 0 && mode == kExtractFromStart;
    const bool inRegion = fromTap && (options & kExtractRegion) != 0;
    const bool atPoint = fromTap && !inRegion && (options & kExtractAtPoint) != 0;
    painter->doc->ResetFindMark(painter->page, 1);
    resetFindEvent(painter, 1);
    if (reset || g_FennikThreadAtom.internalStringPage != static_cast<int32_t>(painter->curPage)) {
        ResetReading();
    }
    Piece piece;
    SheetPiece cells;
    const bool sheet = !reset && ReadSheet(painter) != nullptr;
    if (sheet) {
        SheetSpan span;
        if (!inRegion && !atPoint) {
            ReadSheetPiece(painter, options, limit, mode, cells);
        } else if (inRegion ? SpanOfRegion(painter, x1, y1, x2, y2, span) : SpanAtPoint(painter, x1, y1, span)) {
            // Read on this page only: a span without text gives an empty piece.
            CollectSheet(ReadSheet(painter), options, limit, span, cells);
        }
        piece.text = cells.text;
        piece.cut = cells.cut;
    } else if (!reset) {
        if (mode == kExtractPrevious && g_FennikThreadAtom.internalStringPositions[kEndObject] >= 0) {
            StepBack(painter, options, limit);
        }
        TextPosition start = StartOf(mode, (options & kExtractLineByLine) != 0);
        if (inRegion) {
            Region region{x1, y1, x2, y2};
            if (ToPage(painter, region.x1, region.y1) && ToPage(painter, region.x2, region.y2)) {
                CollectRegion(painter, options, limit, region, piece);
            }
        } else if (atPoint) {
            // Nothing under the point: an empty piece, the reading where it was.
            if (StartAtPoint(painter, x1, y1, start)) {
                CollectPage(painter, options, limit, start, piece);
            }
        } else {
            while (!CollectPage(painter, options, limit, start, piece) && piece.text.isEmpty() && NextPage(painter)) {
                start = {};
            }
        }
    }
    // Encoded before the position moves on: a failure here leaves the piece to be asked again.
    Utf8Payload payload;
    if (!Encode(piece, payload)) {
        return 0;
    }
    if (piece.text.isEmpty()) {
        painter->doc->ResetFindMark(painter->page, 1);
        ResetReading();
    } else if (sheet) {
        DeliverSheetPiece(painter, options, cells);
    } else {
        if ((options & kExtractScroll) != 0) {
            ScrollTo(painter, piece);
        }
        RecordReached(painter, piece);
    }
    SendPainterReport(callback, kInternalStringReportRequest, kInternalStringReportType, &payload.piece);
    if (painter->bitmapExtMap != nullptr) {
        painter->bitmapExtMap->ReleaseDrawComplete();
    }
    return 1;
}

int B_SendInternalString(Painter* painter, uint16_t options, int32_t limit, int mode, int32_t x1, int32_t y1,
                         int32_t x2, int32_t y2, FennikResultCallback callback)
{
    if (PainterEngineBusy()) {
        return 0;
    }
    if (limit == 0) {
        options = kExtractReset;
    }
    int result = 0;
    FennikPMTTryHelper attempt(Tqcontext);
    if (attempt.Try(
            [&] { result = sendInternalString_Painter(painter, options, limit, mode, x1, y1, x2, y2, callback); })) {
        return 0;
    }
    return result;
}
