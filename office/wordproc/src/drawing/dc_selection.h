// The brush and pen a drawing step selects, put back when the step ends. The context's own
// selection answers null for "nothing selected" and ignores a null selection, so the slots
// are restored directly: a brush or pen that lived on the step's stack never stays selected.
#pragma once

#include "graphics/tq_dc.h"

class DcSelection {
public:
    explicit DcSelection(TqDC* dc) : dc_(dc), brush_(dc->curBrush), pen_(dc->curPen) {}
    ~DcSelection()
    {
        dc_->curBrush = brush_;
        dc_->curPen = pen_;
    }
    DcSelection(const DcSelection&) = delete;
    DcSelection& operator=(const DcSelection&) = delete;

    void select(TqKdwBrush& brush, TqKdwPen& pen)
    {
        dc_->setBrush(&brush);
        dc_->setPen(&pen);
    }

private:
    TqDC* dc_;
    TqKdwBrush* brush_;
    TqPen* pen_;
};
