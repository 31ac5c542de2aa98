#include "painter/fixed_mode_sheet.h"

#include "ebase/tq_units.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_template.h"
#include "model/kdw_text.h"
#include "painter/draw_templates.h"
#include "painter/sheet_cells.h"
#include "fixed_mode_kinds.h"

namespace {

constexpr uint16_t kLineEndNoBreak = 0xA0;
constexpr int kLongestJoinedLine = 19;  // characters a line may hold and still take the next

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
bool Take(KDWData** objects, int capacity, int& index, KDWData* object)
{
    if (index >= capacity) {
        return false;
    }
    objects[index++] = object;
    return true;
}

// Characters of a text run appended to another with their attribute bytes; `space` first
// when asked. The target's measured widths no longer match its characters, so they go.
bool AppendRun(KDWText& to, const KDWText& from, bool space)
{
    to.ResizeMark();
    if (space && (to.chars.Add(u' ') == nullptr || to.marks.Add(0) == nullptr)) {
        return false;
    }
    for (uint32_t i = 0; i < from.chars.count(); ++i) {
        if (from.chars[i] == 0) {
            continue;
        }
        const int8_t mark = i < from.marks.count() ? from.marks[i] : 0;
        if (to.chars.Add(from.chars[i]) == nullptr || to.marks.Add(mark) == nullptr) {
            return false;
        }
    }
    to.advances.resize(0);
    to.charRects.resize(0);
    to.charCount = static_cast<int16_t>(std::min<uint32_t>(to.chars.count(), INT16_MAX));
    return true;
}

// A bitmap-font run's characters with their glyphs appended to another.
bool AppendRun(KDWBitmapFontText& to, const KDWBitmapFontText& from, bool space)
{
    to.ResizeMark();
    const auto add = [&](uint16_t c, uint16_t glyph, tagKDWPoint16 origin, tagKDWPoint16 extent, int8_t mark) {
        return to.chars.Add(c) != nullptr && to.glyphIds.Add(glyph) != nullptr && to.origins.Add(origin) != nullptr &&
               to.extents.Add(extent) != nullptr && to.marks.Add(mark) != nullptr;
    };
    if (space && !add(u' ', 0, {0, 0}, {0, 0}, 0)) {
        return false;
    }
    for (uint32_t i = 0; i < from.chars.count(); ++i) {
        if (from.chars[i] == 0) {
            continue;
        }
        const uint16_t glyph = i < from.glyphIds.count() ? from.glyphIds[i] : 0;
        const tagKDWPoint16 origin = i < from.origins.count() ? from.origins[i] : tagKDWPoint16{0, 0};
        const tagKDWPoint16 extent = i < from.extents.count() ? from.extents[i] : tagKDWPoint16{0, 0};
        const int8_t mark = i < from.marks.count() ? from.marks[i] : 0;
        if (!add(from.chars[i], glyph, origin, extent, mark)) {
            return false;
        }
    }
    to.count = static_cast<int16_t>(std::min<uint32_t>(to.chars.count(), INT16_MAX));
    return true;
}

template <class Line>
Line* Collapse(Line* line)
{
    if (line == nullptr || line->runs.count() == 0 || line->runs[0] == nullptr) {
        return nullptr;
    }
    auto& first = *line->runs[0];
    for (uint32_t r = 1; r < line->runs.count(); ++r) {
        if (line->runs[r] != nullptr) {
            AppendRun(first, *line->runs[r], false);
        }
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
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        if (line->runs[r] != nullptr) {
            AppendRun(*previous->runs[0], *line->runs[r], true);
        }
    }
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

int makeFixedmodeObjectsInRow_Painter(Painter* painter, KDWPage* page, KDWSheet*, KDWData** objects, int capacity,
                                      int index, int* scan, int firstRow, int endRow)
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
        if (row < firstRow || row >= endRow || !Take(objects, capacity, index, slot)) {
            break;
        }
        slot = nullptr;
    }
    return index;
}

int makeFixedmodeObjectsFromSheet_Painter(Painter* painter, KDWPage* page, KDWSheet* sheet, KDWData** objects,
                                          int capacity, int index)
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
        if (!Take(objects, capacity, index, line)) {
            KDWDelete(line);
            break;
        }
        index = makeFixedmodeObjectsInRow_Painter(painter, page, sheet, objects, capacity, index, &scan, previousRow,
                                                  static_cast<int>(row));
        previousRow = static_cast<int>(row);
    }
    return index;
}

