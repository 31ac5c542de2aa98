#include "graphics/fennik_wa_draw_path.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tq_pool_object.h"

namespace {

constexpr uint8_t kFirstFlag = 6;
constexpr uint8_t kLineFlag = 2;
constexpr uint8_t kCurveBit = 4;
constexpr uint8_t kLastBit = 1;

bool IsCurve(uint8_t flag) { return flag != kFirstFlag && (flag & kCurveBit) != 0; }

tagBPoint Half(const tagBPoint& a, const tagBPoint& b)
{
    return {static_cast<int32_t>((static_cast<int64_t>(a.x) + b.x) >> 1),
            static_cast<int32_t>((static_cast<int64_t>(a.y) + b.y) >> 1)};
}

int32_t RoundAway(float v)
{
    double r = v > 0 ? std::floor(static_cast<double>(v) + 0.5) : -std::floor(-static_cast<double>(v) + 0.5);
    return static_cast<int32_t>(std::clamp(r, -2147483648.0, 2147483647.0));
}

// The point array grows by a fixed 100 bytes, so a contour of tens of thousands of points
// would be copied every dozen points: room is made in doubling steps instead. Failing
// leaves the array as it was; the append that follows then meets the refusal itself.
void MakeRoomFor(BPointArray& points, uint32_t more)
{
    const size_t wanted = (static_cast<size_t>(points.count()) + more) * sizeof(BPoint);
    if (wanted <= points.capacity() || points.sharers() > 1) {
        return;
    }
    const uint32_t kept = points.count();
    const size_t doubled = std::max<size_t>(static_cast<size_t>(kept) * 2, kept + static_cast<size_t>(more));
    const auto target = static_cast<uint32_t>(std::min<size_t>(doubled, UINT32_MAX / sizeof(BPoint) / 2));
    if (target > kept && points.resize(target) != 0) {
        points.resize(kept);
    }
}

}  // namespace

// ---- FennikTBezier

int FennikTBezier::PolyBezierDegree(const tagBPoint* points, int count, bool coarse, BPointArray& out)
{
    if (points == nullptr || count <= 0 || count % (degree + 1) != 0) {
        return 0;
    }
    steps = 32;
    if (!coarse) {
        steps = 64;
        for (int i = 0; i + 1 < count; ++i) {
            int64_t dx = std::max<int64_t>(std::llabs(static_cast<int64_t>(points[i + 1].x) - points[i].x), 1);
            int64_t dy = std::max<int64_t>(std::llabs(static_cast<int64_t>(points[i + 1].y) - points[i].y), 1);
            int64_t limit = std::max<int64_t>(std::max(dx, dy) / 2, 1);
            steps = static_cast<int32_t>(std::min<int64_t>(steps, limit));
        }
    }
    return PolyBezierDegree(points, count, degree, out);
}

int FennikTBezier::PolyBezierDegree(const tagBPoint* points, int count, int curveDegree, BPointArray& out)
{
    for (int first = 0; first + curveDegree < count; first += curveDegree + 1) {
        const tagBPoint* curve = points + first;
        tagBPoint last = curve[0];
        if (out.addPoint(last.x, last.y) == 0) {
            return 0;
        }
        for (int32_t j = 0; j <= steps; ++j) {
            tagBPoint p = GetPointOnCurve(steps - j, j, curveDegree, curve);
            if (p.x != last.x || p.y != last.y) {
                if (out.addPoint(p.x, p.y) == 0) {
                    return 0;
                }
                last = p;
            }
        }
    }
    return 1;
}

tagBPoint FennikTBezier::GetPointOnCurve(int32_t stepsLeft, int32_t j, int curveDegree, const tagBPoint* points)
{
    for (int i = 0; i <= curveDegree; ++i) {
        work[i][0] = static_cast<float>(points[i].x);
        work[i][1] = static_cast<float>(points[i].y);
    }
    const auto total = static_cast<float>(stepsLeft + j);
    for (int level = curveDegree; level > 0; --level) {
        for (int i = 0; i < level; ++i) {
            for (int axis = 0; axis < 2; ++axis) {
                work[i][axis] =
                    (static_cast<float>(stepsLeft) * work[i][axis] + static_cast<float>(j) * work[i + 1][axis]) / total;
            }
        }
    }
    return {RoundAway(work[0][0]), RoundAway(work[0][1])};
}

// ---- FennikWADrawPath

