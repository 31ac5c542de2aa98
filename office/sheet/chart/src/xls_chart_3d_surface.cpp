// A surface's triangles: each cut along the levels between its bands and every part drawn in
// its band's colours, without the edges that would cross the surface's own grid.
#include <algorithm>
#include <cmath>
#include <vector>

#include "sheetchart/xls_chart_3d.h"
#include "sheetchart/xls_surface_plot_info.h"

namespace {

constexpr double kAllowance = 1e-7;

// Whether the edge changes both x and z: a diagonal of the grid's cell.
bool Diagonal(const _Vertex3d& a, const _Vertex3d& b) { return a.x != b.x && a.z != b.z; }

// The edge of the one-band triangle its outline leaves out: the cell's diagonal.
int DiagonalEdge(const _Vertex3d* t)
{
    if (Diagonal(t[0], t[1])) {
        return 0;
    }
    return Diagonal(t[1], t[2]) ? 1 : 2;
}

}  // namespace

bool xlsChart3D::getHeightPoint(_Vertex3d a, _Vertex3d b, float height, _Vertex3d& out)
{
    if (a.y == b.y || (a.y < height && b.y < height) || (a.y > height && b.y > height)) {
        return false;
    }
    const float t = (height - a.y) / (b.y - a.y);
    out = {a.x + (b.x - a.x) * t, height, a.z + (b.z - a.z) * t};
    return true;
}

void xlsChart3D::DrawTriangle(xlsWindowDC* dc, const _Vertex3d* triangle, bool /*filled*/, int bandCount,
                              const std::vector<xlsBand*>& bands)
{
    if (dc == nullptr || triangle == nullptr || bands.empty() || bandCount <= 0) {
        return;
    }
    _Vertex3d scaled[3];
    Scale(triangle, 3, scaled);
    const _Vertex3d e1{scaled[1].x - scaled[0].x, scaled[1].y - scaled[0].y, scaled[1].z - scaled[0].z};
    const _Vertex3d e2{scaled[2].x - scaled[0].x, scaled[2].y - scaled[0].y, scaled[2].z - scaled[0].z};
    _Vertex3d normal = e1.crossProduct(e2);
    if (normal.z > 0) {
        normal = {-normal.x, -normal.y, -normal.z};
    }
    normal.normalize();
    if (bandCount == 1) {
        tagBPoint device[3];
        toDevice(dc, triangle, 3, device);
        DrawPoly(dc, device, 3, bands.front(), &normal, DiagonalEdge(triangle), true);
        return;
    }
    const double slab = (valueMax - valueMin) / bandCount;
    if (!(slab > 0)) {
        return;
    }
    const float lo = std::min({triangle[0].y, triangle[1].y, triangle[2].y});
    const float hi = std::max({triangle[0].y, triangle[1].y, triangle[2].y});
    const int last = std::min(bandCount, static_cast<int>(bands.size())) - 1;
    // The slab of a value, held to the bands before it becomes an integer.
    auto slabOf = [&](double v, double allowance) {
        const double at = std::floor((v - valueMin) / slab + allowance);
        return std::isfinite(at) ? static_cast<int>(std::clamp(at, 0.0, static_cast<double>(last))) : 0;
    };
    const int from = slabOf(lo, kAllowance);
    const int to = std::max(slabOf(hi, -kAllowance), from);
    for (int k = from; k <= to; ++k) {
        const auto bottom = static_cast<float>(valueMin + slab * k);
        const auto top = static_cast<float>(valueMin + slab * (k + 1));
        // The triangle's part between the two levels: its corners inside, and where its edges
        // cross the levels, in order round the triangle.
        std::vector<_Vertex3d> inSlab;
        int skip = -1;
        for (int i = 0; i < 3; ++i) {
            const _Vertex3d& a = triangle[i];
            const _Vertex3d& b = triangle[(i + 1) % 3];
            if (a.y >= bottom && a.y <= top) {
                inSlab.push_back(a);
            }
            _Vertex3d low;
            _Vertex3d high;
            const bool crossesLow = getHeightPoint(a, b, bottom, low) && low.y == bottom;
            const bool crossesHigh = getHeightPoint(a, b, top, high);
            const bool rising = b.y > a.y;
            for (const bool first : {true, false}) {
                const bool atLow = first == rising;
                if (atLow && crossesLow && !(a.y == bottom || b.y == bottom)) {
                    inSlab.push_back(low);
                } else if (!atLow && crossesHigh && !(a.y == top || b.y == top)) {
                    // The cut along the upper level is shared with the band above.
                    if (!rising) {
                        skip = static_cast<int>(inSlab.size()) - 1;
                    }
                    inSlab.push_back(high);
                    if (rising) {
                        skip = static_cast<int>(inSlab.size()) - 1;
                    }
                }
            }
        }
        if (inSlab.size() < 3) {
            continue;
        }
        std::vector<tagBPoint> device(inSlab.size());
        toDevice(dc, inSlab.data(), static_cast<int>(inSlab.size()), device.data());
        DrawPoly(dc, device.data(), static_cast<int>(device.size()), bands[static_cast<size_t>(k)], &normal, skip,
                 true);
    }
}
