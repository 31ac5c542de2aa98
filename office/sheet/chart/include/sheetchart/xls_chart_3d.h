// The 3-D projection of a chart: a box of plot units centred on the origin (x right, y up, z
// into the depth) turned by the plot's rotation and elevation, projected (obliquely, or with
// perspective), centred and scaled into the plot rectangle; and the solids drawn through it as
// shaded polygons of the window context: walls, floor, grid lines, boxes, cylinders, cones,
// pyramids, line ribbons, area solids and the banded triangles of surfaces.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/tq_geometry.h"

class xlsBackDrop;
class xlsBand;
class xlsBrush;
class xlsPen;
class xlsPlot;
class xlsWindowDC;

// A point or a direction in the box's model units.
struct _Vertex3d {
    float x = 0;
    float y = 0;
    float z = 0;

    float dotProduct(const _Vertex3d& other) const { return x * other.x + y * other.y + z * other.z; }
    _Vertex3d crossProduct(const _Vertex3d& other) const;
    float getLength() const;
    // Made of length 1 (left as it is when of length 0); the length it had.
    float normalize();
};

class xlsChart3D {
public:
    // Box corners: 0 to 3 the bottom (front-left, front-right, back-right, back-left), 4 to 7
    // the top in the same order.
    static constexpr int kCorners = 8;

    xlsChart3D(xlsPlot* plot, int x0, int y0);
    xlsChart3D(const xlsChart3D&) = delete;
    xlsChart3D& operator=(const xlsChart3D&) = delete;
    virtual ~xlsChart3D() = default;

    // The plot's view: its angles (halved without perspective) and the light.
    void init(xlsPlot* plot, int x0, int y0);
    // The box of the size, fitted into fitWidth x fitHeight (0: the width or height); the
    // eight corners on the device.
    const tagBPoint* Set3DAxis(int width, int height, int depth, int fitWidth, int fitHeight);
    // The value range the solids' value coordinate is scaled from.
    void setValueRange(double minimum, double maximum);

    // The point pipeline.
    _Vertex3d RotateVertex(_Vertex3d point, _Vertex3d centre, bool track);
    void Rotate(const _Vertex3d* points, int count, _Vertex3d* out, bool track);
    void Project(const _Vertex3d* points, int count, tagBPoint* out, bool track);
    void Window(const tagBPoint* points, int count, tagBPoint* out) const;
    void Scale(const _Vertex3d* points, int count, _Vertex3d* out) const;
    // Model points (values in the value coordinate) to the context's device points.
    void toDevice(xlsWindowDC* dc, const _Vertex3d* points, int count, tagBPoint* out);

    // Whether a face of the normal shows (no normal: it does; culled: when it points away),
    // the context's shade set from the light.
    bool getVisibleDark(const _Vertex3d* normal, xlsWindowDC* dc, bool cull);
    // One face in the brush and pen (the normal turned with the box first when asked).
    void DrawPoly(xlsWindowDC* dc, const tagBPoint* points, int count, const xlsBrush* brush, const xlsPen* pen,
                  const _Vertex3d* normal, bool rotateNormal, bool cull);
    // One face of a surface in the band's colours, its edge `skipEdge` left out of the outline.
    void DrawPoly(xlsWindowDC* dc, const tagBPoint* points, int count, const xlsBand* band, const _Vertex3d* normal,
                  int skipEdge, bool cull);

    // One column or bar segment from the base point's value to the top point's, of the half
    // extents; stackMin and stackMax the stack's ends at its category (xls_chart_3d_solids.cpp).
    void Draw3DBox(xlsWindowDC* dc, _Vertex3d base, _Vertex3d top, float halfWidth, float halfDepth, float stackMin,
                   float stackMax, const xlsBrush* brush, const xlsPen* pen);
    void Draw3DCylinder(xlsWindowDC* dc, _Vertex3d base, _Vertex3d top, float halfWidth, float halfDepth,
                        float stackMin, float stackMax, const xlsBrush* brush, const xlsPen* pen);
    void Draw3DPyramid(xlsWindowDC* dc, _Vertex3d base, _Vertex3d top, float halfWidth, float halfDepth, float stackMin,
                       float stackMax, const xlsBrush* brush, const xlsPen* pen);
    void Draw3DCone(xlsWindowDC* dc, _Vertex3d base, _Vertex3d top, float halfWidth, float halfDepth, float stackMin,
                    float stackMax, const xlsBrush* brush, const xlsPen* pen);
    // A line's ribbon and an area's solid along the points, halfDepth before and behind them.
    void Draw3DLine(xlsWindowDC* dc, const std::vector<_Vertex3d>& points, int count, float halfDepth,
                    const xlsBrush* brush, const xlsPen* pen);
    void Draw3DArea(xlsWindowDC* dc, const std::vector<_Vertex3d>& points, int count, float halfDepth,
                    const xlsBrush* brush, const xlsPen* pen);

