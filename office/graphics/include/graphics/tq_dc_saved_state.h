// The settings a shape's draw changes in the drawing context (brush, pen, opacity,
// rotation, flip, arc direction, figure clip box, a recording path), put back when the
// scope ends however it ends: a draw leaves the context as it found it.
#pragma once

#include <cstdint>

#include "graphics/tq_dc.h"

class TqDCSavedState {
public:
    explicit TqDCSavedState(TqDC* dc)
        : dc_(dc),
          brush_(dc->curBrush),
          pen_(dc->curPen),
          alpha_(dc->fillAlpha),
          angle_(dc->rotationAngle),
          flip_(dc->flipMode),
          direction_(dc->arcDirection),
          hadClipBox_(dc->figureClipBox != nullptr),
          clipBox_(dc->figureClipBox != nullptr ? *dc->figureClipBox : _TqRect{0, 0, 0, 0})
    {}
    ~TqDCSavedState()
    {
        if (dc_->recording != 0) {
            dc_->abortPath();
        }
        if (hadClipBox_) {
            dc_->setFigureClipBox(clipBox_);
        } else {
            dc_->clearFigureClipBox();
        }
        dc_->curBrush = brush_;
        dc_->curPen = pen_;
        dc_->fillAlpha = alpha_;
        dc_->rotationAngle = angle_;
        dc_->flipMode = flip_;
        dc_->arcDirection = direction_;
    }
    TqDCSavedState(const TqDCSavedState&) = delete;
    TqDCSavedState& operator=(const TqDCSavedState&) = delete;

private:
    TqDC* dc_;
    TqKdwBrush* brush_;
    TqPen* pen_;
    uint8_t alpha_;
    int16_t angle_;
    uint8_t flip_;
    uint8_t direction_;
    bool hadClipBox_;
    _TqRect clipBox_;
};
