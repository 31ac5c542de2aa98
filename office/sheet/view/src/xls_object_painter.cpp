// Drawing objects over the cells: their views laid out from the anchors, objects across the
// frozen rows and columns shown unscrolled in the frozen pane and scrolled in the others.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetview/xls_gr_obj_view.h"
#include "sheetview/xls_sheet_painter.h"

namespace {

constexpr int32_t kFarthest = 32000;  // objects beyond this many pixels are not laid out
constexpr int kRowUnit = 256;
constexpr int kColUnit = 1024;

// Turned by a quarter either way, an object's box is its width and height exchanged about
// its centre.
bool TurnsOnItsSide(int degrees)
{
    int d = ((degrees % 360) + 360) % 360;
    return (d >= 45 && d <= 134) || (d >= 225 && d <= 314);
}

void swapWidthHeight(xlsPixelRect& rect)
{
    int32_t width = rect.right - rect.left;
    int32_t height = rect.bottom - rect.top;
    int32_t cx = rect.left + width / 2;
    int32_t cy = rect.top + height / 2;
    rect.left = cx - height / 2;
    rect.right = rect.left + height;
    rect.top = cy - width / 2;
    rect.bottom = rect.top + width;
}

void rotatePoint(double cx, double cy, double angle, double& x, double& y)
{
    double dx = x - cx;
    double dy = y - cy;
    x = cx + dx * std::cos(angle) - dy * std::sin(angle);
    y = cy + dx * std::sin(angle) + dy * std::cos(angle);
}

// The bounding box of the rectangle turned about its centre: a quarter turn's is the
// rectangle on its side, not the rectangle itself.
xlsPixelRect RotatedBounds(const xlsPixelRect& rect, int degrees)
{
    const int d = ((degrees % 360) + 360) % 360;
    if (d % 180 == 0) {
        return rect;
    }
    double cx = (rect.left + rect.right) / 2.0;
    double cy = (rect.top + rect.bottom) / 2.0;
    if (d % 90 == 0) {
        // Exchanged exactly: a sine a hair off 1 would widen the box by a pixel each way.
        const double halfWidth = (rect.right - rect.left) / 2.0;
        const double halfHeight = (rect.bottom - rect.top) / 2.0;
        return {static_cast<int32_t>(std::floor(cx - halfHeight)), static_cast<int32_t>(std::floor(cy - halfWidth)),
                static_cast<int32_t>(std::ceil(cx + halfHeight)), static_cast<int32_t>(std::ceil(cy + halfWidth))};
    }
    double angle = degrees * std::numbers::pi / 180.0;
    double xs[4] = {double(rect.left), double(rect.right), double(rect.right), double(rect.left)};
    double ys[4] = {double(rect.top), double(rect.top), double(rect.bottom), double(rect.bottom)};
    for (int i = 0; i < 4; ++i) {
        rotatePoint(cx, cy, angle, xs[i], ys[i]);
    }
    return {static_cast<int32_t>(std::floor(*std::min_element(xs, xs + 4))),
            static_cast<int32_t>(std::floor(*std::min_element(ys, ys + 4))),
            static_cast<int32_t>(std::ceil(*std::max_element(xs, xs + 4))),
            static_cast<int32_t>(std::ceil(*std::max_element(ys, ys + 4)))};
}

// Takes the view out of the chain; null stays null.
xlsGRObjView* Detach(xlsGRObjView*& chain, xlsGRObjView* view)
{
    if (view == nullptr) {
        return nullptr;
    }
    if (chain == view) {
        chain = view->getNext();
    } else {
        for (xlsGRObjView* before = chain; before != nullptr; before = before->getNext()) {
            if (before->getNext() == view) {
                before->setNext(view->getNext());
                break;
            }
        }
    }
    view->setNext(nullptr);
    return view;
}

bool Meets(const xlsPixelRect& a, const xlsPixelRect& b) { return !a.intersect(b).isEmpty(); }

bool Beyond(const xlsPixelRect& r)
{
    return std::min({r.left, r.top, r.right, r.bottom}) < -kFarthest ||
           std::max({r.left, r.top, r.right, r.bottom}) > kFarthest;
}

xlsPixelRect Moved(const xlsPixelRect& r, int32_t dx, int32_t dy)
{
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

}  // namespace

void xlsGRObjView::draw(xlsWindowDC* dc, int32_t width, int32_t height) const
{
    xlsBrush& fill = dc->getFillStyle();
    const int keptPattern = fill.getPattern();
    const int32_t keptFill = fill.getFillColor();
    const int32_t keptPatternColour = fill.getPatternColor();
    const xlsPen keptPen = dc->getLineStyle();
    const xlsBrush* brush = m_object->getBrush();
    fill.setPattern(brush->getPattern());
    fill.setFillColor(brush->getFillColor());
    fill.setPatternColor(brush->getPatternColor());
    dc->getLineStyle() = *m_object->getPen();
    dc->rectangle(0, 0, width, height);
    dc->getLineStyle() = keptPen;
    fill.setPattern(keptPattern);
    fill.setFillColor(keptFill);
    fill.setPatternColor(keptPatternColour);
}

int xlsGRObjView::move(const xlsPixelRect& objectRect, const xlsPixelRect& visibleRect)
{
    if (m_object->isCreating()) {
        return 0;
    }
    m_objectRect = objectRect;
    m_visibleRect = visibleRect;
    return 1;
}

xlsPixelRect xlsGRObjView::getStrokeMargins(xlsGRObject* object, xlsWndDC* dc, const xlsPixelRect& frame)
{
    switch (object->getType()) {
        case xlsGRObject::kLine:
        case xlsGRObject::kRectangle:
        case xlsGRObject::kOval:
        case xlsGRObject::kArc:
        case xlsGRObject::kPolygon: break;
        default: return {0, 0, 0, 0};
    }
    if (dc == nullptr) {
        return {0, 0, 0, 0};
    }
    // On entry the frame: a connector reads its line's ends from it.
    BRect margins(frame.left, frame.top, frame.right, frame.bottom);
    object->getExtraClipRect(*dc, margins);
    return {margins.left, margins.top, margins.right, margins.bottom};
}

bool xlsGRObjView::excludeRectFromHighlight(xlsPixelRect& rect) const
{
    const int type = m_object->getType();
    const bool opaque = type == xlsGRObject::kChart || type == xlsGRObject::kButton || type == xlsGRObject::kCheckBox ||
                        type == xlsGRObject::kOwnControl ||
                        (type == xlsGRObject::kRectangle && m_object->getBrush()->getPattern() != 0);
    if (!opaque) {
        return false;
    }
    const xlsPixelRect shown = m_objectRect.intersect(m_visibleRect);
    if (shown.isEmpty()) {
        return false;
    }
    rect = shown;
    return true;
}

xlsSheetPainter::ObjViewList::~ObjViewList()
{
    while (head != nullptr) {
        xlsGRObjView* next = head->getNext();
        delete head;
        head = next;
    }
}

bool xlsSheetPainter::IsFrozen(bool rows, int32_t index) const
{
    if (m_viewInfo == nullptr) {
        return false;
    }
    int32_t first = rows ? m_viewInfo->getFixedRow1() : m_viewInfo->getFixedCol1();
    int32_t count = rows ? m_viewInfo->getFixedRows() : m_viewInfo->getFixedCols();
    return count > 0 && index >= first && index - first < count;
}

int32_t xlsSheetPainter::ScrollShift(bool rows)
{
    xlsRCList& list = rows ? m_rows : m_cols;
    if (m_viewInfo == nullptr || list.getEntryCount() == 0) {
        return 0;
    }
    int32_t count = rows ? m_viewInfo->getFixedRows() : m_viewInfo->getFixedCols();
    if (count <= 0) {
        return 0;
    }
    // Where the first row after the frozen ones now starts, against where it would
    // unscrolled: right after the frozen rows.
    int32_t firstScrolling = (rows ? m_viewInfo->getFixedRow1() : m_viewInfo->getFixedCol1()) + count;
    int32_t span[2];
    list.getRCLPos(firstScrolling, firstScrolling, span, true, false);
    return list.getFrozenEnd() + 1 - span[0];
}

int32_t xlsSheetPainter::EdgePos(bool rows, int32_t index, uint16_t offset, bool absolute)
{
    xlsRCList& list = rows ? m_rows : m_cols;
    int32_t span[2];
    list.getRCLPos(index, index, span, false, false);
    int32_t size = span[1] - span[0] + 1;
    int32_t inside = 0;
    if (absolute) {
        inside = rows ? m_dc->Twips2DeviceY(offset) : m_dc->Twips2DeviceX(offset);
    } else {
        const int unit = rows ? kRowUnit : kColUnit;
        inside = static_cast<int32_t>((unit / 2 + int64_t{size} * offset) / unit);
    }
    // The first pixel at or past the edge: an offset of 0 is the cell's first pixel, a whole
    // cell the pixel after its own closing grid line, which the cell's fill covers.
    return span[0] + std::clamp(inside, 0, std::max(size, 0));
}

xlsPixelRect xlsSheetPainter::ObjectRect(const xlsGRObject* object, bool frozenRows, bool frozenCols)
{
    xlsPixelRect rect = AnchorRect(object, frozenRows, frozenCols);
    if (TurnsOnItsSide(object->getRotation())) {
        swapWidthHeight(rect);
    }
    return rect;
}

xlsPixelRect xlsSheetPainter::AnchorRect(const xlsGRObject* object, bool frozenRows, bool frozenCols)
{
    const xlsPosRange& a = object->getAnchor();
    bool absolute = object->isAbsoluteOffsets();
    // Both edges are pixels the box covers: an object over whole cells covers what their
    // fills cover, so it lies where LibreOffice puts it. A line along a row or column keeps
    // one pixel.
    xlsPixelRect rect{EdgePos(false, a.getCol1(), a.m_left, absolute), EdgePos(true, a.getRow1(), a.m_top, absolute), 0,
                      0};
    rect.right = std::max(rect.left, EdgePos(false, a.getCol2(), a.m_right, absolute) - 1);
    rect.bottom = std::max(rect.top, EdgePos(true, a.getRow2(), a.m_bottom, absolute) - 1);
    // An object starting in the frozen rows shows there unscrolled: its lower edge, placed
    // where the scrolled rows put it, goes back down by what they scrolled.
    if (frozenRows && !IsFrozen(true, a.getRow2())) {
        rect.bottom += ScrollShift(true);
    }
    if (frozenCols && !IsFrozen(false, a.getCol2())) {
        rect.right += ScrollShift(false);
    }
    return rect;
}

xlsPixelRect xlsSheetPainter::DrawingReach(xlsGRObject* object, const xlsPixelRect& bounds)
{
    // Half a wide stroke, its ends and joins lie outside the frame; LibreOffice draws them
    // whole. Only headers and frozen panes cut them, later, as they cut the frame.
    BRect frame(bounds.left, bounds.top, bounds.right + 1, bounds.bottom + 1);
    BRect reach = frame;
    object->getVisibleRect(this, frame, reach);
    const BRect stroke = object->getExtraRect(*m_dc, frame.right - frame.left, frame.bottom - frame.top);
    return {std::min(bounds.left, reach.left - stroke.left), std::min(bounds.top, reach.top - stroke.top),
            std::max(bounds.right, reach.right - 1 + stroke.right),
            std::max(bounds.bottom, reach.bottom - 1 + stroke.bottom)};
}

xlsPixelRect xlsSheetPainter::objectBounds(const xlsGRObject* object)
{
    if (const xlsGRObjView* view = findGRObjView(object)) {
        return view->getObjectRect();
    }
    return anchorBounds(object);
}

xlsPixelRect xlsSheetPainter::anchorBounds(const xlsGRObject* object)
{
    const xlsPosRange& a = object->getAnchor();
    return ObjectRect(object, IsFrozen(true, a.getRow1()) || IsFrozen(true, a.getRow2()),
                      IsFrozen(false, a.getCol1()) || IsFrozen(false, a.getCol2()));
}

xlsPixelRect xlsSheetPainter::anchorPosition(const xlsGRObject* object)
{
    const xlsPosRange& a = object->getAnchor();
    return AnchorRect(object, IsFrozen(true, a.getRow1()) || IsFrozen(true, a.getRow2()),
                      IsFrozen(false, a.getCol1()) || IsFrozen(false, a.getCol2()));
}

xlsPixelRect xlsSheetPainter::strokeRepaintArea(const xlsGRObject* object)
{
    const xlsPixelRect box = anchorBounds(object);
    const xlsGRObjView* view = findGRObjView(object);
    if (view == nullptr) {
        return box;
    }
    // The pen across the frame, and what else the drawing reached when it was laid out: left
    // behind, an arrowhead or a callout's tail would stay on the screen.
    const xlsPixelRect& margins = view->getMarginRect();
    const xlsPixelRect& reach = view->getReachRect();
    xlsPixelRect area{box.left - std::max(margins.left, reach.left), box.top - std::max(margins.top, reach.top),
                      box.right + std::max(margins.right, reach.right),
                      box.bottom + std::max(margins.bottom, reach.bottom)};
    if (m_dc != nullptr) {
        // A resize changes the reach with the frame (a turned box's corners, a tail's tip):
        // what the drawing reaches at the anchor as it is now counts as well.
        const xlsPixelRect now =
            DrawingReach(const_cast<xlsGRObject*>(object), RotatedBounds(box, object->getRotation()));
        area = {std::min(area.left, now.left), std::min(area.top, now.top), std::max(area.right, now.right),
                std::max(area.bottom, now.bottom)};
    }
    return area;
}

bool xlsSheetPainter::AnyShown(xlsRCList& list, int32_t first, int32_t last)
{
    for (int n = 0; n < list.getEntryCount(); ++n) {
        int32_t index = list.getCell(n)->index;
        if (index >= first && index <= last && list.getCell(n)->end >= list.getCell(n)->start) {
            return true;
        }
    }
    return false;
}

void xlsSheetPainter::AnchorThroughPixels(xlsGRObject* object)
{
    xlsPosRange& anchor = object->getAnchor();
    if (anchor.getRow1() != anchor.getRow2() || anchor.getCol1() != anchor.getCol2() ||
        anchor.m_bottom < anchor.m_top || anchor.m_right < anchor.m_left) {
        return;
    }
    // Offsets past the cell's end (a cell made smaller after the object was placed) end in
    // a later cell: the anchor says so from now on.
    int32_t rect[4];
    m_sheet->rangeToPos(anchor, rect, object->isAbsoluteOffsets());
    xlsPosRange moved;
    m_sheet->posToRange(moved, rect, object->isAbsoluteOffsets());
    // Only an edge whose cell changed: the trip through pixels rounds the others.
    if (moved.getRow2() != anchor.getRow2()) {
        anchor.setBottomFromInt(moved.getBottomAsInt());
    }
    if (moved.getCol2() != anchor.getCol2()) {
        anchor.setRightFromInt(moved.getRightAsInt());
    }
}

int32_t xlsSheetPainter::LastEnd(bool rows)
{
    xlsRCList& list = rows ? m_rows : m_cols;
    int count = list.getEntryCount();
    return count > 0 ? list.getCell(count - 1)->end : list.getHeaderEnd();
}

void xlsSheetPainter::checkLayoutObjects()
{
    if (m_objsNeedLayout) {
        layoutObjects();
    }
}

void xlsSheetPainter::layoutObjects()
{
    xlsGRObjView* old = m_objViews.head;
    m_objViews.head = nullptr;
    std::vector<xlsGRObject*> objects;
    if (m_sheet != nullptr && m_dc != nullptr) {
        xlsGRIterator walk(m_sheet->getObjList());
        for (xlsGRObject* object = walk.getObj(); object != nullptr; object = walk.next()) {
            objects.push_back(object);
        }
    }
    int32_t reach[2] = {std::max(m_rows.getLastScrollRC(), m_rows.getFirstNonFixedRC()),
                        std::max(m_cols.getLastScrollRC(), m_cols.getFirstNonFixedRC())};
    const int32_t headerX = m_cols.getHeaderEnd();
    const int32_t headerY = m_rows.getHeaderEnd();
    const int32_t frozenRowEnd = m_rows.getFrozenEnd();
    const int32_t frozenColEnd = m_cols.getFrozenEnd();
    const bool rowsScrolled = ScrollShift(true) != 0;
    const bool colsScrolled = ScrollShift(false) != 0;
    for (auto it = objects.rbegin(); it != objects.rend(); ++it) {
        xlsGRObject* object = *it;
        if (object->isHidden()) {
            continue;
        }
        AnchorThroughPixels(object);
        const xlsPosRange& a = object->getAnchor();
        bool frozenRows = IsFrozen(true, a.getRow1()) || IsFrozen(true, a.getRow2());
        bool frozenCols = IsFrozen(false, a.getCol1()) || IsFrozen(false, a.getCol2());
        xlsPixelRect clip{(frozenCols ? headerX : frozenColEnd) + 1, (frozenRows ? headerY : frozenRowEnd) + 1,
                          LastEnd(false), LastEnd(true)};
        reach[0] = std::max(reach[0], a.getRow2());
        reach[1] = std::max(reach[1], a.getCol2());
        xlsPixelRect rect = ObjectRect(object, frozenRows, frozenCols);
        if (Beyond(rect)) {
            continue;
        }
        // A line of one pixel or less still shows while a row (column) it crosses does.
        if ((rect.right - rect.left <= 1 && !AnyShown(m_cols, a.getCol1(), a.getCol2())) ||
            (rect.bottom - rect.top <= 1 && !AnyShown(m_rows, a.getRow1(), a.getRow2()))) {
            continue;
        }
        xlsPixelRect visible = DrawingReach(object, RotatedBounds(rect, object->getRotation()));
        if (!Meets(visible, clip)) {
            continue;
        }
        const xlsPixelRect reach{rect.left - visible.left, rect.top - visible.top, visible.right - rect.right,
                                 visible.bottom - rect.bottom};
        visible.left = std::max(visible.left, headerX + 1);
        visible.top = std::max(visible.top, headerY + 1);
        if (rowsScrolled) {
            if (frozenRows) {
                visible.bottom = std::min(visible.bottom, frozenRowEnd);
            } else {
                visible.top = std::max(visible.top, frozenRowEnd + 1);
            }
        }
        if (colsScrolled) {
            if (frozenCols) {
                visible.right = std::min(visible.right, frozenColEnd);
            } else {
                visible.left = std::max(visible.left, frozenColEnd + 1);
            }
        }
        xlsGRObjView* view = Detach(old, findGRObjView(old, object));
        if (view == nullptr) {
            view = new xlsGRObjView(object);
        }
        view->move(rect, visible);
        // What a move or a resize repaints besides the frame: the pen drawn across its edge.
        view->setMarginRect(xlsGRObjView::getStrokeMargins(object, m_dc, rect));
        view->setReachRect(reach);
        view->setFrozen(frozenRows, frozenCols);
        view->setScale(m_zoom);
        view->setVisible(m_objsVisible);
        view->setNext(m_objViews.head);
        m_objViews.head = view;
    }
    ObjViewList gone;
    gone.head = old;
    // Scrolling reaches every object's last row and column, laid out or not.
    reach[0] = std::min(reach[0], m_rows.getMaxRC());
    reach[1] = std::min(reach[1], m_cols.getMaxRC());
    if (reach[0] != m_objectsLastRC[0] || reach[1] != m_objectsLastRC[1]) {
        m_objectsLastRC[0] = reach[0];
        m_objectsLastRC[1] = reach[1];
        scrollPositionInvalid();
    }
    m_objsNeedLayout = false;
}

xlsGRObjView* xlsSheetPainter::findGRObjView(xlsGRObjView* first, const xlsGRObject* object)
{
    for (xlsGRObjView* view = first; view != nullptr; view = view->getNext()) {
        if (view->getObject() == object) {
            return view;
        }
    }
    return nullptr;
}

xlsGRObjView* xlsSheetPainter::findGRObjView(const xlsGRObject* object) const
{
    return findGRObjView(m_objViews.head, object);
}

void xlsSheetPainter::clearObjs() { clearObjs(m_objViews.head); }

void xlsSheetPainter::clearObjs(xlsGRObjView* first)
{
    if (first == nullptr) {
        return;
    }
    if (m_objViews.head == first) {
        m_objViews.head = nullptr;
    }
    for (xlsGRObjView* view = m_objViews.head; view != nullptr; view = view->getNext()) {
        if (view->getNext() == first) {
            view->setNext(nullptr);
        }
    }
    ObjViewList gone;
    gone.head = first;
}

void xlsSheetPainter::setObjsVisible(bool visible)
{
    m_objsVisible = visible;
    for (xlsGRObjView* view = m_objViews.head; view != nullptr; view = view->getNext()) {
        view->setVisible(visible);
    }
}

void xlsSheetPainter::calcDrawedRegion(int firstRow, int lastRow, int firstCol, int lastCol)
{
    m_paintedRows[0] = std::min(m_paintedRows[0], firstRow);
    m_paintedRows[1] = std::max(m_paintedRows[1], lastRow);
    m_paintedCols[0] = std::min(m_paintedCols[0], firstCol);
    m_paintedCols[1] = std::max(m_paintedCols[1], lastCol);
}

void xlsSheetPainter::drawObj(xlsGRObjView* view, const xlsPixelRect& clip, const xlsPixelRect& box)
{
    m_dc->narrowClip(clip);
    const int32_t dx = m_dc->getTranslateX();
    const int32_t dy = m_dc->getTranslateY();
    BRect device(box.left + dx, box.top + dy, box.right + 1 + dx, box.bottom + 1 + dy);
    BRect deviceClip(clip.left + dx, clip.top + dy, clip.right + 1 + dx, clip.bottom + 1 + dy);
    if (!view->getObject()->paintOnSheet(this, device, deviceClip)) {
        m_dc->translate(box.left, box.top);
        view->draw(m_dc, box.right - box.left + 1, box.bottom - box.top + 1);
        m_dc->translate(-box.left, -box.top);
    }
    m_dc->restoreClip();
}

void xlsSheetPainter::paintObjects(int32_t left, int32_t top, int32_t right, int32_t bottom, int firstRowEntry,
                                   int lastRowEntry, int firstColEntry, int lastColEntry, bool scrolledX,
                                   bool scrolledY)
{
    if (m_dc == nullptr || m_objViews.head == nullptr) {
        return;
    }
    calcDrawedRegion(firstRowEntry, lastRowEntry, firstColEntry, lastColEntry);
    const xlsPixelRect painted{left, top, right, bottom};
    // The strips a scroll exposed: only objects meeting them need drawing in full.
    std::vector<xlsPixelRect> strips;
    if (scrolledX) {
        strips.push_back({std::max(left, m_cols.getFrozenEnd() + 1), m_rows.getHeaderEnd() + 1, right, LastEnd(true)});
    }
    if (scrolledY) {
        strips.push_back({m_cols.getHeaderEnd() + 1, std::max(top, m_rows.getFrozenEnd() + 1), LastEnd(false), bottom});
    }
    for (xlsGRObjView* view = m_objViews.head; view != nullptr; view = view->getNext()) {
        const xlsPixelRect& visible = view->getVisibleRect();
        if (!view->isVisible() || visible.isEmpty()) {
            continue;
        }
        if (!strips.empty()) {
            xlsPixelRect inner{visible.left + 4, visible.top + 4, visible.right - 4, visible.bottom - 4};
            bool exposed = std::any_of(strips.begin(), strips.end(),
                                       [&inner](const xlsPixelRect& strip) { return Meets(inner, strip); });
            if (!exposed) {
                paintFixedFrame(view);
                continue;
            }
        }
        drawObj(view, visible.intersect(painted), view->getObjectRect());
        paintFixedFrame(view);
    }
}

void xlsSheetPainter::paintFixedFrame(xlsGRObjView* view)
{
    if (m_viewInfo == nullptr || (m_viewInfo->getFixedRows() <= 0 && m_viewInfo->getFixedCols() <= 0)) {
        return;
    }
    const int32_t dy = ScrollShift(true);
    const int32_t dx = ScrollShift(false);
    if (dx == 0 && dy == 0) {
        return;
    }
    const xlsPosRange& a = view->getObject()->getAnchor();
    const bool spansRows = IsFrozen(true, a.getRow1()) && !IsFrozen(true, a.getRow2());
    const bool spansCols = IsFrozen(false, a.getCol1()) && !IsFrozen(false, a.getCol2());
    const xlsPixelRect& box = view->getObjectRect();
    const xlsPixelRect& visible = view->getVisibleRect();
    const int32_t frozenRowEnd = m_rows.getFrozenEnd();
    const int32_t frozenColEnd = m_cols.getFrozenEnd();
    const int32_t cellsLeft = m_cols.getHeaderEnd() + 1;
    const int32_t cellsTop = m_rows.getHeaderEnd() + 1;
    const int32_t lastColEnd = LastEnd(false);
    const int32_t lastRowEnd = LastEnd(true);
    if (spansRows && spansCols) {
        if (dx != 0) {
            drawObj(view, {frozenColEnd + 1, cellsTop, lastColEnd, frozenRowEnd}, Moved(box, -dx, 0));
        }
        if (dy != 0) {
            drawObj(view, {cellsLeft, frozenRowEnd + 1, frozenColEnd, lastRowEnd}, Moved(box, 0, -dy));
        }
        drawObj(view, {frozenColEnd + 1, frozenRowEnd + 1, lastColEnd, lastRowEnd}, Moved(box, -dx, -dy));
    } else if (spansRows && dy != 0) {
        drawObj(view, {visible.left, frozenRowEnd + 1, std::min(visible.right, lastColEnd), lastRowEnd},
                Moved(box, 0, -dy));
    } else if (spansCols && dx != 0) {
        drawObj(view, {frozenColEnd + 1, visible.top, lastColEnd, std::min(visible.bottom, lastRowEnd)},
                Moved(box, -dx, 0));
    }
}
