// Recorded object paths: between beginPath and endPath the drawing context records every
// drawing call as a command with a copy of its data; the record is later filled, stroked or
// made a clip region, replayed into an AGG path by TqSetObjPath. Every data block, and the
// point copies the point records own, are TqMalloc blocks.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/tq_geometry.h"
#include "graphics/tq_path_build.h"

// Command codes.
constexpr char kObjMove = 0;
constexpr char kObjLine = 1;
constexpr char kObjRect = 2;
constexpr char kObjRoundRect = 3;
constexpr char kObjEllipse = 4;
constexpr char kObjPolyline = 5;
constexpr char kObjPolylineTo = 6;
constexpr char kObjPolygon = 7;
constexpr char kObjArc = 8;
constexpr char kObjPolyBezier = 9;
constexpr char kObjPolyBezierTo = 10;
constexpr char kObjPolyPolygon = 11;
constexpr char kObjCommand = 12;

// Arc kinds of an arc record.
constexpr uint8_t kObjArcOpen = 0;
constexpr uint8_t kObjArcPie = 1;
constexpr uint8_t kObjArcTo = 2;

struct TqObjPoint {
    double x;
    double y;
};
// Rectangles, rounded rectangles (with the ellipse width and height) and ellipses.
struct TqObjBox {
    int32_t left, top, right, bottom;
    int32_t ellipseWidth, ellipseHeight;
};
struct TqObjArc {
    int32_t left, top, right, bottom;
    float startAngle, endAngle;  // degrees, counter-clockwise on the device
    uint8_t kind;
    uint8_t direction;  // 1: counter-clockwise on the device
};
// Point lists: polylines, polygons and Bezier lists.
struct TqObjPoints {
    int32_t count;
    tagBPoint* points;
};
struct TqObjPolygons {
    tagBPoint* points;
    uint16_t* counts;
    int32_t polygonCount;
};
// (1, 1) close with a closing line, (1, 0) close for filling only, (0, t) start type t.
struct TqObjCommand {
    uint8_t command;
    uint8_t value;
};

struct TqLOGOBJPATH {
    TqLOGOBJPATH() = default;
    // The arrays only: TqClearObjPath frees the data blocks.
    ~TqLOGOBJPATH() = default;
    TqLOGOBJPATH(const TqLOGOBJPATH&) = delete;
    TqLOGOBJPATH& operator=(const TqLOGOBJPATH&) = delete;

    char code(int32_t i) const { return (*commands.at(static_cast<uint32_t>(i))); }
    void* block(int32_t i) const { return *data.at(static_cast<uint32_t>(i)); }

    int32_t count = 0;
    BArray<char> commands;
    BArray<void*> data;
};

// Frees every data block (with the point copies its records own) and empties the path.
void TqClearObjPath(TqLOGOBJPATH* path);
// A deep copy from the heap pool; null for an empty path or when any copy fails (nothing
// leaks). Freed with TqClearObjPath and TqFreeObjPath.
TqLOGOBJPATH* TqCopyObjPathData(const TqLOGOBJPATH* path);
// Destroys and frees a path made by TqCopyObjPathData, clearing it first.
void TqFreeObjPath(TqLOGOBJPATH* path);
// Point and polygon-set records owning copies of the points; null when any allocation fails
// or the sizes do not fit.
TqObjPoints* TqSetPolyObjPath(const tagBPoint* points, int32_t count);
TqObjPolygons* TqSetPolyPolygonObjPath(const tagBPoint* points, const uint16_t* counts, int32_t polygonCount);
// Frees a point or polygon-set record and its copies.
void TqFreePolyObjPath(TqObjPoints* record);
void TqFreePolyPolygonObjPath(TqObjPolygons* record);

// Appends every command to the path in order (codes above 12 skipped); whether the path
// then holds any vertex. The current point starts at (0, 0).
bool TqSetObjPath(agg_path_base& path, const TqLOGOBJPATH* objects);

class BObjPath {
public:
    BObjPath() = default;
    ~BObjPath() { clear(); }
    BObjPath(const BObjPath&) = delete;
    BObjPath& operator=(const BObjPath&) = delete;

    // Each 1 with the command recorded, or 0 with the path unchanged (no memory, or a list
    // the command cannot take).
    int addLineObj(double x, double y, char move);
    int addRectObj(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int addEllipseObj(int32_t left, int32_t top, int32_t right, int32_t bottom);
    int addRoundRectObj(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ellipseWidth,
                        int32_t ellipseHeight);
    int addArcObj(int32_t left, int32_t top, int32_t right, int32_t bottom, float startAngle, float endAngle,
                  unsigned char kind, unsigned char direction);
    int addPolyObj(const tagBPoint* points, int32_t count, char code);
    int addPolylineObj(const tagBPoint* points, int32_t count) { return addPolyObj(points, count, kObjPolyline); }
    int addPolylineToObj(const tagBPoint* points, int32_t count) { return addPolyObj(points, count, kObjPolylineTo); }
    int addPolygonObj(const tagBPoint* points, int32_t count) { return addPolyObj(points, count, kObjPolygon); }
    // 3n + 1 points (3n from the current point), else 0.
    int addPolyBezierObj(const tagBPoint* points, int32_t count);
    int addPolyBezierToObj(const tagBPoint* points, int32_t count);
    int addPolyPolygonObj(const tagBPoint* points, const uint16_t* counts, int32_t polygonCount);
    int addPathCommandObj(unsigned char command, unsigned char value);

    // The record, or null when it holds no command.
    const TqLOGOBJPATH* getObjPathData() const { return path_.count > 0 ? &path_ : nullptr; }
    TqLOGOBJPATH* copyObjPathData() const { return TqCopyObjPathData(&path_); }
    void clear() { TqClearObjPath(&path_); }

private:
    // Records the block (freed here when the arrays cannot grow).
    int Append(char code, void* block);

    TqLOGOBJPATH path_;
};
