// The window context's fill and line, loaded for one draw and put back after it: the
// outlines and the word art draw through the context's brush and pen alike.
#pragma once

#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"

class LoadedPenBrush {
public:
    LoadedPenBrush(xlsWindowDC* wdc, xlsBrush& brush, xlsPen& pen) : wdc_(wdc)
    {
        keptFill_.TqCopy(&wdc->getFillStyle());
        keptLine_.TqCopy(&wdc->getLineStyle());
        wdc->getFillStyle().TqCopy(&brush);
        wdc->getLineStyle().TqCopy(&pen);
        wdc->updatePenBrush();
    }
    ~LoadedPenBrush()
    {
        wdc_->finishPenBrush();
        wdc_->getFillStyle().TqCopy(&keptFill_);
        wdc_->getLineStyle().TqCopy(&keptLine_);
    }
    LoadedPenBrush(const LoadedPenBrush&) = delete;
    LoadedPenBrush& operator=(const LoadedPenBrush&) = delete;

private:
    xlsWindowDC* wdc_;
    xlsBrush keptFill_;
    xlsPen keptLine_;
};
