// Word navigation: the page's runs split into words at the separators, each word measured
// against the point or the current word, and the chosen one selected.
#include <algorithm>
#include <climits>
#include <cstdlib>
#include <iterator>

#include "kdw_find_lines.h"

#include "model/kdw_sheet.h"
#include "rt/engine_context.h"

using kdw_find::SearchedLine;
using Place = TqFindWordStruct::Place;
using Word = TqFindWordStruct::Word;

namespace {

struct UnitRange {
    uint16_t first;
    uint16_t last;
};

// The units that end a word, in ascending order.
constexpr UnitRange kSeparators[] = {
    {0x000A, 0x000A}, {0x000D, 0x000D}, {0x0020, 0x002F}, {0x003A, 0x0040}, {0x005B, 0x0060}, {0x007B, 0x00BB},
    {0x0900, 0x0900}, {0x0D0A, 0x0D0A}, {0x200C, 0x266B}, {0x266D, 0x266D}, {0x3001, 0x3003}, {0x3008, 0x3015},
    {0x301D, 0x301D}, {0x301F, 0x301F}, {0x308E, 0x308E}, {0x3231, 0x3232}, {0x3239, 0x3239}, {0x32A4, 0x32A8},
    {0x3303, 0x3303}, {0x330D, 0x330D}, {0x3314, 0x3314}, {0x3318, 0x3318}, {0x3322, 0x3323}, {0x3326, 0x3327},
    {0x332B, 0x332B}, {0x3336, 0x3336}, {0x333B, 0x333B}, {0x3349, 0x334A}, {0x334D, 0x334D}, {0x3351, 0x3351},
    {0x3357, 0x3357}, {0x337B, 0x337E}, {0x338E, 0x338F}, {0x339C, 0x339E}, {0x33A1, 0x33A1}, {0x33C4, 0x33C4},
    {0x33CD, 0x33CD}, {0x4EDD, 0x4EDD}, {0x5B00, 0x5B00}, {0xFF01, 0xFF0F}, {0xFF1A, 0xFF20}, {0xFF3B, 0xFF40},
    {0xFF5B, 0xFF5E}, {0xFFE0, 0xFFE6},
};

bool Before(const Place& a, const Place& b)
{
    if (a.line != b.line) {
        return a.line < b.line;
    }
    return a.run != b.run ? a.run < b.run : a.unit < b.unit;
}

bool Contains(const int32_t* r, int x, int y) { return x >= r[0] && x < r[2] && y >= r[1] && y < r[3]; }

// Coordinates come from the page stream, so their sums are taken in 64 bits and held to
// the 32-bit range the word rectangles keep: a line at the edge of that range, or cells
// whose sizes add up past it, give boxes at the edge instead of wrapping round.
int32_t Clamped(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The rectangle of a unit of the struct's current run or cell, in page twips: the line's
// (or cell's) height, and across it the unit's own extent where the run records one, else
// an even share of the line's width.
void UnitBox(const TqFindWordStruct& w, KDWBitmapFontText* glyphs, int unit, int32_t* box)
{
    int64_t left = w.lineBox[0];
    int64_t width = int64_t{w.lineBox[2]} - w.lineBox[0];
    box[1] = w.lineBox[1];
    box[3] = w.lineBox[3];
    // Below 2^31 units each, so the products stay below 2^63.
    int64_t total = std::max(w.lineLength, 1);
    int64_t at = std::clamp<int64_t>(int64_t{w.lineOffset} + unit, 0, total - 1);
    box[0] = Clamped(left + width * at / total);
    box[2] = Clamped(left + width * (at + 1) / total);
    KDWText* run = w.run;
    auto u = static_cast<uint32_t>(unit);
    if (run != nullptr && run->positions.count() > u + 1) {
        box[0] = Clamped(left + run->positions[u]);
        box[2] = Clamped(left + run->positions[u + 1]);
    } else if (glyphs != nullptr && glyphs->origins.count() > u) {
        box[0] = Clamped(left + glyphs->origins[u].x);
        box[2] = Clamped(glyphs->origins.count() > u + 1 ? left + glyphs->origins[u + 1].x : left + width);
    }
}

void Widen(int32_t* r, const int32_t* box)
{
    r[0] = std::min(r[0], box[0]);
    r[1] = std::min(r[1], box[1]);
    r[2] = std::max(r[2], box[2]);
    r[3] = std::max(r[3], box[3]);
}

// Adds a unit's box to the word: a new rectangle for a new line while there is room, else
// the last rectangle grows.
void AddBox(Word& word, int line, const int32_t* box)
{
    if (word.rectCount > 0 && (word.rectLine == line || word.rectCount == TqFindWordStruct::kMaxRects)) {
        Widen(word.rects[word.rectCount - 1], box);
    } else {
        std::copy(box, box + 4, word.rects[word.rectCount++]);
    }
    word.rectLine = line;
}

int64_t CentreX(const int32_t* r) { return (static_cast<int64_t>(r[0]) + r[2]) / 2; }

// Whether the finished word beats the struct's choice so far, for the kind.
bool Better(TqFindWordStruct& w, int64_t* distance)
{
    const Word& word = w.reading;
    const int32_t* first = word.rects[0];
    Place current{w.current[3], w.current[4], w.current[0]};
    switch (w.direction) {
        case kKDWFindWordAtPoint:
            for (int i = 0; i < word.rectCount; ++i) {
                if (Contains(word.rects[i], w.point[0], w.point[1])) {
                    distance[0] = distance[1] = 0;
                    return w.hasChoice == 0;
                }
            }
            return false;
        case kKDWFindWordDown:
        case kKDWFindWordUp: {
            bool down = w.direction == kKDWFindWordDown;
            bool beyond = down ? word.first.line >= current.line && first[1] > w.reference[1]
                               : word.first.line <= current.line && first[1] < w.reference[1];
            if (!beyond) {
                return false;
            }
            distance[0] = std::llabs(static_cast<int64_t>(first[1]) - w.reference[1]);
            distance[1] = std::llabs(CentreX(first) - w.reference[0]);
            return w.hasChoice == 0 || distance[0] < w.distance[0] ||
                   (distance[0] == w.distance[0] && distance[1] < w.distance[1]);
        }
        case kKDWFindWordPrevious:
            // Words come in page order: the last one before the current word wins.
            distance[0] = distance[1] = 0;
            return Before(word.first, current);
        default: return false;
    }
}

// The word being read is complete: it becomes the choice when it is the better one.
void FinishWord(TqFindWordStruct& w)
{
    if (w.started == 0) {
        return;
    }
    w.started = 0;
    int64_t distance[2] = {};
    if (Better(w, distance)) {
        w.hasChoice = 1;
        w.choice = w.reading;
        w.distance[0] = distance[0];
        w.distance[1] = distance[1];
        w.chosenText = w.word;
    }
}

// One unit of the run the struct looks at: a separator ends the word being read, any other
// unit starts or continues one.
void ReadUnit(TqFindWordStruct& w, KDWBitmapFontText* glyphs, int unit, uint16_t code)
{
    if (KDWIsWordSeparator(code)) {
        FinishWord(w);
        return;
    }
    Place here{w.lineNumber, w.runNumber, unit};
    if (w.started == 0) {
        w.started = 1;
        w.reading = Word{};
        w.reading.first = here;
        w.word = BString();
    }
    w.reading.last = here;
    w.word.append(BChar(code));
    int32_t box[4];
    UnitBox(w, glyphs, unit, box);
    AddBox(w.reading, w.lineNumber, box);
}

// The current word's centre and its row's top: from the selection the last navigation
// left (its first rectangle spans the word's first line), else from the point.
void SetReference(TqFindWordStruct& w, const int32_t* selection, int hitLength)
{
    bool selected = hitLength > 0 && selection[2] > selection[0];
    w.reference[0] = selected ? static_cast<int32_t>(CentreX(selection)) : w.point[0];
    w.reference[1] = selected ? selection[1] : w.point[1];
}

void SetBox(TqFindWordStruct& w, int64_t left, int64_t top, int64_t right, int64_t bottom)
{
    w.lineBox[0] = Clamped(left);
    w.lineBox[1] = Clamped(top);
    w.lineBox[2] = Clamped(right);
    w.lineBox[3] = Clamped(bottom);
}

// A row's height or a column's width in the sheet: its range's size, none when hidden,
// else the sheet's default.
int SheetSize(const KDWSheet* sheet, uint32_t index, bool isRow)
{
    const KDWRCInfo* range = sheet->GetRCInfo(index, isRow);
    if (range != nullptr) {
        return range->hidden != 0 ? 0 : range->size;
    }
    return isRow ? sheet->defaultRowHeight : sheet->defaultColWidth;
}

}  // namespace

bool KDWIsWordSeparator(uint16_t unit)
{
    const UnitRange* end = std::end(kSeparators);
    const UnitRange* at =
        std::lower_bound(std::begin(kSeparators), end, unit, [](const UnitRange& r, uint16_t u) { return r.last < u; });
    return at != end && at->first <= unit;
}

int KDWDoc::findwordKDWText(TqFindWordStruct& word)
{
    if (KDWCell* cell = word.cell) {
        // A cell's text is a word list of its own: no word runs on into the next cell.
        for (uint32_t i = 0; i < cell->text.length(); ++i) {
            ReadUnit(word, nullptr, static_cast<int>(i), cell->text.at(i).unicode);
        }
        FinishWord(word);
    }
    KDWText* run = word.run;
    for (uint32_t i = 0; run != nullptr && i < run->chars.count(); ++i) {
        ReadUnit(word, nullptr, static_cast<int>(i), run->chars[i]);
    }
    return word.hasChoice != 0 && word.direction == kKDWFindWordAtPoint ? 1 : 0;
}

int KDWDoc::findwordKDWBitmapFontText(KDWBitmapFontText* run, BString text, int length, char& started, int& from,
                                      int& count, int& found, BString& word, KDWFindWordDirectionType direction, int x,
                                      int y)
{
    TqFindWordStruct* w = activeWord_;
    if (run == nullptr || w == nullptr) {
        return 0;
    }
    w->direction = static_cast<int8_t>(direction);
    w->point[0] = x;
    w->point[1] = y;
    w->run = nullptr;
    int n = std::min(length, static_cast<int>(text.isEmpty() ? run->chars.count() : text.length()));
    for (int i = std::max(from, 0); i < n; ++i) {
        uint16_t code =
            text.isEmpty() ? run->chars[static_cast<uint32_t>(i)] : text.at(static_cast<uint32_t>(i)).unicode;
        ReadUnit(*w, run, i, code);
    }
    started = static_cast<char>(w->started);
    from = w->started != 0 && w->reading.first.run == w->runNumber ? w->reading.first.unit : 0;
    count = static_cast<int>(w->word.length());
    word = w->word;
    found = w->hasChoice;
    return found != 0 && direction == kKDWFindWordAtPoint ? 1 : 0;
}

int KDWDoc::FindWord(KDWPage* page, unsigned char kind, int x, int y, char reflow)
{
    if (page == nullptr || kind > kKDWFindWordAtPoint) {
        return 0;
    }
    TqFindWordStruct w;
    w.direction = static_cast<int8_t>(kind);
    w.current[0] = hitPos;
    w.current[1] = hitLength;
    w.current[2] = cellRow;
    w.current[3] = lineIndex;
    w.current[4] = runIndex;
    w.point[0] = x;
    w.point[1] = y;
    w.reflow = reflow;
    SetReference(w, selection, hitLength);
    KDWSheet* grid = kdw_find::IsGridPage(page, 0) ? page->GetSheet() : nullptr;
    activeWord_ = &w;
    if (grid != nullptr) {
        WalkWordsOfGrid(grid, w);
    } else {
        WalkWordsOfLines(page, w);
    }
    activeWord_ = nullptr;
    if (w.hasChoice == 0) {
        return 0;
    }
    SelectWord(page, grid, w);
    return 1;
}

// The lines' runs in page order; a word runs on from run to run and line to line until a
// separator ends it.
void KDWDoc::WalkWordsOfLines(KDWPage* page, TqFindWordStruct& w)
{
    bool decided = false;
    for (int i = 0; i < page->GetDataSize() && !decided; ++i) {
        SearchedLine line = SearchedLine::At(page, i, false);
        if (!line.Exists()) {
            continue;
        }
        KDWData* object = line.Object();
        // A text line's y is its bottom edge, as the page draws it; a glyph line's its top.
        int64_t left = object->GetX(w.reflow);
        int64_t height = object->GetHeight(w.reflow);
        int64_t top = object->GetY(w.reflow) - (line.TextLine() != nullptr ? height : 0);
        SetBox(w, left, top, left + object->GetWidth(w.reflow), top + height);
        w.lineNumber = i;
        w.lineOffset = 0;
        w.lineLength = line.Length();
        if (KDWTextLine* text = line.TextLine()) {
            for (uint32_t r = 0; r < text->runs.count() && !decided; ++r) {
                w.run = text->runs[r];
                w.runNumber = static_cast<int>(r);
                decided = findwordKDWText(w) != 0;
                w.lineOffset += w.run != nullptr ? static_cast<int>(w.run->marks.count()) : 0;
            }
            continue;
        }
        KDWBitmapFontTextLine* glyphs = line.GlyphLine();
        for (uint32_t r = 0; r < glyphs->runs.count() && !decided; ++r) {
            KDWBitmapFontText* run = glyphs->runs[r];
            char started = 0;
            int from = 0;
            int count = 0;
            int found = 0;
            BString word;
            w.runNumber = static_cast<int>(r);
            decided = run != nullptr &&
                      findwordKDWBitmapFontText(run, BString(), static_cast<int>(run->chars.count()), started, from,
                                                count, found, word, static_cast<KDWFindWordDirectionType>(w.direction),
                                                w.point[0], w.point[1]) != 0;
            w.lineOffset += run != nullptr ? static_cast<int>(run->chars.count()) : 0;
        }
    }
    if (!decided) {
        FinishWord(w);
    }
}

// The cells row by row in place of runs, each laid out from the sheet's row heights and
// column widths below and right of the sheet's own corner.
void KDWDoc::WalkWordsOfGrid(KDWSheet* sheet, TqFindWordStruct& w)
{
    int64_t top = sheet->GetY(w.reflow);
    bool decided = false;
    for (uint32_t r = 0; r < sheet->rows.count() && !decided; ++r) {
        int64_t height = SheetSize(sheet, r, true);
        KDWRow* row = sheet->rows[r];
        int64_t left = sheet->GetX(w.reflow);
        for (uint32_t c = 0; row != nullptr && c < row->cells.count() && !decided; ++c) {
            int64_t width = SheetSize(sheet, c, false);
            if (KDWCell* cell = row->cells[c]) {
                SetBox(w, left, top, left + width, top + height);
                w.cell = cell;
                w.run = nullptr;
                w.lineNumber = static_cast<int32_t>(r);
                w.runNumber = static_cast<int32_t>(c);
                w.lineOffset = 0;
                w.lineLength = static_cast<int32_t>(cell->text.length());
                decided = findwordKDWText(w) != 0;
            }
            left += width;
        }
        top += height;
    }
    w.cell = nullptr;
}

// The chosen word becomes the current one: its units get mark 2 (the previous word's lose
// theirs), or on a grid its cell's current range; the walk's next call starts from it, and
// its range is kept for ResetFindMark.
void KDWDoc::SelectWord(KDWPage* page, KDWSheet* grid, TqFindWordStruct& w)
{
    const Word& chosenWord = w.choice;
    Place first = chosenWord.first;
    Place last = chosenWord.last;
    if (grid != nullptr) {
        for (uint32_t r = 0; r < grid->rows.count(); ++r) {
            for (uint32_t c = 0; grid->rows[r] != nullptr && c < grid->rows[r]->cells.count(); ++c) {
                if (KDWCell* cell = grid->rows[r]->cells[c]) {
                    cell->SetSearchIndex(-1, -1);
                }
            }
        }
        grid->rows[first.line]->cells[first.run]->SetSearchIndex(first.unit, last.unit);
        cellRow = first.line;
        cellColumn = first.run;
    }
    for (int i = 0; grid == nullptr && i < page->GetDataSize(); ++i) {
        SearchedLine line = SearchedLine::At(page, i, false);
        line.MarkWhere([](int, int, int8_t mark) { return mark == 2; }, 0);
        line.MarkWhere(
            [&](int run, int unit, int8_t) {
                Place here{i, run, unit};
                return !Before(here, first) && !Before(last, here);
            },
            2);
    }
    w.chosen[0] = first.line;
    w.chosen[1] = first.run;
    w.chosen[2] = first.unit;
    w.chosen[3] = last.line;
    w.chosen[4] = last.run;
    std::copy(chosenWord.rects[0], chosenWord.rects[0] + 4, w.rect);
    lineIndex = first.line;
    runIndex = first.run;
    hitPos = first.unit;
    hitLength = static_cast<int32_t>(w.chosenText.length());
    std::copy(chosenWord.rects[0], chosenWord.rects[0] + 4, selection);
    std::fill(selectionExtra, selectionExtra + 4, 0);
    if (chosenWord.rectCount > 1) {
        std::copy(chosenWord.rects[1], chosenWord.rects[1] + 4, selectionExtra);
    }
    selectedWord = w.chosenText;
    // The range ResetFindMark keeps: lines and runs as a box; units only within one run.
    bool oneRun = first.line == last.line && first.run == last.run;
    int32_t* kept = g_FennikThreadAtom.internalStringPositions;
    kept[0] = first.line;
    kept[1] = last.line;
    kept[2] = std::min(first.run, last.run);
    kept[3] = std::max(first.run, last.run) + 1;
    kept[4] = oneRun ? first.unit : 0;
    kept[5] = oneRun ? last.unit + 1 : INT32_MAX;
}
