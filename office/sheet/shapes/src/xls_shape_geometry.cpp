// Formula geometry: the template's guides evaluated, its vertices turned into points of the
// unit box, and those points mapped onto device pixels.
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "ebase/tq_math.h"
#include "sheetshapes/xls_shape.h"
#include "xls_shape_numbers.h"

namespace {

constexpr double kDegree = 0.017453292519943295;

// Guide values come from files: an infinity or not-a-number counts 0, a huge value stops at
// the int range, before any of them becomes an integer.
using sheet_numbers::SaturatedInt;

double Finite(double v) { return std::isfinite(v) ? v : 0; }

// A quotient whose divisor is 0 is 0.
double Quotient(double n, double d) { return d == 0 ? 0 : n / d; }

double Root(double v) { return v > 0 ? TqSqrt(v) : 0; }

int32_t M(double v, double scale) { return TqMulDiv2(SaturatedInt(v * scale), 720, 1270); }

}  // namespace

double xlsShape::getEqutionConstValue(int16_t value, bool isReference)
{
    if (!isReference) {
        return value;
    }
    if ((value & 0x400) != 0) {
        return getEqutionValue(value & 0xFF);
    }
    switch (value) {
        case 1: return m_scaleX;
        case 2: return m_scaleY;
        case 3: return std::numbers::pi;
        case 11: return m_geometry.width;
        case 12: return m_geometry.height;
        case 320:
        case 321: return 0;
        case 322: return m_geometry.width * m_xAspect;
        case 323: return m_geometry.height * m_yAspect;
        default:
            if (value >= 327 && value <= 336) {
                return adjustValues.value[value - 327];
            }
            return value;
    }
}

double xlsShape::getEqutionValue(int index)
{
    if (index < 0 || static_cast<uint32_t>(index) >= m_geometry.guides.count()) {
        return 0;
    }
    const auto i = static_cast<size_t>(index);
    if (m_hasCache && m_guideCache[i] != 0) {
        return m_guideCache[i];
    }
    const double value = evaluateGuide(index);
    if (m_hasCache) {
        m_guideCache[i] = value;
    }
    return value;
}

double xlsShape::evaluateGuide(int index)
{
    if (m_guideBusy.size() < m_geometry.guides.count()) {
        m_guideBusy.assign(m_geometry.guides.count(), 0);
    }
    const auto i = static_cast<size_t>(index);
    // A guide met again while it is evaluated (a cycle) counts 0.
    if (m_guideBusy[i] != 0) {
        return 0;
    }
    m_guideBusy[i] = 1;
    const _tagCSCalculation guide = *m_geometry.guides.at(static_cast<uint32_t>(index));
    const double value = getEqutionValue(&guide);
    m_guideBusy[i] = 0;
    return value;
}

double xlsShape::getEqutionValue(const _tagCSCalculation* guide)
{
    const int op = guide->flags & 0xFF;
    const bool refA = (guide->flags & 0x2000) != 0;
    const bool refB = (guide->flags & 0x4000) != 0;
    const bool refC = (guide->flags & 0x8000) != 0;
    const double a = getEqutionConstValue(guide->params[0], refA);
    const bool sameAB = guide->params[0] == guide->params[1] && refA == refB;
    const double b = sameAB ? a : getEqutionConstValue(guide->params[1], refB);
    const double c = getEqutionConstValue(guide->params[2], refC);
    double r = 0;
    switch (op) {
        case 0:
        case 14: r = a + b - c; break;
        case 1: {
            const double product = !refB && guide->params[1] == 1 ? a : a * b;
            const bool noDivision = !refC && (guide->params[2] == 0 || guide->params[2] == 1);
            r = noDivision ? product : Quotient(product, c);
            break;
        }
        case 2: r = (a + b) / 2; break;
        case 3: r = std::fabs(a); break;
        case 4: r = a < b ? a : b; break;
        case 5: r = b < a ? a : b; break;
        case 6: r = a > 0 ? b : c; break;
        case 7: r = Root(a * a + b * b + c * c); break;
        case 8: r = TqAtan2(b, a) / kDegree; break;
        case 9: r = a * TqSin(b * kDegree); break;
        case 10: r = a * TqCos(b * kDegree); break;
        case 11: r = a * TqCos(TqAtan2(c, b)); break;
        case 12: r = a * TqSin(TqAtan2(c, b)); break;
        case 13: r = Root(a); break;
        case 15: {
            const double q = Quotient(a, b);
            r = c * Root(1 - q * q);
            break;
        }
        case 16: r = a * TqTan(b); break;
        case 17: r = Quotient(a + b, c); break;
        case 18: r = TqAtan2(b, a); break;
        case 19: r = a * TqSin(b); break;
        case 20: r = b < a ? a : (b > c ? c : b); break;
        case 21: r = a * TqCos(b); break;
        case 22: r = a * TqTan(b * kDegree); break;
        case 23: r = a + 65536 * b - 65536 * c; break;
        case 24: r = a * TqSin(b / 65536 * kDegree); break;
        case 25: r = a * TqCos(b / 65536 * kDegree); break;
        case 128: r = Root(c * c - a * a); break;
        case 129: r = TqSin(c * kDegree) * (b - 10800) + TqCos(c * kDegree) * (a - 10800) + 10800; break;
        case 130: r = 10800 - (TqSin(c * kDegree) * (a - 10800) - TqCos(c * kDegree) * (b - 10800)); break;
        default: r = 0; break;
    }
    return Finite(r);
}

