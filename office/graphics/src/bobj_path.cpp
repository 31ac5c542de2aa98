#include "graphics/bobj_path.h"

#include <agg_conv_curve.h>
#include <agg_ellipse.h>
#include <agg_rounded_rect.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <new>

#include "ebase/tq_alloc.h"
#include "ebase/tq_units.h"
#include "graphics/agg_arc.h"
#include "dib_owned.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

// Bezier lists are flattened as the drawing context flattens its own.
constexpr double kCurveScale = 4.0;

template <class T>
T* NewBlock()
{
    return static_cast<T*>(TqMalloc(static_cast<int>(sizeof(T))));
}

template <class T>
T* CopyOf(const T* block)
{
    T* copy = NewBlock<T>();
    if (copy != nullptr) {
        *copy = *block;
    }
    return copy;
}

// A copy of count values, or null. A list the pool cannot hold, large ones and sizes past
// its int included, ends the operation: a figure left out of the path unnoticed would be
// drawn as if it were complete.
template <class T>
T* CopyArray(const T* values, int64_t count)
{
    if (count <= 0) {
        return nullptr;
    }
    size_t bytes = 0;
    if (!TqSizeMul(static_cast<size_t>(count), sizeof(T), bytes)) {
        TqTerminate();
        return nullptr;
    }
    auto* copy = static_cast<T*>(TqAllocOrTerminate(bytes));
    if (copy != nullptr) {
        std::memcpy(copy, values, static_cast<size_t>(bytes));
    }
    return copy;
}

bool IsPointList(char code)
{
    return code == kObjPolyline || code == kObjPolylineTo || code == kObjPolygon || code == kObjPolyBezier ||
           code == kObjPolyBezierTo;
}

void FreeBlock(char code, void* block)
{
    if (IsPointList(code)) {
        TqFreePolyObjPath(static_cast<TqObjPoints*>(block));
    } else if (code == kObjPolyPolygon) {
        TqFreePolyPolygonObjPath(static_cast<TqObjPolygons*>(block));
    } else {
        TqFree(block);
    }
}

void* CopyBlock(char code, const void* block)
{
    if (IsPointList(code)) {
        const auto* list = static_cast<const TqObjPoints*>(block);
        return TqSetPolyObjPath(list->points, list->count);
    }
    switch (code) {
        case kObjPolyPolygon: {
            const auto* set = static_cast<const TqObjPolygons*>(block);
            return TqSetPolyPolygonObjPath(set->points, set->counts, set->polygonCount);
        }
        case kObjMove:
        case kObjLine: return CopyOf(static_cast<const TqObjPoint*>(block));
        case kObjArc: return CopyOf(static_cast<const TqObjArc*>(block));
        case kObjCommand: return CopyOf(static_cast<const TqObjCommand*>(block));
        default: return CopyOf(static_cast<const TqObjBox*>(block));
    }
}

}  // namespace

TqObjPoints* TqSetPolyObjPath(const tagBPoint* points, int32_t count)
{
    if (points == nullptr || count <= 0) {
        return nullptr;
    }
    // Held until complete: a refused request may end the operation at either allocation.
    TqOwned<TqObjPoints> record(NewBlock<TqObjPoints>());
    if (!record) {
        return nullptr;
    }
    TqOwned<tagBPoint> copy(CopyArray(points, count));
    if (!copy) {
        return nullptr;
    }
    *record = {count, copy.release()};
    return record.release();
}

TqObjPolygons* TqSetPolyPolygonObjPath(const tagBPoint* points, const uint16_t* counts, int32_t polygonCount)
{
    if (points == nullptr || counts == nullptr || polygonCount <= 0) {
        return nullptr;
    }
    int64_t pointCount = 0;
    for (int32_t i = 0; i < polygonCount; ++i) {
        pointCount += counts[i];
    }
    TqOwned<TqObjPolygons> record(NewBlock<TqObjPolygons>());
    if (!record) {
        return nullptr;
    }
    TqOwned<uint16_t> countsCopy(CopyArray(counts, polygonCount));
    // A set of empty polygons holds no point but still one block, so a copy is a copy.
    const tagBPoint none{0, 0};
    TqOwned<tagBPoint> pointsCopy(pointCount > 0 ? CopyArray(points, pointCount) : CopyArray(&none, 1));
    if (!countsCopy || !pointsCopy) {
        return nullptr;
    }
    *record = {pointsCopy.release(), countsCopy.release(), polygonCount};
    return record.release();
}

void TqFreePolyObjPath(TqObjPoints* record)
{
    if (record != nullptr) {
        TqFree(record->points);
        TqFree(record);
    }
}

void TqFreePolyPolygonObjPath(TqObjPolygons* record)
{
    if (record != nullptr) {
        TqFree(record->points);
        TqFree(record->counts);
        TqFree(record);
    }
}

