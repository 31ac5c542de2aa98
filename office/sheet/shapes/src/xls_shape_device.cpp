// The shapes' calls into the drawing context, compiled apart from the sheet model's cells.
#include "xls_shape_device.h"

#include "graphics/tq_dc.h"
#include "graphics/tq_dc_saved_state.h"

xlsShapeDevice::xlsShapeDevice(TqDC* dc) : dc_(dc) {}

xlsShapeDevice::~xlsShapeDevice() = default;

xlsShapeDeviceState xlsShapeDevice::Snapshot(const TqDC* dc)
{
    xlsShapeDeviceState state;
    state.flip = dc->flipMode;
    state.alpha = dc->fillAlpha;
    state.rotation = dc->rotationAngle;
    state.hasClipBox = dc->figureClipBox != nullptr;
    if (state.hasClipBox) {
        state.clipBox = BRect(*dc->figureClipBox);
    }
    return state;
}

void xlsShapeDevice::setUpShape(uint8_t flip, uint8_t alpha, int rotation, const BRect& box)
{
    if (saved_ == nullptr) {
        saved_ = std::make_unique<TqDCSavedState>(dc_);
    }
    dc_->flipMode = flip;
    dc_->fillAlpha = alpha;
    dc_->rotationAngle = static_cast<int16_t>(rotation);
    dc_->setFigureClipBox(box.left, box.top, box.right, box.bottom);
}

void xlsShapeDevice::beginPath() { dc_->beginPath(1); }
void xlsShapeDevice::endPath() { dc_->endPath(); }
void xlsShapeDevice::fillPath() { dc_->fillPath(); }
void xlsShapeDevice::strokePath() { dc_->strokePath(); }
void xlsShapeDevice::abortPath() { dc_->abortPath(); }
void xlsShapeDevice::closePath() { dc_->closePath(); }
void xlsShapeDevice::moveTo(int32_t x, int32_t y) { dc_->moveTo(x, y); }
void xlsShapeDevice::lineTo(int32_t x, int32_t y) { dc_->lineTo(x, y); }

void xlsShapeDevice::polygon(std::vector<tagBPoint>& points)
{
    if (!points.empty()) {
        dc_->polygon(points.data(), static_cast<unsigned>(points.size()));
    }
}

void xlsShapeDevice::polyline(std::vector<tagBPoint>& points)
{
    if (!points.empty()) {
        dc_->polyline(points.data(), static_cast<unsigned>(points.size()));
    }
}

void xlsShapeDevice::polylineTo(std::vector<tagBPoint>& points)
{
    if (!points.empty()) {
        dc_->polylineTo(points.data(), static_cast<unsigned>(points.size()));
    }
}

void xlsShapeDevice::polyBezierTo(tagBPoint* points, int count)
{
    if (count > 0) {
        dc_->polyBezierTo(points, count);
    }
}

void xlsShapeDevice::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    dc_->ellipse(left, top, right, bottom);
}

void xlsShapeDevice::arcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    dc_->arcTo(left, top, right, bottom, start, end);
}

void xlsShapeDevice::setArcDirection(uint8_t direction) { dc_->arcDirection = direction; }
