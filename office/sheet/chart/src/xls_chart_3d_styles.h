// The pen and brush a solid's face is drawn in, set on the window context as the context
// keeps them: a brush's pattern and colours (a gradient's two settings, a picture's index), a
// pen's style, colour and weight.
#pragma once

#include "sheetmodel/xls_pen.h"
#include "sheetview/xls_window_dc.h"

namespace xls3DStyles {

constexpr int kFirstGradient = 62;
constexpr int kLastGradient = 75;
constexpr int kFirstPicture = 76;
constexpr int kLastPicture = 77;

// Either may be null (the context's own stays); the context's own may be given.
inline void use(xlsWindowDC* dc, const xlsBrush* brush, const xlsPen* pen)
{
    xlsBrush& fill = dc->getFillStyle();
    if (brush != nullptr && brush != &fill) {
        fill.set(brush->getPattern(), brush->getFillColor(), brush->getPatternColor(), brush->isAuto());
        const int pattern = brush->getPattern();
        if (pattern >= kFirstGradient && pattern <= kLastGradient) {
            fill.setGradientVariant(brush->getGradientVariant(), brush->getGradientSubVariant());
        } else if (pattern >= kFirstPicture && pattern <= kLastPicture) {
            fill.setImageIndex(brush->getImageIndex());
        }
    }
    xlsPen& line = dc->getLineStyle();
    if (pen != nullptr && pen != &line) {
        line.set(pen->getStyle(), pen->getColor(), pen->getWeight(), line.isAuto());
    }
}

}  // namespace xls3DStyles