int makeFixedmodeObjects_Painter(Painter* painter, KDWPage* page, KDWData** objects, int capacity, int start)
{
    if (painter == nullptr || page == nullptr || objects == nullptr) {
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
            case kKDWTextLine: {
                auto* line = static_cast<KDWTextLine*>(object);
                auto* before = previous != nullptr && previous->GetType() == kKDWTextLine
                                   ? static_cast<KDWTextLine*>(previous)
                                   : nullptr;
                if (line->runs.count() == 0) {
                    break;
                }
                if (before != nullptr && before->bidiRuns.count() == 0 && line->bidiRuns.count() == 0 &&
                    before->GetTotalTextLength() <= kLongestJoinedLine && !HaveFinshPoint(before)) {
                    slot = nullptr;
                    AddTextLine(line, before);
                } else if (Take(objects, capacity, index, GetNewTextLine(line))) {
                    slot = nullptr;
                    previous = line;
                }
                break;
            }
            case kKDWBitmapFontTextLine: {
                auto* line = static_cast<KDWBitmapFontTextLine*>(object);
                auto* before = previous != nullptr && previous->GetType() == kKDWBitmapFontTextLine
                                   ? static_cast<KDWBitmapFontTextLine*>(previous)
                                   : nullptr;
                if (line->runs.count() == 0) {
                    break;
                }
                if (before != nullptr && before->GetTotalTextLength() <= kLongestJoinedLine) {
                    slot = nullptr;
                    AddBitmapFontTextLine(line, before);
                } else if (Take(objects, capacity, index, GetNewTextLineFromBitmapTextLine(line))) {
                    slot = nullptr;
                    previous = line;
                }
                break;
            }
            case kKDWImageInfo:
            case kKDWCacheImageInfo:
            case kKDWBookMark:
            case kKDWTemplate:
                if ((object->GetType() == kKDWBookMark || !TextOnlyView(painter)) &&
                    (object->GetType() != kKDWTemplate || IsSheetPicture(object)) &&
                    Take(objects, capacity, index, object)) {
                    slot = nullptr;
                }
                break;
            case kKDWSheet:
                // The sheet stays in the page's list while its rows are read: the cells of the
                // anchored pictures are found through it.
                if (Take(objects, capacity, index, object)) {
                    index = makeFixedmodeObjectsFromSheet_Painter(painter, page, static_cast<KDWSheet*>(object),
                                                                  objects, capacity, index);
                    slot = nullptr;
                }
                break;
            default: break;
        }
    }
    return index;
}

int ConvertSheetPage(Painter* painter, KDWPage* page)
{
    const int had = page->GetDataSize();
    const int capacity = makeObjectsSize(painter, page);
    auto** objects = static_cast<KDWData**>(TqCalloc(std::max(capacity, 1), sizeof(KDWData*)));
    // The page's own list grows to the converted size first, so that nothing can fail once
    // objects start moving.
    if (objects == nullptr || page->dataObjects.resize(static_cast<uint32_t>(std::max(had, capacity))) == 0) {
        TqFree(objects);
        page->dataObjects.resize(static_cast<uint32_t>(had));
        return 0;
    }
    for (int i = had; i < capacity; ++i) {
        page->dataObjects[static_cast<uint32_t>(i)] = nullptr;
    }
    SortByPosition(page);
    const int count = makeFixedmodeObjects_Painter(painter, page, objects, capacity, 0);
    // What the converted page did not take goes with the old list.
    for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
        KDWDelete(page->dataObjects[i]);
        page->dataObjects[i] = nullptr;
    }
    page->sheetIndex = -1;
    for (int i = 0; i < count; ++i) {
        page->dataObjects[static_cast<uint32_t>(i)] = objects[i];
        if (objects[i]->GetType() == kKDWSheet) {
            page->sheetIndex = i;
        }
    }
    page->dataObjects.resize(static_cast<uint32_t>(count));
    TqFree(objects);
    page->sheetConverted = 1;
    return 1;
}
