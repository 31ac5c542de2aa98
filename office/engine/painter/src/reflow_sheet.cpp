#include "painter/reflow_sheet.h"

#include <algorithm>

#include "model/kdw_data.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "painter/painter.h"
#include "painter/reflow_page.h"
#include "rt/mem_pool.h"

namespace {

constexpr uint16_t kReflowNoBreakSpace = 0x00A0;

void AppendChars(KDWText* to, const KDWText& from)
{
    for (uint32_t i = 0; i < from.chars.count(); ++i) {
        if (from.chars[i] != 0) {
            to->chars.Add(from.chars[i]);
        }
    }
}

void Finish(KDWText* run)
{
    run->charCount = static_cast<int16_t>(run->chars.count());
    run->ResizeMark();
}

// A row has text when its shown cells do.
bool RowHasText(const KDWSheet& sheet, uint32_t row) { return !SheetRowReflowText(sheet, row).isEmpty(); }

}  // namespace

int makeObjectsSize(Painter*, KDWPage* page)
{
    int total = page->GetDataSize();
    for (int i = 0; i < page->GetDataSize(); ++i) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(i));
        if (object == nullptr || object->GetType() != kKDWSheet) {
            continue;
        }
        const auto* sheet = static_cast<KDWSheet*>(object);
        for (uint32_t row = 0; row < sheet->GetRowSize(); ++row) {
            total += RowHasText(*sheet, row) ? 1 : 0;
        }
    }
    return total;
}

int32_t makeFixedmodeObjectsFromSheet_Painter(Painter*, KDWPage*, KDWSheet* sheet, KDWData** array, int32_t index,
                                              int32_t capacity)
{
    for (uint32_t row = 0; row < sheet->GetRowSize() && index < capacity; ++row) {
        const BString text = SheetRowReflowText(*sheet, row);
        if (text.isEmpty()) {
            continue;
        }
        auto* line = KDWNew<KDWTextLine>();
        if (line->TextReSize(1) == 0) {
            KDWDelete(line);
            break;
        }
        auto* run = KDWNew<KDWText>();
        line->runs[0] = run;
        for (uint32_t i = 0; i < text.length(); ++i) {
            run->chars.Add(text.at(i).unicode);
        }
        Finish(run);
        array[index++] = line;
    }
    return index;
}

KDWTextLine* GetNewTextLine(KDWTextLine* line)
{
    if (line->GetTextSize() == 0 || line->GetText(0) == nullptr) {
        return nullptr;
    }
    KDWText* first = line->GetText(0);
    for (int r = 1; r < line->GetTextSize(); ++r) {
        if (KDWText* run = line->GetText(r)) {
            AppendChars(first, *run);
            KDWDelete(run);
            line->runs[static_cast<uint32_t>(r)] = nullptr;
        }
    }
    line->TextReSize(1);
    Finish(first);
    return line;
}

KDWTextLine* AddTextLine(KDWTextLine* line, KDWTextLine* previous)
{
    if (line->GetTextSize() == 0 || previous->GetTextSize() == 0 || previous->GetText(0) == nullptr) {
        return nullptr;
    }
    KDWText* into = previous->GetText(0);
    for (int r = 0; r < line->GetTextSize(); ++r) {
        if (const KDWText* run = line->GetText(r)) {
            into->chars.Add(u' ');
            AppendChars(into, *run);
        }
    }
    Finish(into);
    KDWDelete(line);
    return previous;
}

bool HaveFinshPoint(const KDWTextLine* line)
{
    for (int r = line->GetTextSize() - 1; r >= 0; --r) {
        const KDWText* run = line->GetText(r);
        if (run != nullptr && run->chars.count() > 0) {
            return run->chars[run->chars.count() - 1] == kReflowNoBreakSpace;
        }
    }
    return false;
}

namespace {

constexpr int kJoinLimit = 19;  // characters a line may hold and still be joined onto

bool JoinsOnto(KDWTextLine* line, KDWTextLine* previous)
{
    return previous != nullptr && line->bidiRuns.count() == 0 && previous->bidiRuns.count() == 0 &&
           previous->GetTotalTextLength() <= kJoinLimit && !HaveFinshPoint(previous);
}

}  // namespace

int32_t makeFixedmodeObjects_Painter(Painter* painter, KDWPage* page, KDWData** array, int32_t start, int32_t capacity)
{
    const bool textOnly = (painter->viewFlags & kViewTextOnly) != 0;
    int32_t index = start;
    KDWTextLine* previous = nullptr;
    for (uint32_t i = 0; i < page->dataObjects.count() && index < capacity; ++i) {
        KDWData* object = page->dataObjects[i];
        if (object == nullptr) {
            continue;
        }
        const int8_t type = object->GetType();
        if (type == kKDWTextLine) {
            auto* line = static_cast<KDWTextLine*>(object);
            if (line->GetTextSize() == 0) {
                continue;  // dropped with the leftovers
            }
            page->dataObjects[i] = nullptr;
            if (JoinsOnto(line, previous) && AddTextLine(line, previous) != nullptr) {
                continue;
            }
            GetNewTextLine(line);
            array[index++] = line;
            previous = line;
            continue;
        }
        previous = nullptr;
        const bool picture = type == kKDWImageInfo || type == kKDWCacheImageInfo;
        if ((picture && !textOnly) || type == kKDWBookMark || type == kKDWSheet) {
            page->dataObjects[i] = nullptr;
            array[index++] = object;
            if (type == kKDWSheet) {
                index = makeFixedmodeObjectsFromSheet_Painter(painter, page, static_cast<KDWSheet*>(object), array,
                                                              index, capacity);
            }
        }
    }
    return index - start;
}

void ConvertSheetPageForReflow(Painter* painter, KDWPage* page)
{
    if (page->sheetConverted != 0) {
        return;
    }
    const int capacity = makeObjectsSize(painter, page);
    auto** array = static_cast<KDWData**>(TqMalloc(static_cast<int>(sizeof(KDWData*)) * std::max(capacity, 1)));
    if (array == nullptr) {
        return;
    }
    const int32_t count = makeFixedmodeObjects_Painter(painter, page, array, 0, capacity);
    // What was not taken over is dropped; the page then holds the collected objects.
    for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
        KDWDelete(page->dataObjects[i]);
        page->dataObjects[i] = nullptr;
    }
    if (page->DataReSize(count) != 0) {
        for (int32_t i = 0; i < count; ++i) {
            page->dataObjects[static_cast<uint32_t>(i)] = array[i];
        }
    } else {
        for (int32_t i = 0; i < count; ++i) {
            KDWDelete(array[i]);
        }
    }
    TqFree(array);
    page->sheetConverted = 1;
}