int32_t xlsShape::getCoordinate(const _tagShapeVertex& vertex, bool isX, bool useAspect)
{
    const double s = isX ? m_scaleX : m_scaleY;
    const int32_t o = isX ? m_unitBox.left : m_unitBox.top;
    const auto literal = [&] {
        double v = vertex.value;
        if (useAspect && vertex.value == (isX ? m_geometry.width : m_geometry.height)) {
            v *= isX ? m_xAspect : m_yAspect;
        }
        return v;
    };
    switch (vertex.kind) {
        case 0: return SaturatedInt(o + static_cast<double>(M(literal(), s)));
        case 1: return SaturatedInt(o + static_cast<double>(M(getEqutionValue(vertex.value), s)));
        case 4: return M(getEqutionValue(vertex.value), s);
        case 5: return vertex.value;
        case 6: return SaturatedInt(getEqutionValue(vertex.value));
        default: return M(literal(), s);
    }
}

BRect xlsShape::makeCoordinates(bool useXAspect, bool useYAspect)
{
    BRect extent = m_unitBox;
    uint32_t count = std::min<uint32_t>(m_geometry.vertices.count(), kMaxOutlinePoints);
    if (count >= 1) {
        const uint32_t guides = m_geometry.guides.count();
        m_guideCache.assign(guides, 0);
        m_hasCache = guides > 0;
        if (m_points.resize(count) == 0) {
            count = 0;
        }
        for (uint32_t i = 0; i < count; ++i) {
            const _tagShapeVertices& v = *m_geometry.vertices.at(i);
            const int32_t x = getCoordinate({v.xKind, v.x}, true, useXAspect);
            const int32_t y = getCoordinate({v.yKind, v.y}, false, useYAspect);
            m_points.setPoint(i, x, y);
            extent.left = std::min(extent.left, x);
            extent.top = std::min(extent.top, y);
            extent.right = std::max(extent.right, x);
            extent.bottom = std::max(extent.bottom, y);
        }
        m_guideCache.clear();
        m_hasCache = false;
    }
    // The vertices and guides stay: a later outline (another size, a save) is built from them.
    return extent;
}

int xlsShape::SetTmplProperty(BArray<_tagShapeProperty>* props)
{
    auto atts = std::make_unique<KDWGeometryAtts>();
    atts->SetAtts(props, 0);
    KeepGeometry(std::move(atts));
    return 1;
}

void xlsShape::setOwnGeometry(const BRect& rect, const BArray<_tagShapeVertices>& vertices,
                              const BArray<_tagShapeSegment>& segments)
{
    auto atts = std::make_unique<KDWGeometryAtts>();
    BRect box = rect;
    BArray<_tagShapeVertices> points;
    points.TqDuplicate(vertices);
    BArray<_tagShapeSegment> path;
    path.TqDuplicate(segments);
    atts->rect = &box;
    atts->vertices = &points;
    atts->segments = &path;
    m_geometry = _tagFreeFormShapeAtts();
    KeepGeometry(std::move(atts));
}

void xlsShape::setFileGeometry(const KDWGeometryAtts& atts)
{
    auto kept = std::make_unique<KDWGeometryAtts>();
    kept->owns = 0;
    kept->rect = atts.rect;
    kept->guides = atts.guides;
    kept->vertices = atts.vertices;
    kept->segments = atts.segments;
    m_geometry = _tagFreeFormShapeAtts();
    KeepGeometry(std::move(kept));
}

