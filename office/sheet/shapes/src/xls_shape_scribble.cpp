// Drawing a scribble out point by point, and taking a reader's points.
#include "sheetshapes/xls_shape_scribble.h"

#include <algorithm>

#include "sheetmodel/xls_gr_object_host.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_segment_kinds.h"

namespace {

// How far off its start a press still closes the scribble: a finger lands a little
// right of and below where it means.
constexpr int kCloseBefore = 3;
constexpr int kCloseAfter = 4;

bool NearStart(const BPoint& start, int x, int y)
{
    return x >= start.x - kCloseBefore && x <= start.x + kCloseAfter && y >= start.y - kCloseBefore &&
           y <= start.y + kCloseAfter;
}

}  // namespace

void xlsShapeScribble::copy(const xlsObj* other, xlsCopyInfo* info)
{
    const auto* source = dynamic_cast<const xlsShapeScribble*>(other);
    xlsPresetShape::copy(other, info);
    if (source != nullptr && source != this) {
        m_closed = source->m_closed;
        hasPoints = source->hasPoints;
    }
}

int xlsShapeScribble::createDown(xlsGRObjectHost* host, int x, int y)
{
    BPoint point(x, y);
    if (isSnapToGrid(host)) {
        host->pinPointToGrid(point);
    }
    if (!createList.empty() && NearStart(createList.front(), point.x, point.y)) {
        m_closed = true;
        finishCreating(host);  // may delete this scribble
        return 1;
    }
    if (createList.empty()) {
        host->creationStarted(this);
        host->posToRange(this, BRect(point.x, point.y, point.x, point.y));
    }
    m_origin = point;
    addPoint(host, point.x, point.y, true);
    return 0;
}

void xlsShapeScribble::createMove(xlsGRObjectHost* host, int dx, int dy)
{
    BPoint point(m_origin.x + dx, m_origin.y + dy);
    const bool down = host->isPointerDown();
    if (down && isSnapToGrid(host)) {
        host->pinPointToGrid(point);
    }
    if (!createList.empty() && createList.back().x == point.x && createList.back().y == point.y) {
        return;
    }
    addPoint(host, point.x, point.y, down);
}

int xlsShapeScribble::addPoint(xlsGRObjectHost* host, int x, int y, bool add)
{
    const BPoint point(x, y);
    host->beginInvert(false, BRect(x, y, x, y));
    if (m_rubberBand) {
        host->invertLine(createList.back(), m_rubberPoint);  // drawn again: erased
        m_rubberBand = false;
    }
    if (add && static_cast<int>(createList.size()) < kMaxChainPoints) {
        if (!createList.empty()) {
            host->invertLine(createList.back(), point);
            m_invertedShown = true;
        }
        createList.push_back(point);
        createCount = static_cast<uint16_t>(createList.size());
        lastPoint = point;
        GrowChainBox(point);
    } else if (!createList.empty()) {
        host->invertLine(createList.back(), point);
        m_rubberPoint = point;
        m_rubberBand = true;
    }
    host->endInvert();
    createPointsToPoints(host);
    return 1;
}

void xlsShapeScribble::createPointsToPoints(xlsGRObjectHost* host)
{
    BPointArray& list = pointList();
    if (createList.empty()) {
        list.setPoints(0, nullptr);
        return;
    }
    const BRect& box = m_chainBox;
    host->posToRange(this, box);
    // Once the box stops growing a new point maps alone; the rest keep their places.
    const bool sameBox = box.left == m_mappedBox.left && box.top == m_mappedBox.top && box.right == m_mappedBox.right &&
                         box.bottom == m_mappedBox.bottom;
    const auto count = static_cast<uint32_t>(createList.size());
    const uint32_t first = sameBox && list.count() + 1 == count ? count - 1 : 0;
    m_mappedBox = box;
    if (list.resize(count) == 0) {
        return;
    }
    // The chain's box onto the unit box: the extent counts its last pixel, so it is never 0.
    const BRect& unit = getUnitBox();
    const int64_t unitW = int64_t{unit.right} - unit.left;
    const int64_t unitH = int64_t{unit.bottom} - unit.top;
    const double spanX = static_cast<double>(int64_t{box.right} - box.left + 1);
    const double spanY = static_cast<double>(int64_t{box.bottom} - box.top + 1);
    for (uint32_t i = first; i < count; ++i) {
        const BPoint& p = createList[i];
        list.setPoint(i, static_cast<int32_t>(static_cast<double>((p.x - box.left) * unitW) / spanX),
                      static_cast<int32_t>(static_cast<double>((p.y - box.top) * unitH) / spanY));
    }
}

