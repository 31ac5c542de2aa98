// The composite root's aspect ratio: the box keeps the `ar` ratio inside the frame, centred.
#include <cmath>

#include "ooxml/smartart_algorithms.h"

BCOfficeXAspectFit CompositeAspectFit(const BCOfficeXConstBox& frame, double ratio)
{
    BCOfficeXAspectFit fit{frame, 0, 0};
    if (ratio == 0 || !std::isfinite(ratio) || ratio < 0)
        return fit;
    if (frame.w < frame.h * ratio) {
        fit.box.h = ClampConstLength(std::trunc(frame.w / ratio), frame.h);
        fit.offsetY = (frame.h - fit.box.h) / 2;
        fit.box.y += fit.offsetY;
    } else {
        fit.box.w = ClampConstLength(std::trunc(frame.h * ratio), frame.w);
        fit.offsetX = (frame.w - fit.box.w) / 2;
        fit.box.x += fit.offsetX;
    }
    return fit;
}
