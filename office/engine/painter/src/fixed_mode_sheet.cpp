#include "painter/fixed_mode_sheet.h"

#include <algorithm>

#include "ebase/tq_units.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_template.h"
#include "model/kdw_text.h"
#include "painter/draw_templates.h"
#include "painter/sheet_cells.h"
#include "rt/try_frame.h"
#include "fixed_mode_kinds.h"

namespace {

constexpr uint16_t kLineEndNoBreak = 0xA0;
constexpr int kLongestJoinedLine = 19;

bool TextOnlyView(const Painter* painter) { return (painter->viewFlags & kViewTextOnly) != 0; }

bool IsSheetPicture(const KDWData* object)
{
    if (object == nullptr || const_cast<KDWData*>(object)->GetType() != kKDWTemplate) {
        return false;
    }
    const int16_t kind = static_cast<const KDWTemplate*>(object)->shapeType;
    return kind == kReflowPictureFrame || kind == kReflowSheetPicture;
}

bool Hidden(const KDWSheet& sheet, uint32_t index, bool isRow)
{
    const KDWRCInfo* info = sheet.GetRCInfo(index, isRow);
    return info != nullptr && info->hidden != 0;
}

bool RowHasText(const KDWSheet& sheet, uint32_t row)
{
    if (sheet.rows[row] == nullptr || Hidden(sheet, row, true)) {
        return false;
    }
    const KDWRow& cells = *sheet.rows[row];
    for (uint32_t column = 0; column < cells.cells.count(); ++column) {
        const KDWCell* cell = cells.cells[column];
        if (cell != nullptr && !cell->text.isEmpty() && !Hidden(sheet, column, false)) {
            return true;
        }
    }
    return false;
}

// The row's text: each non-empty cell of a shown column followed by one space; empty for
// a hidden row.
BString RowText(const KDWSheet& sheet, uint32_t row)
{
    BString text;
    if (!RowHasText(sheet, row)) {
        return text;
    }
    const KDWRow& cells = *sheet.rows[row];
    for (uint32_t column = 0; column < cells.cells.count(); ++column) {
        const KDWCell* cell = cells.cells[column];
        if (cell == nullptr || cell->text.isEmpty() || Hidden(sheet, column, false)) {
            continue;
        }
        text += cell->text;
        text += BChar(u' ');
    }
    return text;
}

// Puts an object into the converted list; false (the object left where it was) when the
// list is full.
bool Take(ReflowObjectList& list, int& index, KDWData* object, bool made = false)
{
    if (object == nullptr || index >= list.capacity) {
        return false;
    }
    list.made[index] = made ? 1 : 0;
    list.objects[index++] = object;
    return true;
}

// A run's per-character arrays as a working copy: appends go to the copy, and only a copy
// that got everything replaces the run's own, so that a refused allocation leaves the run
// as it was.
struct TextRunCopy {
    explicit TextRunCopy(const KDWText& run) : chars(run.chars), marks(run.marks) { marks.resize(chars.count()); }
    void Add(uint16_t c, int8_t mark)
    {
        if (chars.Add(c) == nullptr || marks.Add(mark) == nullptr) {
            TqTerminate();
        }
    }
    void Append(const KDWText& from)
    {
        for (uint32_t i = 0; i < from.chars.count(); ++i) {
            if (from.chars[i] != 0) {
                Add(from.chars[i], i < from.marks.count() ? from.marks[i] : 0);
            }
        }
    }
    // The measured widths and rectangles no longer match the characters, so they go.
    void Commit(KDWText& run) const
    {
        run.chars = chars;
        run.marks = marks;
        run.advances.resize(0);
        run.charRects.resize(0);
        run.charCount = static_cast<int16_t>(std::min<uint32_t>(chars.count(), INT16_MAX));
    }
    BArray<uint16_t> chars;
    BArray<int8_t> marks;
};

struct BitmapRunCopy {
    explicit BitmapRunCopy(const KDWBitmapFontText& run)
        : chars(run.chars), glyphIds(run.glyphIds), origins(run.origins), extents(run.extents), marks(run.marks)
    {
        const uint32_t n = chars.count();
        glyphIds.resize(n);
        origins.resize(n);
        extents.resize(n);
        marks.resize(n);
    }
    void Add(uint16_t c, uint16_t glyph, tagKDWPoint16 origin, tagKDWPoint16 extent, int8_t mark)
    {
        if (chars.Add(c) == nullptr || glyphIds.Add(glyph) == nullptr || origins.Add(origin) == nullptr ||
            extents.Add(extent) == nullptr || marks.Add(mark) == nullptr) {
            TqTerminate();
        }
    }
    void Add(uint16_t c, int8_t mark) { Add(c, 0, {0, 0}, {0, 0}, mark); }
    void Append(const KDWBitmapFontText& from)
    {
        for (uint32_t i = 0; i < from.chars.count(); ++i) {
            if (from.chars[i] == 0) {
                continue;
            }
            Add(from.chars[i], i < from.glyphIds.count() ? from.glyphIds[i] : 0,
                i < from.origins.count() ? from.origins[i] : tagKDWPoint16{0, 0},
                i < from.extents.count() ? from.extents[i] : tagKDWPoint16{0, 0},
                i < from.marks.count() ? from.marks[i] : 0);
        }
    }
    void Commit(KDWBitmapFontText& run) const
    {
        run.chars = chars;
        run.glyphIds = glyphIds;
        run.origins = origins;
        run.extents = extents;
        run.marks = marks;
        run.count = static_cast<int16_t>(std::min<uint32_t>(chars.count(), INT16_MAX));
    }
    BArray<uint16_t> chars;
    BArray<uint16_t> glyphIds;
    BArray<tagKDWPoint16> origins;
    BArray<tagKDWPoint16> extents;
    BArray<int8_t> marks;
};

template <class Run>
struct RunCopyOf;
template <>
struct RunCopyOf<KDWText> {
    using Type = TextRunCopy;
};
template <>
struct RunCopyOf<KDWBitmapFontText> {
    using Type = BitmapRunCopy;
};

// The runs [first, end) of `from` appended to `to`, each after a space when asked.
template <class Run>
void AppendRuns(Run& to, const BArray<Run*>& from, uint32_t first, bool spaced)
{
    typename RunCopyOf<Run>::Type copy(to);
    for (uint32_t r = first; r < from.count(); ++r) {
        if (from[r] == nullptr) {
            continue;
        }
        if (spaced) {
            copy.Add(u' ', 0);
        }
        copy.Append(*from[r]);
    }
    copy.Commit(to);
}

template <class Line>
Line* Collapse(Line* line)
{
    if (line == nullptr || line->runs.count() == 0 || line->runs[0] == nullptr) {
        return nullptr;
    }
    AppendRuns(*line->runs[0], line->runs, 1, false);
    for (uint32_t r = 1; r < line->runs.count(); ++r) {
        KDWDelete(line->runs[r]);
        line->runs[r] = nullptr;
    }
    line->runs.resize(1);
    return line;
}

template <class Line>
Line* Append(Line* line, Line* previous)
{
    if (line == nullptr || previous == nullptr || line->runs.count() == 0 || previous->runs.count() == 0 ||
        previous->runs[0] == nullptr) {
        return nullptr;
    }
    AppendRuns(*previous->runs[0], line->runs, 0, true);
    KDWDelete(line);
    return previous;
}

KDWTextLine* NewRowLine(const BString& text, int32_t y)
{
    auto* line = KDWNew<KDWTextLine>();
    auto* run = line != nullptr ? KDWNew<KDWText>() : nullptr;
    if (run == nullptr || line->runs.Add(run) == nullptr) {
        KDWDelete(run);
        KDWDelete(line);
        return nullptr;
    }
    for (uint32_t i = 0; i < text.length(); ++i) {
        if (run->chars.Add(text.at(i).unicode) == nullptr) {
            KDWDelete(line);
            return nullptr;
        }
    }
    run->ResizeMark();
    line->y = y;
    return line;
}

int RowLineCount(const KDWSheet& sheet)
{
    int n = 0;
    for (uint32_t row = 0; row < sheet.rows.count(); ++row) {
        n += RowHasText(sheet, row) ? 1 : 0;
    }
    return n;
}

}  // namespace

