// The selection in view pixels: the shaded inside, the frame round a single range, the fill
// handle at its corner and the header handle beside whole rows or columns; and the report
// the user interface draws its handles from.
#include <algorithm>

#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_controller.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetview/xls_ss_view.h"
#include "sheetview/xls_window_dc.h"
#include "sheetview/xls_wnd_adapter.h"

namespace {

void AddClipped(std::vector<xlsPixelRect>& list, const xlsPixelRect& rect, const xlsPixelRect& clip)
{
    xlsPixelRect clipped = rect.intersect(clip);
    if (!clipped.isEmpty()) {
        list.push_back(clipped);
    }
}

// Every rectangle of the list less the hole: up to four pieces each.
void Subtract(std::vector<xlsPixelRect>& list, const xlsPixelRect& hole)
{
    std::vector<xlsPixelRect> kept;
    for (const xlsPixelRect& r : list) {
        xlsPixelRect cut = r.intersect(hole);
        if (cut.isEmpty()) {
            kept.push_back(r);
            continue;
        }
        const xlsPixelRect pieces[] = {{r.left, r.top, r.right, cut.top - 1},
                                       {r.left, cut.bottom + 1, r.right, r.bottom},
                                       {r.left, cut.top, cut.left - 1, cut.bottom},
                                       {cut.right + 1, cut.top, r.right, cut.bottom}};
        for (const xlsPixelRect& piece : pieces) {
            if (!piece.isEmpty()) {
                kept.push_back(piece);
            }
        }
    }
    list.swap(kept);
}

xlsPixelRect Square(int32_t x, int32_t y, int32_t size) { return {x, y, x + size - 1, y + size - 1}; }

// The ring three pixels wide round r, kept right of the row header and below the column
// header, clipped.
void AddRing(std::vector<xlsPixelRect>& list, const xlsPixelRect& r, const xlsPixelRect& clip, int32_t rowHeaderRight,
             int32_t colHeaderBottom)
{
    constexpr int32_t kWidth = xlsSSView::kFrameWidth;
    const int32_t outerLeft = std::max(r.left - kWidth, rowHeaderRight + 1);
    const int32_t outerTop = std::max(r.top - kWidth, colHeaderBottom + 1);
    const int32_t outerRight = r.right + kWidth;
    const int32_t outerBottom = r.bottom + kWidth;
    AddClipped(list, {outerLeft, outerTop, outerRight, r.top}, clip);
    AddClipped(list, {outerLeft, r.bottom, outerRight, outerBottom}, clip);
    AddClipped(list, {outerLeft, r.top + 1, r.left, r.bottom - 1}, clip);
    AddClipped(list, {r.right, r.top + 1, outerRight, r.bottom - 1}, clip);
}

bool IsEmptyBounds(const xlsPixelRect& r) { return r.right == -32767 && r.bottom == -32767; }

}  // namespace

bool xlsSSView::m_bInvokedBook = false;

bool xlsSSView::isVisibleCellSelection(int32_t r1, int32_t c1, int32_t r2, int32_t c2)
{
    xlsSheetPainter* painter = getPainter();
    if (painter == nullptr) {
        return false;
    }
    xlsPixelRect unused;
    for (bool rowsScroll : {true, false}) {
        for (bool colsScroll : {true, false}) {
            if (painter->getRect(r1, c1, r2, c2, unused, rowsScroll, colsScroll)) {
                return true;
            }
        }
    }
    return false;
}

void xlsSSView::calcSelectionRgn()
{
    const bool shown = updateShowSelections();
    m_selectionRgn = xlsSelectionRgn();
    xlsSheetViewInfo* info = getSheetViewInfo();
    const bool repaints = getAdapter() == nullptr || getAdapter()->isRepaint();
    if (info == nullptr || m_sheet == nullptr || !shown || !repaints) {
        return;
    }
    xlsSelection* selection = info->getSelection();
    const bool withFrame = selection->getRangeCount() == 1;
    const bool allowFill = withFrame && info->isAllowFillRange() && !m_sheet->isProtected();
    getRgn(selection, m_selectionRgn, withFrame, allowFill, true);
}