void TqClearObjPath(TqLOGOBJPATH* path)
{
    if (path == nullptr) {
        return;
    }
    for (int32_t i = 0; i < path->count; ++i) {
        FreeBlock(path->code(i), path->block(i));
    }
    path->count = 0;
    path->commands.resize(0);
    path->data.resize(0);
}

void TqFreeObjPath(TqLOGOBJPATH* path)
{
    if (path != nullptr) {
        TqClearObjPath(path);
        path->~TqLOGOBJPATH();
        TqFree(path);
    }
}

TqLOGOBJPATH* TqCopyObjPathData(const TqLOGOBJPATH* path)
{
    if (path == nullptr || path->count == 0) {
        return nullptr;
    }
    void* block = TqMalloc(static_cast<int>(sizeof(TqLOGOBJPATH)));
    if (block == nullptr) {
        return nullptr;
    }
    // Freed with what it holds by every way out but success, a stopped operation's included.
    struct Free {
        void operator()(TqLOGOBJPATH* p) const { TqFreeObjPath(p); }
    };
    std::unique_ptr<TqLOGOBJPATH, Free> copy(new (block) TqLOGOBJPATH);
    // Sized first, then filled, so a copy that stops half-way frees exactly what it holds.
    const auto n = static_cast<uint32_t>(path->count);
    if (copy->commands.resize(n) == 0 || copy->data.resize(n) == 0) {
        return nullptr;
    }
    for (int32_t i = 0; i < path->count; ++i) {
        void* data = CopyBlock(path->code(i), path->block(i));
        if (data == nullptr) {
            return nullptr;
        }
        copy->commands.SetAt(static_cast<uint32_t>(i), path->code(i));
        copy->data.SetAt(static_cast<uint32_t>(i), data);
        copy->count = i + 1;
    }
    return copy.release();
}

// ---- recording ----

int BObjPath::Append(char code, void* block)
{
    if (block == nullptr) {
        return 0;
    }
    const auto n = static_cast<uint32_t>(path_.count);
    // Either both arrays take the command or neither does, and the block is not lost.
    struct Undo {
        TqLOGOBJPATH& path;
        uint32_t n;
        char code;
        void* block;
        bool done = false;
        ~Undo()
        {
            if (!done) {
                path.commands.resize(n);
                path.data.resize(n);
                FreeBlock(code, block);
            }
        }
    } undo{path_, n, code, block};
    if (path_.commands.Add(code) == nullptr || path_.data.Add(block) == nullptr) {
        return 0;
    }
    undo.done = true;
    path_.count = static_cast<int32_t>(n + 1);
    return 1;
}

int BObjPath::addLineObj(double x, double y, char move)
{
    auto* point = NewBlock<TqObjPoint>();
    if (point != nullptr) {
        *point = {x, y};
    }
    return Append(move == 0 ? kObjLine : kObjMove, point);
}

namespace {

TqObjBox* Box(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew = 0, int32_t eh = 0)
{
    auto* box = NewBlock<TqObjBox>();
    if (box != nullptr) {
        *box = {left, top, right, bottom, ew, eh};
    }
    return box;
}

}  // namespace

int BObjPath::addRectObj(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return Append(kObjRect, Box(left, top, right, bottom));
}

int BObjPath::addEllipseObj(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    return Append(kObjEllipse, Box(left, top, right, bottom));
}

int BObjPath::addRoundRectObj(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                              int32_t ellipseHeight)
{
    return Append(kObjRoundRect, Box(left, top, right, bottom, ellipseWidth, ellipseHeight));
}

int BObjPath::addArcObj(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle, float endAngle,
                        unsigned char kind, unsigned char direction)
{
    auto* arc = NewBlock<TqObjArc>();
    if (arc != nullptr) {
        *arc = {left, top, right, bottom, startAngle, endAngle, kind, direction};
    }
    return Append(kObjArc, arc);
}

int BObjPath::addPolyObj(const tagBPoint* points, int32_t count, char code)
{
    if (points == nullptr || count <= 0) {
        return 0;
    }
    return Append(code, TqSetPolyObjPath(points, count));
}

int BObjPath::addPolyBezierObj(const tagBPoint* points, int32_t count)
{
    return count >= 4 && (count - 1) % 3 == 0 ? addPolyObj(points, count, kObjPolyBezier) : 0;
}

int BObjPath::addPolyBezierToObj(const tagBPoint* points, int32_t count)
{
    return count >= 3 && count % 3 == 0 ? addPolyObj(points, count, kObjPolyBezierTo) : 0;
}

