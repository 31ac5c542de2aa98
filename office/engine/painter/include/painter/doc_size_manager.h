// The largest page seen so far, from which the layout takes its lowest (fit) zoom.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"

struct Painter;

// The largest side, in pixels at zoom 100, a page may have: beyond it the page's bitmap
// could not be addressed at the highest zoom, so such a page is never recorded.
constexpr int32_t kMaxPageSide100 = 100000;

struct DocSizeManager {
    int32_t maxWidth = 0;  // twips
    int32_t maxHeight = 0;
    int32_t maxWidth100 = 0;  // pixels at 100 percent, even
    int32_t maxHeight100 = 0;

    // Records a page's size; true when a maximum grew. Empty pages and pages past the
    // bitmap limit are refused (false, nothing recorded).
    bool SetMaxDocSize(const BSize& twips, const BPairPoint& dpi);
    // The lowest zoom at which the largest page fits `screen` with the page margin; 0 before
    // a page is recorded, the Painter's own minimum in the reflow view. Never below 1 once a
    // page is recorded.
    int32_t GetMinZoom(const Painter* painter, const BRect& screen) const;
};