void xlsShape::KeepGeometry(std::unique_ptr<KDWGeometryAtts> atts)
{
    setGeometryAtts(atts.get());
    // The shape keeps copies: the caller's arrays are not referred to once this returns.
    atts->rect = nullptr;
    atts->guides = nullptr;
    atts->vertices = nullptr;
    atts->segments = nullptr;
    atts->shading = nullptr;
    m_template = std::move(atts);
}

void xlsShape::setGeometryAtts(const KDWGeometryAtts* atts)
{
    if (atts->rect != nullptr) {
        m_geometry.left = atts->rect->left;
        m_geometry.top = atts->rect->top;
        m_geometry.width = SaturatedInt(std::fabs(static_cast<double>(atts->rect->right) - atts->rect->left));
        m_geometry.height = SaturatedInt(std::fabs(static_cast<double>(atts->rect->bottom) - atts->rect->top));
    }
    if (atts->guides != nullptr) {
        m_geometry.guides.TqDuplicate(*atts->guides);
    }
    if (atts->vertices != nullptr) {
        m_geometry.vertices.TqDuplicate(*atts->vertices);
    }
    if (atts->segments != nullptr) {
        m_geometry.segments.TqDuplicate(*atts->segments);
    }
    if (atts->shading != nullptr) {
        m_geometry.shading.TqDuplicate(*reinterpret_cast<const BArray<int32_t>*>(atts->shading));
    }
    if (atts->xLock != nullptr) {
        m_xLimit = *atts->xLock;
    }
    if (atts->yLock != nullptr) {
        m_yLimit = *atts->yLock;
    }
}

int xlsShape::makeUnitShape(BRect box)
{
    m_unitBox = box;
    if (m_template == nullptr) {
        return 0;
    }
    const double width = static_cast<double>(box.right) - box.left;
    const double height = static_cast<double>(box.bottom) - box.top;
    const double w = TqMulDiv2(m_geometry.width, 720, 1270);
    const double h = TqMulDiv2(m_geometry.height, 720, 1270);
    m_scaleX = Quotient(width, w);
    m_scaleY = Quotient(height, h);
    m_xAspect = 1.0;
    m_yAspect = 1.0;
    if (m_xLimit != kLimitUnset && height != 0) {
        const double r = width / height;
        if (r > 1) {
            m_xAspect = r;
            m_scaleX /= r;
        }
    }
    if (m_yLimit != kLimitUnset && width != 0) {
        const double r = height / width;
        if (r > 1) {
            m_yAspect = r;
            m_scaleY /= r;
        }
    }
    makeCoordinates(true, true);
    return m_points.count() > 0 ? 1 : 0;
}

BPoint* xlsShape::twipsToDeviceScaledPoints(const BRect& unitTarget, const BPointArray& points, int first, int& count,
                                            BPointArray& out, const BPoint& origin) const
{
    const int available = static_cast<int>(points.count()) - first;
    count = std::min(count, available);
    if (first < 0 || count <= 0) {
        count = std::max(count, 0);
        return nullptr;
    }
    const int64_t unitW = static_cast<int64_t>(m_unitBox.right) - m_unitBox.left;
    const int64_t unitH = static_cast<int64_t>(m_unitBox.bottom) - m_unitBox.top;
    const int64_t targetW = static_cast<int64_t>(unitTarget.right) - unitTarget.left;
    const int64_t targetH = static_cast<int64_t>(unitTarget.bottom) - unitTarget.top;
    const auto scaled = [](int64_t v, int64_t by, int64_t unit) {
        const int64_t product = v * by;
        if (unit == 0) {
            return static_cast<int32_t>(product >= 0 ? -1 : 1);
        }
        return static_cast<int32_t>(std::clamp<int64_t>(product / unit, INT32_MIN / 100, INT32_MAX / 100));
    };
    if (out.resize(static_cast<uint32_t>(count)) == 0) {
        count = 0;
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        const BPoint p = points.point(static_cast<uint32_t>(first + i));
        out.setPoint(static_cast<uint32_t>(i), origin.x + twips2DeviceX(scaled(p.x, targetW, unitW), 100, 96),
                     origin.y + twips2DeviceY(scaled(p.y, targetH, unitH), 100, 0, 96));
    }
    return out.at(0);
}