void xlsShapeScribble::finishCreating(xlsGRObjectHost* host)
{
    if (m_invertedShown) {
        host->invalidateView();
        m_rubberBand = false;
        m_invertedShown = false;
    }
    createPointsToPoints(host);
    StoreGeometry();
    host->objectChanged(this);
    host->setSelection(this);
    createList.clear();
    createCount = 0;
    m_mappedBox = BRect(0, 0, -1, -1);
    if (getPointList().count() < 2) {
        // Nothing was drawn: the selection must not keep an object the list deletes.
        host->removeFromSelection(this);
        if (xlsSheet* sheet = getSheet(); sheet != nullptr && sheet->getObjList() != nullptr) {
            sheet->getObjList()->remove(this);
        }
    }
}

void xlsShapeScribble::GrowChainBox(const BPoint& p)
{
    if (createList.size() == 1) {
        m_chainBox = BRect(p.x, p.y, p.x, p.y);
        return;
    }
    m_chainBox.left = std::min(m_chainBox.left, p.x);
    m_chainBox.top = std::min(m_chainBox.top, p.y);
    m_chainBox.right = std::max(m_chainBox.right, p.x);
    m_chainBox.bottom = std::max(m_chainBox.bottom, p.y);
}

bool xlsShapeScribble::setPoints(const std::vector<BPoint>& points, bool closed)
{
    if (!setPoints(points.data(), static_cast<int>(points.size()))) {
        return false;
    }
    m_closed = closed;
    StorePoints(points);
    return true;
}

bool xlsShapeScribble::setPoints(const BPoint* points, int count)
{
    for (int i = 0; i < count; ++i) {
        const BPoint& p = points[i];
        if (p.x < 0 || p.x > kMaxCoordinate || p.y < 0 || p.y > kMaxCoordinate) {
            return false;
        }
    }
    StorePoints(std::vector<BPoint>(points, points + count));
    return true;
}

void xlsShapeScribble::StorePoints(const std::vector<BPoint>& points)
{
    BPointArray& list = pointList();
    list.setPoints(0, nullptr);
    for (const BPoint& p : points) {
        list.addPoint(p.x, p.y);
    }
    StoreGeometry();
}

void xlsShapeScribble::StoreGeometry(bool keepPath)
{
    const BPointArray& list = getPointList();
    // The vertex count is 16 bits on file: a longer list is cut there.
    const uint32_t count = std::min<uint32_t>(list.count(), 0xFFFF);
    BArray<_tagShapeVertices> vertices;
    if (vertices.resize(count) == 0) {
        return;
    }
    for (uint32_t i = 0; i < count; ++i) {
        const BPoint p = list.point(i);
        vertices[i] = _tagShapeVertices{0, p.x, 0, p.y};
    }
    const _tagFreeFormShapeAtts* kept = keepPath ? getTemplateGeometry() : nullptr;
    if (kept != nullptr && kept->segments.count() > 0 && kept->vertices.count() == count) {
        BArray<_tagShapeSegment> path;
        path.TqDuplicate(kept->segments);
        setOwnGeometry(getUnitBox(), vertices, path);
        return;
    }
    std::vector<_tagShapeSegment> segments;
    if (count > 0) {
        segments.push_back({xls_segments::kMoveTo, 1, 0});
        if (count > 1) {
            segments.push_back({xls_segments::kLineTo, static_cast<uint16_t>(count - 1), 0});
        }
        if (m_closed) {
            segments.push_back({xls_segments::kClose, 1, 0});
        }
        segments.push_back({xls_segments::kEnd, 1, 0});
    }
    BArray<_tagShapeSegment> path;
    if (path.resize(static_cast<uint32_t>(segments.size())) == 0) {
        return;
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        path[static_cast<uint32_t>(i)] = segments[i];
    }
    setOwnGeometry(getUnitBox(), vertices, path);
}

void xlsShapeScribble::offsetInvert(int dx, int dy)
{
    for (BPoint& p : createList) {
        p.x += dx;
        p.y += dy;
    }
    lastPoint.x += dx;
    lastPoint.y += dy;
}
