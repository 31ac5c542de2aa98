// The box's walls and floor, and the grid lines across them, between the box's device
// corners: which faces are the walls depends on the plot's direction and the side it is seen
// from.
#include "sheetchart/xls_back_drop.h"
#include "sheetchart/xls_chart_3d.h"
#include "sheetchart/xls_plot.h"
#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"
#include "xls_chart_3d_styles.h"

namespace {

constexpr int kSecondWallShade = 150;
constexpr int kFloorShade = 120;
// Automatic lines of the chart: palette colour 23.
constexpr int32_t kAutomaticLine = 23;

using Face = int[4];

// The point i / count of the way from a to b (integers, as the grid's steps are).
tagBPoint Between(const tagBPoint& a, const tagBPoint& b, int i, int count)
{
    return {(a.x * (count - i) + b.x * i) / count, (a.y * (count - i) + b.y * i) / count};
}

// A face of the box between four of its device corners, in the context's styles; a face
// without a fill is its outline.
void DrawFace(xlsWindowDC* dc, const tagBPoint* corners, const Face& face)
{
    const tagBPoint points[4] = {corners[face[0]], corners[face[1]], corners[face[2]], corners[face[3]]};
    if (dc->getFillStyle().getPattern() != 0) {
        dc->polygon(points, 4, true);
        return;
    }
    for (int i = 0; i < 4; ++i) {
        const tagBPoint& a = points[i];
        const tagBPoint& b = points[(i + 1) % 4];
        dc->drawLine(a.x, a.y, b.x, b.y);
    }
}

}  // namespace

void xlsChart3D::DrawWalls(xlsWindowDC* dc, const xlsBackDrop* first, const xlsBackDrop* second)
{
    if (dc == nullptr || first == nullptr) {
        return;
    }
    static constexpr Face kRearWall = {0, 1, 5, 4};
    static constexpr Face kBackWall = {3, 2, 6, 7};
    xls3DStyles::use(dc, first->getBrush(), first->getPen());
    DrawFace(dc, deviceCorners, isRearView() ? kRearWall : kBackWall);
    const xlsBackDrop* side = second != nullptr ? second : first;
    xls3DStyles::use(dc, side->getBrush(), side->getPen());
    shade(dc, kSecondWallShade);
    static constexpr Face kBottomWall = {0, 1, 2, 3};
    static constexpr Face kLeftWall = {4, 0, 3, 7};
    static constexpr Face kRightWall = {1, 5, 6, 2};
    const int r = plot != nullptr ? plot->view3D.rotation : 0;
    DrawFace(dc, deviceCorners, !isVertical() ? kBottomWall : (r < 180 ? kLeftWall : kRightWall));
}

void xlsChart3D::DrawFloor(xlsWindowDC* dc, const xlsBackDrop* floor)
{
    if (dc == nullptr) {
        return;
    }
    const bool vertical = isVertical();
    if (vertical && !hasPerspective() && plot != nullptr && plot->view3D.elevation < 0) {
        return;
    }
    if (floor != nullptr) {
        xls3DStyles::use(dc, floor->getBrush(), floor->getPen());
    } else {
        dc->setNullFill();
        dc->getLineStyle().set(xlsPen::kSolid, kAutomaticLine, 0, true);
    }
    shade(dc, kFloorShade);
    static constexpr Face kBottom = {0, 1, 2, 3};
    static constexpr Face kLeft = {4, 0, 3, 7};
    DrawFace(dc, deviceCorners, vertical ? kBottom : kLeft);
}

void xlsChart3D::DrawGridX(xlsWindowDC* dc, const xlsPen* pen, int count)
{
    if (dc == nullptr || pen == nullptr || count <= 0) {
        return;
    }
    // Each line runs over the floor and up the back wall: P1 to P2 to P3.
    static constexpr int kRear[3][2] = {{4, 5}, {0, 1}, {3, 2}};
    static constexpr int kFront[3][2] = {{7, 6}, {3, 2}, {0, 1}};
    static constexpr int kAcross[3][2] = {{6, 2}, {7, 3}, {4, 0}};
    const auto& edges = !isVertical() ? kAcross : (isRearView() ? kRear : kFront);
    dc->getLineStyle() = *pen;
    for (int i = 0; i <= count; ++i) {
        tagBPoint p[3];
        for (int k = 0; k < 3; ++k) {
            p[k] = Between(deviceCorners[edges[k][0]], deviceCorners[edges[k][1]], i, count);
        }
        dc->drawLine(p[0].x, p[0].y, p[1].x, p[1].y);
        dc->drawLine(p[1].x, p[1].y, p[2].x, p[2].y);
    }
}

void xlsChart3D::DrawGridY(xlsWindowDC* dc, const xlsPen* pen, int count, bool side, bool skipWall)
{
    if (dc == nullptr || pen == nullptr || count <= 0) {
        return;
    }
    dc->getLineStyle() = *pen;
    // Lines between the points i / count along two edges, each edge given as (from, to).
    auto lines = [&](const int(&a)[2], const int(&b)[2]) {
        for (int i = 0; i <= count; ++i) {
            const tagBPoint p = Between(deviceCorners[a[0]], deviceCorners[a[1]], i, count);
            const tagBPoint q = Between(deviceCorners[b[0]], deviceCorners[b[1]], i, count);
            dc->drawLine(p.x, p.y, q.x, q.y);
        }
    };
    const bool vertical = isVertical();
    const bool rear = isRearView();
    if (!skipWall) {
        if (vertical) {
            rear ? lines({5, 1}, {4, 0}) : lines({6, 2}, {7, 3});
        } else {
            rear ? lines({4, 5}, {0, 1}) : lines({7, 6}, {3, 2});
        }
    }
    const int r = plot != nullptr ? plot->view3D.rotation : 0;
    if (!vertical) {
        side ? lines({4, 5}, {7, 6}) : lines({0, 1}, {3, 2});
    } else if (r >= 180) {
        side ? lines({4, 0}, {7, 3}) : lines({5, 1}, {6, 2});
    } else {
        side ? lines({5, 1}, {6, 2}) : lines({4, 0}, {7, 3});
    }
}
