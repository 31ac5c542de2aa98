// The drawing context as the shapes draw into it. The context's header and the sheet model's
// cells each name a text-run record alike, so the files of the shapes (which see the cells
// through the drawing-object base) reach the context through this one file's calls.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"

class TqDC;
class TqDCSavedState;

// The context's settings a draw may change and must put back.
struct xlsShapeDeviceState {
    uint8_t flip = 0;
    uint8_t alpha = 0;
    int16_t rotation = 0;
    bool hasClipBox = false;
    BRect clipBox{0, 0, 0, 0};
    bool operator==(const xlsShapeDeviceState& o) const
    {
        return flip == o.flip && alpha == o.alpha && rotation == o.rotation && hasClipBox == o.hasClipBox &&
               (!hasClipBox || (clipBox.left == o.clipBox.left && clipBox.top == o.clipBox.top &&
                                clipBox.right == o.clipBox.right && clipBox.bottom == o.clipBox.bottom));
    }
};

class xlsShapeDevice {
public:
    explicit xlsShapeDevice(TqDC* dc);
    ~xlsShapeDevice();
    xlsShapeDevice(const xlsShapeDevice&) = delete;
    xlsShapeDevice& operator=(const xlsShapeDevice&) = delete;

    static xlsShapeDeviceState Snapshot(const TqDC* dc);
    // Keeps the context's settings until this object ends, then sets the shape's: flip,
    // opacity, rotation and its rectangle as the figure's box.
    void setUpShape(uint8_t flip, uint8_t alpha, int rotation, const BRect& box);

    void beginPath();
    void endPath();
    void fillPath();
    void strokePath();
    void abortPath();
    void closePath();
    void moveTo(int32_t x, int32_t y);
    void lineTo(int32_t x, int32_t y);
    void polygon(std::vector<tagBPoint>& points);
    void polyline(std::vector<tagBPoint>& points);
    void polylineTo(std::vector<tagBPoint>& points);
    void polyBezierTo(tagBPoint* points, int count);
    void ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
    void arcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end);
    void setArcDirection(uint8_t direction);
    TqDC* dc() const { return dc_; }

private:
    // The lines met one after another in a path go to the context as one polyline, which
    // its pen joins at the corners: as lines apart, each would end square at every vertex.
    void flushLines();

    TqDC* dc_;
    std::unique_ptr<TqDCSavedState> saved_;
    bool inPath_ = false;
    std::vector<tagBPoint> lines_;
};
