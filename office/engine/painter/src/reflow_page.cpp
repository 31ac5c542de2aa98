#include "painter/reflow_page.h"

#include <algorithm>

#include "ebase/tq_units.h"

namespace {

constexpr int32_t kTwipsPerInchPercent = 144000;  // 1440 twips an inch, zoom in percent

int32_t Scaled(int32_t v, int32_t to, int32_t from)
{
    return static_cast<int32_t>(static_cast<int64_t>(v) * to / from);
}

}  // namespace

BSize ReflowPageSize(const BSize& screen, int32_t zoom, int32_t dpiX, int32_t rightEdge, int32_t contentBottom,
                     int32_t margin)
{
    const int32_t d = zoom * dpiX;
    if (d <= 0) {
        return {rightEdge, contentBottom + margin};
    }
    const int32_t width = TqRound(static_cast<float>(screen.width) * kTwipsPerInchPercent, d);
    const int32_t height = TqRound(static_cast<float>(screen.height) * kTwipsPerInchPercent, d);
    return {std::max(width, rightEdge), std::max(height, contentBottom + margin)};
}

BSize FitReflowPicture(const BSize& size, int32_t maxWidth, int32_t maxHeight)
{
    BSize fitted = size;
    if (maxWidth > 0 && fitted.width > maxWidth) {
        fitted.height = Scaled(fitted.height, maxWidth, fitted.width);
        fitted.width = maxWidth;
    }
    if (maxHeight > 0 && fitted.height > maxHeight) {
        fitted.width = Scaled(fitted.width, maxHeight, fitted.height);
        fitted.height = maxHeight;
    }
    return fitted;
}