bool HaveFinshPoint(const KDWTextLine* line)
{
    if (line == nullptr || line->runs.count() == 0) {
        return false;
    }
    const KDWText* last = line->runs[line->runs.count() - 1];
    return last != nullptr && last->chars.count() > 0 && last->chars[last->chars.count() - 1] == kLineEndNoBreak;
}

KDWTextLine* GetNewTextLine(KDWTextLine* line) { return Collapse(line); }

KDWBitmapFontTextLine* GetNewTextLineFromBitmapTextLine(KDWBitmapFontTextLine* line) { return Collapse(line); }

KDWTextLine* AddTextLine(KDWTextLine* line, KDWTextLine* previous) { return Append(line, previous); }

KDWBitmapFontTextLine* AddBitmapFontTextLine(KDWBitmapFontTextLine* line, KDWBitmapFontTextLine* previous)
{
    return Append(line, previous);
}

int makeObjectsSize(Painter*, KDWPage* page)
{
    if (page == nullptr) {
        return 0;
    }
    int n = page->GetDataSize();
    for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
        KDWData* object = page->dataObjects[i];
        if (object != nullptr && object->GetType() == kKDWSheet) {
            n += RowLineCount(*static_cast<KDWSheet*>(object));
        }
    }
    return n;
}

int makeFixedmodeObjectsInRow_Painter(Painter* painter, KDWPage* page, KDWSheet*, ReflowObjectList& list, int index,
                                      int* scan, int firstRow, int endRow)
{
    if (firstRow == endRow || page == nullptr || scan == nullptr) {
        return index;
    }
    const BPairPoint dpi(painter->dpiX, painter->dpiY);
    for (; *scan < page->GetDataSize(); ++*scan) {
        KDWData*& slot = page->dataObjects[static_cast<uint32_t>(*scan)];
        if (!IsSheetPicture(slot) || TextOnlyView(painter)) {
            continue;
        }
        const BPoint topLeft(twips2DeviceX(slot->x, painter->zoom, painter->dpiX),
                             twips2DeviceY(slot->y, painter->zoom, 0, painter->dpiY));
        const int32_t row = CoodCalcSheet::GetTwipPtCell(page, ExtCellInfo{}, topLeft, dpi, painter->zoom).cell.y;
        if (row < firstRow || row >= endRow || !Take(list, index, slot)) {
            break;
        }
        slot = nullptr;
    }
    return index;
}

