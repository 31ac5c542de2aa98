// What a chart view and its controller ask of the window that shows them: a drawing context
// to invert the selection's handles into, the pointer's buttons and modifiers, the pointer
// shape and the repainting of a part of the chart.
#pragma once

#include <cstdint>

class xlsWindowDC;

class xlsChart {
public:
    virtual ~xlsChart() = default;
    // The context the window paints into now; null while it has none to lend.
    virtual xlsWindowDC* getPaintContext() { return nullptr; }
    virtual bool isButtonDown() const { return false; }
    virtual bool isControlDown() const { return false; }
    // The pointer shape for a handle code (0 the body).
    virtual void setCursor(int16_t /*handle*/) {}
    virtual void repaint(int32_t /*x*/, int32_t /*y*/, int32_t /*width*/, int32_t /*height*/) {}
};