    // A surface triangle cut into the bands its values reach (xls_chart_3d_surface.cpp).
    void DrawTriangle(xlsWindowDC* dc, const _Vertex3d* triangle, bool filled, int bandCount,
                      const std::vector<xlsBand*>& bands);
    // Where the edge from a to b reaches the height; false when it does not cross it.
    static bool getHeightPoint(_Vertex3d a, _Vertex3d b, float height, _Vertex3d& out);

    // The back walls, the floor and the grid lines on them (xls_chart_3d_walls.cpp).
    void DrawWalls(xlsWindowDC* dc, const xlsBackDrop* first, const xlsBackDrop* second);
    void DrawFloor(xlsWindowDC* dc, const xlsBackDrop* floor);
    void DrawGridX(xlsWindowDC* dc, const xlsPen* pen, int count);
    void DrawGridY(xlsWindowDC* dc, const xlsPen* pen, int count, bool side, bool skipWall);

    int getWidth() const { return width; }
    int getHeight() const { return height; }
    int getDepth() const { return depth; }
    const tagBPoint* getDeviceCorners() const { return deviceCorners; }
    const _Vertex3d* getCorners() const { return corners; }
    // The angles the view turns by, in degrees, after the flattening of an oblique view.
    int getRotation() const { return rotation; }
    int getElevation() const { return elevation; }
    double getValueMin() const { return valueMin; }
    double getValueMax() const { return valueMax; }
    bool isVertical() const;
    bool hasPerspective() const;
    // Seen from behind: a rotation from 90 to 269 with perspective.
    bool isRearView() const;
    xlsPlot* getPlot() const { return plot; }

private:
    // The device shade for the light's angle on the normal.
    void shade(xlsWindowDC* dc, int level) const;
    // Side faces and caps of a segment whose device rings (5 points each, the first repeated)
    // are given, as boxes and pyramids draw them.
    void DrawRings(xlsWindowDC* dc, const tagBPoint* baseRing, const tagBPoint* topRing, const _Vertex3d* model,
                   bool baseCap, bool topCap, const xlsBrush* brush, const xlsPen* pen);
    // A tapered segment's device rings (count + 1 points each, base then top) moved from the
    // full solid's base toward its apex, and their scaled model points when asked; false
    // when the solid has no height.
    bool TaperedRings(xlsWindowDC* dc, _Vertex3d base, _Vertex3d top, float halfWidth, float halfDepth, float stackMin,
                      float stackMax, int count, tagBPoint* rings, _Vertex3d* frustum);
    // A round segment's two device outlines (smoothed rings) joined into its side, with caps.
    void DrawRound(xlsWindowDC* dc, const tagBPoint* baseRing, const tagBPoint* topRing, bool baseCap, bool topCap,
                   int shadeLevel);
    // A ring of four (square) or eight (round) points about the axis point at a value.
    void ring(_Vertex3d at, float halfWidth, float halfDepth, int count, _Vertex3d* out) const;
    float valueOf(const _Vertex3d& v) const;
    void setValue(_Vertex3d& v, float value) const;
    _Vertex3d capNormal(bool top) const;

    xlsPlot* plot = nullptr;
    int x0 = 0;
    int y0 = 0;
    int rotation = 0;
    int elevation = 0;
    float sinE = 0;
    float cosE = 1;
    float sinR = 0;
    float cosR = 1;
    int width = 0;
    int height = 0;
    int depth = 0;
    float distance = 0;
    float minZ = 0;
    float scale = 1.0f;
    _Vertex3d light;
    _Vertex3d corners[kCorners];
    tagBPoint deviceCorners[kCorners] = {};
    int32_t minX = 0;
    int32_t maxX = 0;
    int32_t minY = 0;
    int32_t maxY = 0;
    double valueMin = 0;
    double valueMax = 1;
};