int makeFixedmodeObjectsFromSheet_Painter(Painter* painter, KDWPage* page, KDWSheet* sheet, ReflowObjectList& list,
                                          int index)
{
    if (sheet == nullptr) {
        return index;
    }
    int scan = 0;
    int previousRow = 0;
    for (uint32_t row = 0; row < sheet->rows.count(); ++row) {
        const BString text = RowText(*sheet, row);
        if (text.isEmpty()) {
            continue;
        }
        KDWTextLine* line = NewRowLine(text, sheet->y + static_cast<int32_t>(row));
        if (line == nullptr) {
            break;
        }
        if (!Take(list, index, line, true)) {
            KDWDelete(line);
            break;
        }
        index = makeFixedmodeObjectsInRow_Painter(painter, page, sheet, list, index, &scan, previousRow,
                                                  static_cast<int>(row));
        previousRow = static_cast<int>(row);
    }
    return index;
}

namespace {

bool MayJoin(const KDWTextLine& before, const KDWTextLine& line)
{
    return before.bidiRuns.count() == 0 && line.bidiRuns.count() == 0 &&
           before.GetTotalTextLength() <= kLongestJoinedLine && !HaveFinshPoint(&before);
}

bool MayJoin(const KDWBitmapFontTextLine& before, const KDWBitmapFontTextLine&)
{
    return before.GetTotalTextLength() <= kLongestJoinedLine;
}

// A line joins the previous line of its kind when that one is short enough; otherwise its
// runs are collapsed and it is taken, the line the next ones may join. A line without runs
// stays behind (and goes with the old list).
template <class Line>
void TakeLine(ReflowObjectList& list, int& index, KDWData*& slot, KDWData*& previous, Line* line)
{
    if (line->runs.count() == 0) {
        return;
    }
    auto* before =
        previous != nullptr && previous->GetType() == line->GetType() ? static_cast<Line*>(previous) : nullptr;
    if (before != nullptr && MayJoin(*before, *line)) {
        Append(line, before);  // deletes the line once it joined
        slot = nullptr;
    } else if (Take(list, index, Collapse(line))) {
        slot = nullptr;
        previous = line;
    }
}

}  // namespace

