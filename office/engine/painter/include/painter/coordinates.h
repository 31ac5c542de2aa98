// Conversions between the painter's coordinate systems: a page's rectangle on the screen and
// the view origin, the screen and the turned screen bitmap. Rectangles are (left, top, right,
// bottom) with right and bottom exclusive; rotations are 0, 90, 180 or 270 degrees.
#pragma once

#include <algorithm>
#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"

struct FennikThreadAppContext;

// Page geometry comes from the page stream: sums over it are taken in 64 bits and held to
// the 32-bit range, so that an object at its edge stays there instead of wrapping round.
inline int32_t HeldToInt32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A stretched copy of a source bitmap (a tile of a source page) onto a destination page.
struct CalcBitmapPosParam {
    BRect srcBitmap;  // the source bitmap's own rectangle
    BRect srcPage;    // the whole source page in source-bitmap coordinates
    int srcRotation;
    BRect dstClip;  // the destination's drawable rectangle
    BRect dstPage;  // where the source page lands
    int dstRotation;
};

class CoodCalcUtil {
public:
    // The page's rectangle on the screen when the screen's top-left shows page point `view`.
    static BRect GetScreenPos(const BPoint& view, const BSize& page);
    // The view origin of a page rectangle scrolled left or up (the inverse of GetScreenPos).
    static BPoint GetPtView(const BRect& page);
    // The visible part of the page, in page coordinates.
    static BRect GetViewRect(const BRect& page, const BRect& screen);
    // Where the top-left of a page centred on the screen lies, beside its edge shadow.
    static BPoint GetLTScreenCenter(const FennikThreadAppContext& context, const BSize& page, const BSize& screen);
    static BRect GetScreenPosOfScreenCenter(const FennikThreadAppContext& context, const BSize& page,
                                            const BSize& screen);
    // `rect` of the unrotated screen of `size` mapped onto the screen bitmap turned by `angle`.
    static BRect GetValidRectForCntBitmap(const BRect& rect, int angle, const BSize& size);
    // A point of the turned bitmap mapped back to the unrotated view.
    static BPoint GetValidRotatePoint(const BPoint& point, int angle, const BSize& size);
    // The part of the source bitmap a stretched copy takes and where it lands, each on its
    // bitmap turned by its rotation; false (both empty) when nothing of it is drawn.
    static bool GetScaledZoomRect(const CalcBitmapPosParam& param, BRect* source, BRect* destination);
    // The zoomed page centred on the screen where it is smaller, clipped to the screen and
    // mapped onto the screen bitmap turned by `angle` (sides swapped at 90 and 270 degrees).
    static BRect GetRotatedEdgePos(const FennikThreadAppContext& context, const BSize& page, const BSize& screen,
                                   int angle);
};