void xlsSSView::getRgn(xlsSelection* selection, xlsSelectionRgn& region, bool withFrame, bool allowFill,
                       bool excludeActive)
{
    xlsSheetPainter* painter = getPainter();
    xlsSheetViewInfo* info = getSheetViewInfo();
    if (painter == nullptr || info == nullptr) {
        return;
    }
    xlsRCList& rows = painter->getRowList();
    xlsRCList& cols = painter->getColList();
    const int32_t rowHeaderRight = cols.getHeaderEnd();
    const int32_t colHeaderBottom = rows.getHeaderEnd();
    // The header rectangles start at the window's corner, as the painter lays them out.
    const xlsPixelRect window{0, 0, cols.getEntriesEnd(), rows.getEntriesEnd()};

    xlsTRange active(selection->getActiveRow(), selection->getActiveCol());
    if (const xlsMergedCells* merged = m_sheet->getMergedCells(active.getRow1(), active.getCol1())) {
        active = *merged;
    }
    xlsPixelRect activeRect;
    const bool activeShown = painter->getRect(active.getRow1(), active.getCol1(), active.getRow2(), active.getCol2(),
                                              activeRect, true, true);
    const xlsPixelRect* headerSource = nullptr;
    xlsPixelRect headerRect;
    bool haveUnion = false;
    m_headerHandleOverHidden = false;
    for (int i = 0; i < selection->getRangeCount(); ++i) {
        xlsTRange range = selection->getRange(i);
        if (!range.isWholeRows() && !range.isWholeCols()) {
            for (int m = 0; xlsMergedCells* merged = m_sheet->getMergedCells(m); ++m) {
                if (range.IsIntersect(*merged)) {
                    range.Union(range, *merged);
                }
            }
        }
        xlsPixelRect r;
        if (!isVisibleCellSelection(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2()) ||
            !painter->getRect(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), r, true, true)) {
            continue;
        }
        xlsPixelRect& box = region.bounds;
        box = IsEmptyBounds(box) ? r
                                 : xlsPixelRect{std::min(box.left, r.left), std::min(box.top, r.top),
                                                std::max(box.right, r.right), std::max(box.bottom, r.bottom)};
        if (haveUnion) {
            region.unionRange.Union(region.unionRange, range);
        } else {
            region.unionRange = range;
            haveUnion = true;
        }
        xlsPixelRect clip = window;
        clip.left = range.isWholeRows() ? window.left : std::max(window.left, rowHeaderRight + 1);
        clip.top = range.isWholeCols() ? window.top : std::max(window.top, colHeaderBottom + 1);
        if (withFrame) {
            AddRing(region.frame, r, clip, rowHeaderRight, colHeaderBottom);
            AddClipped(region.fill, {r.left + 1, r.top + 1, r.right - 1, r.bottom - 1}, clip);
            if (r.top <= colHeaderBottom) {
                AddClipped(region.fill, {r.left + 1, window.top, r.right - 1, colHeaderBottom}, window);
            }
            if (r.left <= rowHeaderRight) {
                AddClipped(region.fill, {window.left, r.top + 1, rowHeaderRight, r.bottom - 1}, window);
            }
            if (allowFill) {
                region.fillHandle = Square(r.right, r.bottom, kHandleSize).intersect(clip);
            }
        } else {
            AddClipped(region.fill, r, clip);
        }
        if (range.isWholeCols() && !range.isWholeRows()) {
            headerRect = {r.left, window.top, r.right, colHeaderBottom};
            headerSource = &headerRect;
        } else if (range.isWholeRows()) {
            headerRect = {window.left, r.top, rowHeaderRight, r.bottom};
            headerSource = &headerRect;
        }
        if (headerSource != nullptr) {
            const bool cols_ = range.isWholeCols() && !range.isWholeRows();
            for (int32_t k = cols_ ? range.getCol1() : range.getRow1();
                 k <= (cols_ ? range.getCol2() : range.getRow2()); ++k) {
                if (cols_ ? m_sheet->isColHidden(k) : m_sheet->isRowHidden(k)) {
                    m_headerHandleOverHidden = true;
                    break;
                }
            }
        }
    }
    xlsPixelRect header;
    if (selection->isTopLeftHeaderSelected() && painter->getTopLeftHdrRect(header)) {
        region.fill.push_back(header);
    }
    if (selection->isColHeaderSelected() && painter->getColHdrRect(header)) {
        region.fill.push_back(header);
    }
    if (selection->isRowHeaderSelected() && painter->getRowHdrRect(header)) {
        region.fill.push_back(header);
    }
    if (info->isAllowEditHeaders() && !m_sheet->isProtected() && !m_cellEditing && headerSource != nullptr) {
        xlsPixelRect& handle = region.headerHandle;
        handle =
            Square(headerSource->right + kHeaderHandleOffset, headerSource->bottom + kHeaderHandleOffset, kHandleSize);
        // A border being dragged takes the handle along with it.
        constexpr int32_t kPastTheBar = 3;
        if (getResizeBarKind() == kResizeColumn) {
            handle = Square(getResizeBarPos() + kPastTheBar, handle.top, kHandleSize);
        } else if (getResizeBarKind() == kResizeRow) {
            handle = Square(handle.left, getResizeBarPos() + kPastTheBar, kHandleSize);
        }
    }
    if (excludeActive && activeShown) {
        // The active cell stays clear; on the selection's edge it keeps the frame's line.
        const xlsPixelRect& box = region.bounds;
        xlsPixelRect hole = activeRect;
        hole.left += hole.left == box.left ? 1 : 0;
        hole.top += hole.top == box.top ? 1 : 0;
        hole.right -= hole.right == box.right ? 1 : 0;
        hole.bottom -= hole.bottom == box.bottom ? 1 : 0;
        Subtract(region.fill, hole);
        Subtract(region.frame, hole);
    }
    // Objects that hide what lies under them keep the shade off themselves.
    for (const xlsGRObjView* view = painter->getFirstObjView(); view != nullptr; view = view->getNext()) {
        xlsPixelRect opaque;
        if (view->excludeRectFromHighlight(opaque)) {
            Subtract(region.fill, opaque);
            Subtract(region.frame, opaque);
        }
    }
}

