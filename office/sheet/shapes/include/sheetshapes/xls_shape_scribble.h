// The freehand scribble the user draws with the pointer: each position pressed or dragged
// through joins a chain shown with inverted segments, hovering shows a rubber band, coming
// back to the start closes it; once finished the chain becomes the shape's own geometry in
// its unit box, which the drawing records save.
#pragma once

#include <cstdint>
#include <vector>

#include "sheetshapes/xls_preset_shapes.h"

class xlsShapeScribble final : public xlsPresetShape {
public:
    // The chain holds at most this many points; later ones only show as a rubber band.
    static constexpr int kMaxChainPoints = 8191;
    // Coordinates setPoints takes.
    static constexpr int32_t kMaxCoordinate = 16384;

    explicit xlsShapeScribble(xlsSheet* sheet) : xlsPresetShape(sheet, 206) {}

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
    // A reader's points: refused (false, nothing changed) with a coordinate off 0 to 16384.
    bool setPoints(const std::vector<BPoint>& points, bool closed);
    bool setPoints(const BPoint* points, int count);

    bool isClosed() const { return m_closed; }
    int getChainCount() const { return static_cast<int>(m_chain.size()); }
    bool isRubberBandShown() const { return m_rubberBand; }

private:
    void StorePoints(const std::vector<BPoint>& points);
    // The point list as the shape's geometry: a path through every point, closed when the
    // scribble is.
    void StoreGeometry();

    void GrowChainBox(const BPoint& p);

    std::vector<BPoint> m_chain;  // device pixels of the sheet view
    BRect m_chainBox{0, 0, -1, -1};
    BRect m_mappedBox{0, 0, -1, -1};  // the box the point list was last mapped from
    bool m_rubberBand = false;
    BPoint m_rubberPoint{0, 0};
    BPoint m_origin{0, 0};
    bool m_closed = false;
    bool m_invertedShown = false;
};