FennikWADrawPath::~FennikWADrawPath()
{
    DeletePoolObject(pointArray);
    DeletePoolObject(contourSizes);
    DeletePoolObject(glyphEnds);
}

int FennikWADrawPath::init()
{
    if (pointArray == nullptr) {
        pointArray = NewPoolObject<BPointArray>();
    }
    if (contourSizes == nullptr) {
        contourSizes = NewPoolObject<BArray<uint16_t>>();
    }
    if (glyphEnds == nullptr) {
        glyphEnds = NewPoolObject<BArray<int>>();
    }
    if (pointArray == nullptr || contourSizes == nullptr || glyphEnds == nullptr) {
        return 0;
    }
    pointArray->resize(0);
    contourSizes->resize(0);
    glyphEnds->resize(0);
    contourCount = 0;
    curveFlag = 0;
    refused = false;
    return 1;
}

void FennikWADrawPath::Append(int added)
{
    if (added == 0) {
        refused = true;
    }
}

void FennikWADrawPath::AddPoint(const tagBPoint& p)
{
    if (openContourPoints < kMaxContourPoints) {
        MakeRoomFor(*pointArray, 1);
        if (pointArray->addPoint(p.x, p.y) != 0) {
            ++openContourPoints;
        } else {
            refused = true;
        }
        return;
    }
    // A full contour keeps its latest point as its end.
    pointArray->setPoint(pointArray->count() - 1, p.x, p.y);
}

void FennikWADrawPath::EndContour(uint32_t points, bool glyphEnd)
{
    if (points == 0) {
        return;
    }
    if (contourSizes->Add(static_cast<uint16_t>(points)) == nullptr) {
        refused = true;
        return;
    }
    ++contourCount;
    if (glyphEnd && glyphEnds->Add(contourCount) == nullptr) {
        refused = true;
    }
}

void FennikWADrawPath::FinishGlyphEnds()
{
    if (glyphEnds->count() == 0 && contourCount > 0 && glyphEnds->Add(contourCount) == nullptr) {
        refused = true;
    }
}

int FennikWADrawPath::SetPath(const tagBPoint* points, const uint8_t* flags, int count)
{
    if (init() == 0) {
        return 0;
    }
    return ConvertToPolyPolygon(points, flags, count);
}

int FennikWADrawPath::ConvertToPolyPolygon(const tagBPoint* points, const uint8_t* flags, int count)
{
    if (points == nullptr || flags == nullptr || count <= 0 || pointArray == nullptr) {
        return 0;
    }
    curveFlag = 0;
    int position = 0;
    while (position < count) {
        int start = position;
        int n = MakePointList(points, flags, count, position);
        if (position == start) {
            break;
        }
        EndContour(static_cast<uint32_t>(n), (flags[position - 1] & kLastBit) != 0);
    }
    FinishGlyphEnds();
    return refused ? 0 : 1;
}

int FennikWADrawPath::MakePointList(const tagBPoint* points, const uint8_t* flags, int count, int& position)
{
    openContourPoints = 0;
    BPointArray collected;
    while (position < count) {
        uint8_t flag = flags[position];
        const tagBPoint& p = points[position];
        if (flag == kFirstFlag) {
            if (openContourPoints > 0 || collected.count() > 0) {
                break;
            }
            AddPoint(p);
            ++position;
        } else if (flag == kLineFlag) {
            AddPoint(p);
            ++position;
        } else if ((flag & kCurveBit) != 0) {
            Append(collected.addPoint(p.x, p.y));
            ++position;
            if (collected.count() == 3) {
                GetBezierTo(collected);
                collected.resize(0);
            }
            if ((flag & kLastBit) != 0) {
                break;
            }
        } else if ((flag & kLastBit) != 0) {
            AddPoint(p);
            ++position;
            break;
        } else {
            ++position;
        }
    }
    if (collected.count() > 0) {
        GetBezierTo(collected);
    }
    return static_cast<int>(openContourPoints);
}

int FennikWADrawPath::GetBezierTo(BPointArray& three)
{
    if (three.count() < 3) {
        for (uint32_t i = 0; i < three.count(); ++i) {
            AddPoint({three[i].x, three[i].y});
        }
        return 1;
    }
    tagBPoint p[3] = {{three[0].x, three[0].y}, {three[1].x, three[1].y}, {three[2].x, three[2].y}};
    return PolyBezierDegree(p);
}