void xlsSSView::paintSelections(xlsWindowDC* dc, int32_t x, int32_t y, int32_t w, int32_t h)
{
    // Nothing of the selection goes to paper, and only the edit mode shows it.
    if ((dc != nullptr && dc->isPrinting()) || (getEditViewMode() & kEditMode) == 0) {
        return;
    }
    m_bInvokedBook = true;
    calcSelectionRgn();
    constexpr int32_t kShadeColour = 0x02FAE6D2;
    constexpr int kShadeAlpha = 128;
    constexpr int32_t kSelectionFrameColour = 0x02D3D900;
    constexpr int32_t kAutoFillFrameColour = 0x02FFA444;
    constexpr int32_t kFormulaFrameColour = 0x020090FF;
    xlsController* controller = getController();
    const bool formula = controller != nullptr && controller->isEditingFormula();
    const xlsPixelRect area = HighlightArea({x, y, x + w - 1, y + h - 1});
    if (dc != nullptr && !area.isEmpty()) {
        const int32_t areaWidth = area.right - area.left + 1;
        const int32_t areaHeight = area.bottom - area.top + 1;
        dc->semiTransparent(m_selectionRgn.fill, area.left, area.top, areaWidth, areaHeight, kShadeColour, kShadeAlpha);
        const int32_t frameColour = formula          ? kFormulaFrameColour
                                    : m_autoFillMode ? kAutoFillFrameColour
                                                     : kSelectionFrameColour;
        dc->semiTransparent(m_selectionRgn.frame, area.left, area.top, areaWidth, areaHeight, frameColour, 255);
        if (formula) {
            const std::vector<xlsPixelRect> ring = ReferenceRing(*controller);
            dc->semiTransparent(ring, area.left, area.top, areaWidth, areaHeight, kSelectionFrameColour, 255);
        }
        if (controller != nullptr) {
            controller->checkInvertedObject(dc);
        }
    }
    writeSelectionReport(dc);
}

std::vector<xlsPixelRect> xlsSSView::ReferenceRing(const xlsController& controller)
{
    std::vector<xlsPixelRect> ring;
    xlsTRange range;
    xlsSheetPainter* painter = getPainter();
    xlsPixelRect r;
    if (painter == nullptr || !controller.getFormulaReference(range) ||
        !isVisibleCellSelection(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2()) ||
        !painter->getRect(range.getRow1(), range.getCol1(), range.getRow2(), range.getCol2(), r, true, true)) {
        return ring;
    }
    const int32_t rowHeaderRight = painter->getColList().getHeaderEnd();
    const int32_t colHeaderBottom = painter->getRowList().getHeaderEnd();
    const xlsPixelRect cells{rowHeaderRight + 1, colHeaderBottom + 1, painter->getColList().getEntriesEnd(),
                             painter->getRowList().getEntriesEnd()};
    AddRing(ring, r, cells, rowHeaderRight, colHeaderBottom);
    return ring;
}