int BObjPath::addPolyPolygonObj(const tagBPoint* points, const uint16_t* counts, int32_t polygonCount)
{
    if (points == nullptr || counts == nullptr || polygonCount <= 0) {
        return 0;
    }
    return Append(kObjPolyPolygon, TqSetPolyPolygonObjPath(points, counts, polygonCount));
}

int BObjPath::addPathCommandObj(unsigned char command, unsigned char value)
{
    auto* record = NewBlock<TqObjCommand>();
    if (record != nullptr) {
        *record = {command, value};
    }
    return Append(kObjCommand, record);
}

// ---- replay ----

namespace {

void AppendArc(agg_path_base& path, const TqObjArc& record, tagBDPoint& current)
{
    const double rx = (static_cast<double>(record.right) - record.left) * 0.5;
    const double ry = (static_cast<double>(record.bottom) - record.top) * 0.5;
    if (!std::isfinite(record.startAngle) || !std::isfinite(record.endAngle)) {
        return;
    }
    agg_arc arc(record.left + rx, record.top + ry, rx, ry,
                TqDEGtoRAD(std::fmod(-static_cast<double>(record.startAngle), 360.0)),
                TqDEGtoRAD(std::fmod(-static_cast<double>(record.endAngle), 360.0)), record.direction != 1);
    arc.approximation_scale(FigureApproximationScale((std::fabs(rx) + std::fabs(ry)) / 2, 0));
    if (record.kind == kObjArcTo) {
        arc.setArcTo(current.x, current.y);
        path.add_path(arc, 0, false);
        return;
    }
    arc.setPie(record.kind == kObjArcPie);
    path.add_path(arc, 0, true);
}

void AppendCurve(agg_path_base& path, const TqObjPoints& list, tagBDPoint* start)
{
    agg_path_base chain;
    TqSetCurvePath(chain, nullptr, list.points, list.count, start);
    agg::conv_curve<agg_path_base> flat(chain);
    flat.approximation_scale(kCurveScale);
    path.add_path(flat, 0, start == nullptr);
}

}  // namespace

bool TqSetObjPath(agg_path_base& path, const TqLOGOBJPATH* objects)
{
    if (objects == nullptr) {
        return path.total_vertices() > 0;
    }
    tagBDPoint current{0, 0};
    for (int32_t i = 0; i < objects->count; ++i) {
        const void* block = objects->block(i);
        const auto* box = static_cast<const TqObjBox*>(block);
        const auto* list = static_cast<const TqObjPoints*>(block);
        switch (objects->code(i)) {
            case kObjMove:
            case kObjLine: {
                const auto* p = static_cast<const TqObjPoint*>(block);
                if (objects->code(i) == kObjMove) {
                    path.move_to(p->x, p->y);
                } else {
                    path.line_to(p->x, p->y);
                }
                current = {p->x, p->y};
                break;
            }
            case kObjRect: TqSetRectPath(path, box->left, box->top, box->right, box->bottom); break;
            case kObjRoundRect: {
                agg::rounded_rect shape(box->left, box->top, box->right, box->bottom, 0);
                shape.radius(box->ellipseWidth * 0.5, box->ellipseHeight * 0.5);
                shape.normalize_radius();
                shape.approximation_scale(
                    FigureApproximationScale((std::fabs(box->ellipseWidth) + std::fabs(box->ellipseHeight)) / 4.0, 0));
                path.add_path(shape, 0, true);
                break;
            }
            case kObjEllipse: {
                const double rx = std::fabs(static_cast<double>(box->right) - box->left) * 0.5;
                const double ry = std::fabs(static_cast<double>(box->bottom) - box->top) * 0.5;
                agg::ellipse shape(box->left + rx, box->top + ry, rx, ry);
                shape.approximation_scale(FigureApproximationScale((rx + ry) / 2, 0));
                path.add_path(shape, 0, true);
                break;
            }
            case kObjPolyline: TqSetPolyPath(path, nullptr, list->points, list->count, false, nullptr); break;
            case kObjPolylineTo: TqSetPolyPath(path, nullptr, list->points, list->count, false, &current); break;
            case kObjPolygon: TqSetPolyPath(path, nullptr, list->points, list->count, true, nullptr); break;
            case kObjArc: AppendArc(path, *static_cast<const TqObjArc*>(block), current); break;
            case kObjPolyBezier: AppendCurve(path, *list, nullptr); break;
            case kObjPolyBezierTo: AppendCurve(path, *list, &current); break;
            case kObjPolyPolygon: {
                const auto* set = static_cast<const TqObjPolygons*>(block);
                TqSetPolyPolygonPath(path, nullptr, set->points, set->counts, set->polygonCount);
                break;
            }
            case kObjCommand:
                if (static_cast<const TqObjCommand*>(block)->command == 1) {
                    path.close_polygon();
                }
                break;
            default: break;
        }
    }
    return path.total_vertices() > 0;
}
