// The shapes' calls into the drawing context, compiled apart from the sheet model's cells.
#include "xls_shape_device.h"

#include "graphics/tq_dc.h"
#include "graphics/tq_dc_saved_state.h"

xlsShapeDevice::xlsShapeDevice(TqDC* dc) : dc_(dc) {}

xlsShapeDevice::~xlsShapeDevice() { flushLines(); }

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

void xlsShapeDevice::beginPath()
{
    flushLines();
    dc_->beginPath(1);
    inPath_ = true;
}

void xlsShapeDevice::endPath()
{
    flushLines();
    dc_->endPath();
    inPath_ = false;
}

void xlsShapeDevice::fillPath()
{
    flushLines();
    dc_->fillPath();
}

void xlsShapeDevice::strokePath()
{
    flushLines();
    dc_->strokePath();
}

void xlsShapeDevice::abortPath()
{
    lines_.clear();
    dc_->abortPath();
    inPath_ = false;
}

void xlsShapeDevice::closePath()
{
    flushLines();
    dc_->closePath();
}

void xlsShapeDevice::moveTo(int32_t x, int32_t y)
{
    flushLines();
    dc_->moveTo(x, y);
}

void xlsShapeDevice::lineTo(int32_t x, int32_t y)
{
    if (!inPath_) {
        dc_->lineTo(x, y);
    } else if (lines_.empty() || lines_.back().x != x || lines_.back().y != y) {
        lines_.push_back({x, y});
    }
}

void xlsShapeDevice::flushLines()
{
    if (lines_.size() == 1) {
        dc_->lineTo(lines_[0].x, lines_[0].y);
    } else if (!lines_.empty()) {
        dc_->polylineTo(lines_.data(), static_cast<unsigned>(lines_.size()));
    }
    lines_.clear();
}

void xlsShapeDevice::polygon(std::vector<tagBPoint>& points)
{
    flushLines();
    if (!points.empty()) {
        dc_->polygon(points.data(), static_cast<unsigned>(points.size()));
    }
}

void xlsShapeDevice::polyline(std::vector<tagBPoint>& points)
{
    flushLines();
    if (!points.empty()) {
        dc_->polyline(points.data(), static_cast<unsigned>(points.size()));
    }
}

void xlsShapeDevice::polylineTo(std::vector<tagBPoint>& points)
{
    if (!inPath_) {
        if (!points.empty()) {
            dc_->polylineTo(points.data(), static_cast<unsigned>(points.size()));
        }
        return;
    }
    for (const tagBPoint& p : points) {
        lineTo(p.x, p.y);
    }
}

void xlsShapeDevice::polyBezierTo(tagBPoint* points, int count)
{
    flushLines();
    if (count > 0) {
        dc_->polyBezierTo(points, count);
    }
}

void xlsShapeDevice::ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    flushLines();
    dc_->ellipse(left, top, right, bottom);
}

void xlsShapeDevice::arcTo(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end)
{
    flushLines();
    dc_->arcTo(left, top, right, bottom, start, end);
}

void xlsShapeDevice::setArcDirection(uint8_t direction) { dc_->arcDirection = direction; }
