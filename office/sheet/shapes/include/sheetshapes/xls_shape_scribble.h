// The free-form scribble: a polygon or polyline of vertices in its unit box that the user
// draws with the pointer or a workbook stores. Drawing it, each position pressed or dragged
// through joins a chain shown with inverted segments, hovering shows a rubber band, coming
// back to the start closes it; once finished the chain becomes the shape's own geometry in
// its unit box, which the drawing records save. Its one handle, its polygon and polyline hit
// tests, its direction flags and its mirroring on resize read the same vertices.
#pragma once

#include <cstdint>
#include <vector>

#include "sheetshapes/xls_preset_shapes.h"

class xlsShapeScribble final : public xlsPresetShape {
public:
    // The chain holds at most this many points; later ones only show as a rubber band. Far
    // below what the 16-bit count holds, so a long drag never wraps it.
    static constexpr int kMaxChainPoints = 8191;
    // Coordinates setPoints takes.
    static constexpr int32_t kMaxCoordinate = 16384;

    explicit xlsShapeScribble(xlsSheet* sheet) : xlsPresetShape(sheet, 206) {}

    // From another scribble what every preset copies (its vertices and their unit box among
    // it) and whether it is closed and has points: a clone hits and draws as the source does.
    // The chain of one being drawn out is its drawing's, not the scribble's: it stays.
    using xlsPresetShape::copy;
    void copy(const xlsObj* other, xlsCopyInfo* info) override;

    // ---- drawing it out ----
    // 1 when the press came back to the start and closed (and finished) the scribble.
    int createDown(xlsGRObjectHost* host, int x, int y) override;
    // Moved by (dx, dy) from the last press.
    void createMove(xlsGRObjectHost* host, int dx, int dy) override;
    int createUp(xlsGRObjectHost* /*host*/, int /*x*/, int /*y*/) override { return 0; }
    bool wantsInvertedMoves(xlsGRObjectHost* /*host*/) const override { return true; }
    void finishCreating(xlsGRObjectHost* host) override;
    // Joins the point to the chain (`add`, while it has room) or shows the rubber band from
    // the chain's end to it. 1.
    int addPoint(xlsGRObjectHost* host, int x, int y, bool add);
    // The chain as the shape's points in its unit box, its box as the anchor.
    void createPointsToPoints(xlsGRObjectHost* host);
    // The drawn points and the last one move with the drag's outline.
    void offsetInvert(int dx, int dy);
    const std::vector<BPoint>& getCreateList() const { return createList; }
    int getCreateCount() const { return createCount; }
    const BPoint& getLastPoint() const { return lastPoint; }
    int getChainCount() const { return createCount; }
    bool isRubberBandShown() const { return m_rubberBand; }

    // ---- its vertices ----
    // A reader's points: refused (false, nothing changed) with a coordinate off 0 to 16384.
    bool setPoints(const std::vector<BPoint>& points, bool closed);
    bool setPoints(const BPoint* points, int count);
    // A file's vertices in their unit box (measured from its origin); the outline is closed
    // when it ends where it starts, and a record without vertices has no points.
    void setVertices(const std::vector<BPoint>& vertices, const BRect& unitBox);
    // After a reader gave it its file geometry: closed when that ends where it starts, no
    // points without vertices, and its points built so that it hits before its first paint.
    void takeReadVertices();
    bool isClosed() const { return m_closed; }
    void setClosed(bool closed) { m_closed = closed; }
    bool hasVertexPoints() const { return hasPoints != 0; }
    // A vertex on the device in a frame of width x height, and back; an empty unit box
    // counts as one unit, and an empty frame maps nothing back.
    BPoint toDevice(BPoint vertex, int width, int height) const;
    bool toPointSpace(int x, int y, int width, int height, BPoint& out) const;

    // ---- the pointer and the records ----
    // Only the frame's top-left handle.
    int getKnobCount(xlsGRObjectHost* /*host*/) override { return 1; }
    // Inside the polygon (filled, 3 or more vertices) or near a segment of the polyline.
    using xlsGRObject::hit;
    int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs) override;
    // 0x0A00, with a two-vertex line's direction: 0x40 running left, 0x80 running up.
    int getQuadrantFlags() const;
    // Mirrors the vertices for a resize to a rectangle of negative width or height.
    void mirrorForResize(const BRect& rect);
    // Moved or resized to `rect`; dragged across its opposite edge, mirrored.
    void move(xlsGRObjectHost* host, BRect rect) override;

private:
    void StorePoints(const std::vector<BPoint>& points);
    // The point list as the shape's geometry: a path through every point, closed when the
    // scribble is; or, with `keepPath`, along the path it has when that has a vertex for
    // each point (a file's curves stay curves).
    void StoreGeometry(bool keepPath = false);
    void GrowChainBox(const BPoint& p);
    bool hitPolygon(BPoint point) const;
    bool hitPolyline(int width, int height, BPoint point) const;
    // 2 when the point lies on or right of the edge from `a` to `b` at its height (the end
    // vertex left out when `excludeEnd`, so that a vertex the outline runs straight through
    // counts once), 1 left of it, 0 when the edge does not span it.
    static int pointFromEdge(BPoint a, BPoint b, BPoint p, bool excludeEnd);
    double unitWidth() const;
    double unitHeight() const;

    std::vector<BPoint> createList;  // the drawn chain, device pixels of the sheet view
    uint16_t createCount = 0;
    BPoint lastPoint{0, 0};
    uint8_t hasPoints = 1;
    BRect m_chainBox{0, 0, -1, -1};
    BRect m_mappedBox{0, 0, -1, -1};  // the box the point list was last mapped from
    bool m_rubberBand = false;
    BPoint m_rubberPoint{0, 0};
    BPoint m_origin{0, 0};
    bool m_closed = false;
    bool m_invertedShown = false;
};