xlsPixelRect xlsSSView::HighlightArea(const xlsPixelRect& asked)
{
    xlsSheetPainter* painter = getPainter();
    xlsSheetViewInfo* info = getSheetViewInfo();
    if (painter == nullptr || info == nullptr) {
        return {};
    }
    // Off the headers; off the frozen pane too when the selection starts in the scrolling
    // part, whose cells scrolled out would otherwise be shaded over the frozen ones.
    const xlsSelection* selection = info->getSelection();
    auto start = [&](bool rows) {
        const xlsRCList& list = rows ? painter->getRowList() : painter->getColList();
        if (selection->getRangeCount() == 0) {
            return list.getHeaderEnd() + 1;
        }
        const xlsTRange& first = selection->getRange(0);
        int32_t index = rows ? first.getRow1() : first.getCol1();
        const int32_t last = rows ? first.getRow2() : first.getCol2();
        while (index < last && (rows ? m_sheet->isRowHidden(index) : m_sheet->isColHidden(index))) {
            ++index;
        }
        const bool scrolling = index >= painter->LowestScrollIndex(rows);
        return (scrolling ? list.getFrozenEnd() : list.getHeaderEnd()) + 1;
    };
    return {std::max(asked.left, start(false)), std::max(asked.top, start(true)), asked.right, asked.bottom};
}

void xlsSSView::paintResizeBar(xlsWindowDC* dc)
{
    if (getResizeBarKind() != kResizeColumn && getResizeBarKind() != kResizeRow) {
        return;
    }
    if (!startPaint(dc, true)) {
        return;
    }
    // Only where the window was just painted again: the bar is see-through, and laid twice
    // over the same pixels it would darken them.
    if (!m_lastInvalidRect.isEmpty()) {
        constexpr int32_t kBarColour = 0x02000000;
        constexpr int kBarAlpha = 80;
        constexpr int32_t kBarWidth = 2;
        const xlsPixelRect& clip = m_lastInvalidRect;
        dc->saveClip();
        dc->clipEx(clip.left, clip.top, clip.right, clip.bottom);
        if (getResizeBarKind() == kResizeColumn) {
            dc->semiTransparentRect(getResizeBarPos() - 1, m_client.y, kBarWidth, m_client.height, kBarColour,
                                    kBarAlpha);
        } else {
            dc->semiTransparentRect(m_client.x, getResizeBarPos() - 1, m_client.width, kBarWidth, kBarColour,
                                    kBarAlpha);
        }
        dc->restoreClip();
    }
    endPaint();
}

void xlsSSView::paintFreezPanning(xlsWindowDC* dc)
{
    if (startPaint(dc, true)) {
        m_painter.paintFreezPanning();
        endPaint();
    }
    setEditViewMode(kPanningMode);
}

void xlsSheetPainter::paintFreezPanning()
{
    if (m_dc == nullptr) {
        return;
    }
    constexpr int32_t kPanningColour = 0x02C6C6C6;
    constexpr int kPanningAlpha = 100;
    const int32_t left = m_cols.getHeaderEnd() + 1;
    const int32_t top = m_rows.getHeaderEnd() + 1;
    if (left <= m_bounds.right && top <= m_bounds.bottom) {
        m_dc->semiTransparentRect(left, top, m_bounds.right - left + 1, m_bounds.bottom - top + 1, kPanningColour,
                                  kPanningAlpha);
    }
}

namespace {

int ObjectKind(int shapeType)
{
    constexpr int kFirstLine = 32;
    constexpr int kLastLine = 40;
    constexpr int kPictureShape = 75;
    constexpr int kShape201 = 201;
    if (shapeType >= kFirstLine && shapeType <= kLastLine) {
        return xlsSelectionReport::kLine;
    }
    if (shapeType == kPictureShape) {
        return xlsSelectionReport::kPicture;
    }
    return shapeType == kShape201 ? xlsSelectionReport::kShape201 : xlsSelectionReport::kObject;
}

// A line's box with (left, top) at its start and (right, bottom) at its end: its flip turned
// by its rotation picks which corners those are.
xlsPixelRect LineEnds(xlsPixelRect box, int flip, int rotation)
{
    const int degrees = ((rotation % 360) + 360) % 360;
    const int quarter = degrees / 90;  // 0 to 3
    const bool mirrored = flip == 1 || flip == 3;
    static constexpr int kTurnMirrored[4] = {0, 3, 2, 1};
    static constexpr int kTurn[4] = {0, 1, 2, 3};
    switch ((flip + (mirrored ? kTurnMirrored[quarter] : kTurn[quarter])) % 4) {
        case 1: std::swap(box.left, box.right); break;
        case 2:
            std::swap(box.left, box.right);
            std::swap(box.top, box.bottom);
            break;
        case 3: std::swap(box.top, box.bottom); break;
        default: break;
    }
    return box;
}

}  // namespace

