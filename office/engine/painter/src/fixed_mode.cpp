#include "painter/fixed_mode.h"

#include <algorithm>

#include "ebase/tq_units.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "painter/document_globals.h"
#include "painter/fixed_mode_sheet.h"
#include "painter/page_layout.h"
#include "painter/reflow_page.h"
#include "fixed_mode_kinds.h"

namespace {

constexpr int kWorkbookDocument = 10;  // only workbook pages are turned into lines

KDWTextLine* AsTextLine(KDWData* object)
{
    return object != nullptr && object->GetType() == kKDWTextLine ? static_cast<KDWTextLine*>(object) : nullptr;
}

// The lowest a reflowed line's glyphs reach: each shown line's last piece stands on the
// line's bottom, and its glyphs' descent hangs below it (a third of the piece with the
// fonts at hand; half is kept).
int32_t LowestGlyphs(KDWPage* page)
{
    int32_t lowest = 0;
    for (int i = 0; i < page->GetDataSize(); ++i) {
        KDWTextLine* line = AsTextLine(page->dataObjects[static_cast<uint32_t>(i)]);
        if (line == nullptr || line->reflowCount <= 0 || line->mergeState == kLineMergedInto ||
            line->mergeState == kLineMerged || (line->workFlag & kNotReflowed) == kNotReflowed) {
            continue;
        }
        lowest = std::max(lowest, line->GetY(1) + line->GetReflowLineHeight(line->reflowCount - 1) / 2);
    }
    return lowest;
}

}  // namespace

void InitMergedTextline(Painter*, KDWPage* page)
{
    if (page == nullptr) {
        return;
    }
    int removed = 0;
    for (int i = page->GetDataSize() - 1; i >= 0; --i) {
        KDWTextLine* line = AsTextLine(page->dataObjects[static_cast<uint32_t>(i)]);
        if (line == nullptr) {
            continue;
        }
        if (line->mergeState == kLineMergedInto) {
            line->mergeState = 0;
            line->derivedFirst = 255;
        } else if (line->mergeState == kLineMerged || line->mergeState == kLinePiece) {
            KDWDelete(line);
            page->dataObjects[static_cast<uint32_t>(i)] = nullptr;
            ++removed;
        }
    }
    // The reflow appends its lines at the end, so the freed slots are the last ones; a
    // slot in the middle (a page that broke that order) is closed up rather than left null.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < page->dataObjects.count(); ++i) {
        if (page->dataObjects[i] != nullptr) {
            page->dataObjects[kept++] = page->dataObjects[i];
        }
    }
    if (removed > 0) {
        page->dataObjects.resize(kept);
    }
}

void changeObjectsToFixedmode_Painter(Painter* painter, ReflowPositions* positions, int flag)
{
    if (painter == nullptr || painter->page == nullptr) {
        return;
    }
    KDWPage* page = painter->page;
    painter->zoom = static_cast<int16_t>(std::max<int32_t>(painter->zoom, painter->minZoom));
    if (getDocType() == kWorkbookDocument && page->sheetConverted == 0 && ConvertSheetPage(painter, page) == 0) {
        return;
    }
    InitMergedTextline(painter, page);
    const int32_t m3 = Device2twips(3, painter->zoom, painter->dpiX);
    int32_t y = m3;
    int32_t rightEdge = 0;
    ChangePositionInfo(painter, page, &rightEdge, &y, positions, flag);
    y = std::max(y, LowestGlyphs(page));

    const int32_t screenWidth = getRotateDeviceScreenWidth(1, painter->rotation);
    const int32_t screenHeight = getRotateDeviceScreenHeight(1, painter->rotation);
    const BSize size = ReflowPageSize({screenWidth, screenHeight}, painter->zoom, painter->dpiX, rightEdge, y, m3);
    page->property.width = size.width;
    page->property.height = size.height;
    page->reflowed = 1;
    page->reflowZoom = painter->zoom;
    page->reflowScreenWidth = screenWidth;
    page->reflowScreenHeight = screenHeight;
    // In the column the pages around a page whose height changed move with it.
    if (painter->layout != nullptr && painter->layout->displayMode == kContinuousMode) {
        const BSize pixels(ZoomedPixels(size.width, painter->zoom, painter->dpiX),
                           ZoomedPixels(size.height, painter->zoom, painter->dpiY));
        painter->layout->ChangePageSizeForFixedMode(painter->zoom, pixels, page);
    }
}