int makeFixedmodeObjects_Painter(Painter* painter, KDWPage* page, ReflowObjectList& list, int start)
{
    if (painter == nullptr || page == nullptr || list.objects == nullptr || list.made == nullptr) {
        return start;
    }
    int index = start;
    KDWData* previous = nullptr;  // the line the next short line may join
    for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
        KDWData*& slot = page->dataObjects[i];
        KDWData* object = slot;
        if (object == nullptr) {
            continue;
        }
        switch (object->GetType()) {
            case kKDWTextLine: TakeLine(list, index, slot, previous, static_cast<KDWTextLine*>(object)); break;
            case kKDWBitmapFontTextLine:
                TakeLine(list, index, slot, previous, static_cast<KDWBitmapFontTextLine*>(object));
                break;
            case kKDWImageInfo:
            case kKDWCacheImageInfo:
            case kKDWBookMark:
            case kKDWTemplate:
                if ((object->GetType() == kKDWBookMark || !TextOnlyView(painter)) &&
                    (object->GetType() != kKDWTemplate || IsSheetPicture(object)) && Take(list, index, object)) {
                    slot = nullptr;
                }
                break;
            case kKDWSheet:
                // The sheet stays in the page's list while its rows are read: the cells of the
                // anchored pictures are found through it.
                if (Take(list, index, object)) {
                    index = makeFixedmodeObjectsFromSheet_Painter(painter, page, static_cast<KDWSheet*>(object), list,
                                                                  index);
                    slot = nullptr;
                }
                break;
            default: break;
        }
    }
    return index;
}

namespace {

// Closes up the null slots of the page's list, keeping the order of what is left.
void CloseUpObjects(KDWPage& page)
{
    uint32_t kept = 0;
    for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
        if (page.dataObjects[i] != nullptr) {
            page.dataObjects[kept++] = page.dataObjects[i];
        }
    }
    page.dataObjects.resize(kept);
}

bool PageHolds(const KDWPage& page, const KDWData* object)
{
    for (uint32_t i = 0; i < page.dataObjects.count(); ++i) {
        if (page.dataObjects[i] == object) {
            return true;
        }
    }
    return false;
}

// A conversion that failed part-way: what it took goes back into the slots it left, in
// the order it was taken, and what it made is freed.
void GiveBack(KDWPage& page, const ReflowObjectList& list)
{
    uint32_t slot = 0;
    for (int i = 0; i < list.capacity; ++i) {
        KDWData* object = list.objects[i];
        if (object == nullptr) {
            continue;
        }
        if (list.made[i] != 0) {
            KDWDelete(object);
            continue;
        }
        if (PageHolds(page, object)) {
            continue;  // taken but not yet moved out (the sheet while its rows are read)
        }
        while (slot < page.dataObjects.count() && page.dataObjects[slot] != nullptr) {
            ++slot;
        }
        page.dataObjects[slot] = object;  // each object taken left a slot
    }
    CloseUpObjects(page);
}

struct ListBlocks {
    ReflowObjectList list;
    ~ListBlocks()
    {
        TqFree(list.objects);
        TqFree(list.made);
    }
};

}  // namespace

int ConvertSheetPage(Painter* painter, KDWPage* page)
{
    const int had = page->GetDataSize();
    const int capacity = makeObjectsSize(painter, page);
    ListBlocks blocks;
    ReflowObjectList& list = blocks.list;
    list.capacity = capacity;
    list.objects = static_cast<KDWData**>(TqCalloc(std::max(capacity, 1), sizeof(KDWData*)));
    list.made = list.objects != nullptr ? static_cast<uint8_t*>(TqCalloc(std::max(capacity, 1), 1)) : nullptr;
    if (list.made == nullptr) {
        return 0;
    }
    int count = 0;
    try {
        // The page's own list grows to the converted size first, so that the objects moved
        // out always have slots to come back to.
        if (page->dataObjects.resize(static_cast<uint32_t>(std::max(had, capacity))) == 0) {
            return 0;
        }
        for (int i = had; i < capacity; ++i) {
            page->dataObjects[static_cast<uint32_t>(i)] = nullptr;
        }
        SortByPosition(page);
        count = makeFixedmodeObjects_Painter(painter, page, list, 0);
    } catch (...) {
        GiveBack(*page, list);
        throw;
    }
    // What the converted page did not take goes with the old list.
    for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
        KDWDelete(page->dataObjects[i]);
        page->dataObjects[i] = nullptr;
    }
    page->sheetIndex = -1;
    for (int i = 0; i < count; ++i) {
        page->dataObjects[static_cast<uint32_t>(i)] = list.objects[i];
        if (list.objects[i]->GetType() == kKDWSheet) {
            page->sheetIndex = i;
        }
    }
    page->dataObjects.resize(static_cast<uint32_t>(count));
    page->sheetConverted = 1;
    return 1;
}