int FennikWADrawPath::PolyBezierDegree(const tagBPoint* three)
{
    FennikTBezier bezier;
    BPointArray flat;
    if (bezier.PolyBezierDegree(three, 3, false, flat) == 0) {
        refused = true;
        return 0;
    }
    for (uint32_t i = 0; i < flat.count(); ++i) {
        AddPoint({flat[i].x, flat[i].y});
    }
    return 1;
}

int FennikWADrawPath::FennikBezierToBezier(const tagBPoint* points, const uint8_t* flags, int count, int depth)
{
    if (points == nullptr || flags == nullptr || count <= 0 || init() == 0) {
        return 0;
    }
    int position = 0;
    while (position < count) {
        int start = position;
        int n = FennikBezierToBezier(points, flags, count, depth, position);
        if (position == start) {
            break;
        }
        EndContour(static_cast<uint32_t>(n), (flags[position - 1] & kLastBit) != 0);
    }
    FinishGlyphEnds();
    curveFlag = 1;
    return refused ? 0 : 1;
}

int FennikWADrawPath::FennikBezierToBezier(const tagBPoint* points, const uint8_t* flags, int count, int depth,
                                           int& position)
{
    uint32_t before = pointArray->count();
    int collected = 0;
    tagBPoint three[3];
    auto last = [this]() {
        BPoint q = pointArray->point(pointArray->count() - 1);
        return tagBPoint{q.x, q.y};
    };
    // A cubic contour grows three points a segment; one that could pass the 16-bit size
    // takes no further segments.
    auto room = [this, before](uint32_t more) { return pointArray->count() - before + more <= kMaxContourPoints; };
    while (position < count) {
        uint8_t flag = flags[position];
        const tagBPoint& q = points[position];
        bool started = pointArray->count() > before;
        if (flag == kFirstFlag) {
            if (started || collected > 0) {
                break;
            }
            Append(pointArray->addPoint(q.x, q.y));
            ++position;
        } else if (IsCurve(flag)) {
            three[collected++] = q;
            ++position;
            if (collected == 3) {
                if (!started) {
                    Append(pointArray->addPoint(three[0].x, three[0].y));
                }
                if (room(3u << std::clamp(depth, 0, 8))) {
                    Fennik3PointToBezierVector(three, depth);
                }
                collected = 0;
            }
            if ((flag & kLastBit) != 0) {
                break;
            }
        } else if (flag == kLineFlag || (flag & kLastBit) != 0) {
            ++position;
            if (!started) {
                Append(pointArray->addPoint(q.x, q.y));
            } else if (room(3)) {
                tagBPoint p = last();
                MakeRoomFor(*pointArray, 3);
                if (flag == kLineFlag) {
                    tagBPoint m = Half(p, q);
                    tagBPoint c1 = Half(p, m);
                    tagBPoint c2 = Half(q, m);
                    Append(pointArray->addPoints(3, c1.x, c1.y, c2.x, c2.y, q.x, q.y));
                } else {
                    Append(pointArray->addPoints(3, p.x, p.y, q.x, q.y, q.x, q.y));
                }
            }
            if (flag != kLineFlag) {
                break;
            }
        } else {
            ++position;
        }
    }
    // A contour of fewer than three curve points keeps its first point, as in the polyline form.
    if (collected > 0 && pointArray->count() == before) {
        Append(pointArray->addPoint(three[0].x, three[0].y));
    }
    return static_cast<int>(pointArray->count() - before);
}

int FennikWADrawPath::Fennik3PointToBezierVector(const tagBPoint* three, int depth)
{
    if (depth > 0) {
        tagBPoint m1 = Half(three[0], three[1]);
        tagBPoint m2 = Half(three[1], three[2]);
        tagBPoint mid = Half(m1, m2);
        tagBPoint first[3] = {three[0], m1, mid};
        tagBPoint second[3] = {mid, m2, three[2]};
        return Fennik3PointToBezierVector(first, depth - 1) & Fennik3PointToBezierVector(second, depth - 1);
    }
    tagBPoint c1 = Half(three[0], three[1]);
    tagBPoint c2 = Half(three[1], three[2]);
    MakeRoomFor(*pointArray, 3);
    Append(pointArray->addPoints(3, c1.x, c1.y, c2.x, c2.y, three[2].x, three[2].y));
    return 1;
}