bool xlsSSView::reportObject(const xlsWindowDC* dc, const xlsSelection* selection, xlsSelectionReport& report)
{
    const xlsGRObject* object = selection->getObjectCount() > 0 ? selection->getObject(0) : nullptr;
    xlsSheetPainter* painter = getPainter();
    if (object == nullptr || painter == nullptr) {
        return false;
    }
    const xlsPixelRect box = painter->objectBounds(object);
    report.kind = ObjectKind(object->getShapeType());
    report.rect =
        report.kind == xlsSelectionReport::kLine ? LineEnds(box, object->getFlipCode(), object->getRotation()) : box;
    // Millimetres of the sheet: view pixels at the zoom back to twips, 14400 twips to 254 mm.
    constexpr int kScreenDpi = 96;
    const int64_t dpiX = dc != nullptr ? dc->getLogPixelsX() : kScreenDpi;
    const int64_t dpiY = dc != nullptr ? dc->getLogPixelsY() : kScreenDpi;
    const int64_t zoom = std::max(painter->getZoom(), 1);
    auto millimetres = [zoom](int64_t pixels, int64_t dpi) {
        const int64_t twips = pixels * 1440 * 100 / (std::max<int64_t>(dpi, 1) * zoom);
        return static_cast<int32_t>(twips * 254 / 14400);
    };
    // The box covers the grid lines at both ends: the object's size is the distance between them.
    report.objectWidth = millimetres(box.right - box.left, dpiX);
    report.objectHeight = millimetres(box.bottom - box.top, dpiY);
    return true;
}

void xlsSSView::writeSelectionReport(const xlsWindowDC* dc)
{
    xlsSelectionReport report;
    xlsSheetPainter* painter = getPainter();
    xlsSheetViewInfo* info = getSheetViewInfo();
    if (painter == nullptr || info == nullptr) {
        m_report = report;
        return;
    }
    const xlsSelection* selection = info->getSelection();
    if (reportObject(dc, selection, report)) {
        constexpr int32_t kKeptBits = 0xF000;
        constexpr int32_t kKeptForObjects = 0x1000;
        if ((m_report.kind & kKeptBits) != 0) {
            report.kind |= kKeptForObjects;
        }
    } else {
        reportCells(selection, report);
    }
    // A formula taking a reference picked on the sheet, and the moment it stops taking one.
    constexpr int32_t kPicking = 0x100000;
    constexpr int32_t kPickingEnded = 0x10000;
    const xlsController* controller = getController();
    const bool picking = m_cellEditing && controller != nullptr && controller->canEatSelection();
    if (picking) {
        report.kind |= kPicking;
    } else if (m_reportedPicking) {
        report.kind |= kPickingEnded;
    }
    m_reportedPicking = picking;
    report.points[report.pointCount++] = {painter->getColList().getHeaderEnd() + 1,
                                          painter->getRowList().getHeaderEnd() + 1,
                                          xlsSelectionReport::kCellAreaCorner};
    m_report = report;
    if (m_reportSink) {
        m_reportSink(m_report);
    }
}

void xlsSSView::reportCells(const xlsSelection* selection, xlsSelectionReport& report)
{
    const xlsSelectionRgn& region = m_selectionRgn;
    report.rect = region.bounds;
    const bool wholeSheet = selection->getRangeCount() > 0 && region.unionRange.isWholeSheet();
    if (wholeSheet) {
        report.kind = xlsSelectionReport::kNothing;
    } else if (m_cellEditing && !region.unionRange.isWholeRows() && !region.unionRange.isWholeCols()) {
        // The cell being edited is reported wherever it lies.
        report.kind = xlsSelectionReport::kCells;
    } else if (IsEmptyBounds(region.bounds)) {
        report.kind = xlsSelectionReport::kNothing;
    } else if (region.unionRange.isWholeRows()) {
        report.kind = xlsSelectionReport::kWholeRows;
    } else if (region.unionRange.isWholeCols()) {
        report.kind = xlsSelectionReport::kWholeCols;
    } else {
        report.kind = xlsSelectionReport::kCells;
    }
    auto centre = [](const xlsPixelRect& r, int kind) {
        return xlsSelectionReport::Point{(r.left + r.right) / 2, (r.top + r.bottom) / 2, kind};
    };
    if (report.kind != xlsSelectionReport::kNothing) {
        if (!region.headerHandle.isEmpty()) {
            report.points[report.pointCount++] =
                centre(region.headerHandle, m_headerHandleOverHidden ? xlsSelectionReport::kHeaderHandleHidden
                                                                     : xlsSelectionReport::kHeaderHandle);
        } else if (!region.fillHandle.isEmpty()) {
            report.points[report.pointCount++] =
                centre(region.fillHandle, m_autoFillMode && !m_cellEditing ? xlsSelectionReport::kAutoFillHandle
                                                                           : xlsSelectionReport::kFillHandle);
        }
    }
}
